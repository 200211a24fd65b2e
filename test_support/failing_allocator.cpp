// The replaced global allocation operators behind FailingAllocations.
#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Read by ShouldRefuse on every allocation; it is set last in the FailingAllocations constructor
// so that the size range and skip count are already in place when refusals begin.
std::atomic<bool> g_failing{false};
std::atomic<std::size_t> g_min_size{1};
std::atomic<std::size_t> g_max_size{static_cast<std::size_t>(-1)};
std::atomic<int> g_skip{0};
std::atomic<int> g_refused{0};
// Live bytes count the sizes requested, not the header or what malloc adds.
std::atomic<std::size_t> g_live{0};
std::atomic<long> g_count{0};

// A size header in front of every block lets delete account for it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Only sizes inside [g_min_size, g_max_size] take part, and the skip count is spent only on those.
// Example: min_size 64 and skip 2 let the first two allocations of 64 bytes or more succeed and
// refuse the third and every later one.
bool ShouldRefuse(std::size_t size) {
    if (!g_failing.load() || size < g_min_size.load() || size > g_max_size.load()) {
        return false;
    }
    if (g_skip.load() > 0) {
        g_skip.fetch_sub(1);
        return false;
    }
    return true;
}

// A zero-byte request becomes one byte, so each call returns a distinct pointer; that byte is what
// is counted and checked against the size range.
void* Allocate(std::size_t size) {
    if (size == 0) {
        size = 1;
    }
    // Each retry asks ShouldRefuse again, so the loop ends only when a new-handler ends the
    // failing state, throws, or gives up by removing itself.
    for (;;) {
        void* block = ShouldRefuse(size) ? nullptr : std::malloc(size + kHeader);
        if (block != nullptr) {
            *static_cast<std::size_t*>(block) = size;
            g_live.fetch_add(size);
            g_count.fetch_add(1);
            return static_cast<char*>(block) + kHeader;
        }
        g_refused.fetch_add(1);
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

// The size comes from the block's header, so sized and unsized deletes account the same way.
void Release(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    g_live.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Whatever Allocate throws, bad_alloc or a new-handler's exception, becomes a null result here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

namespace test_support {

// Starting a new scope clears the refusal count, but g_count and g_live keep running across
// scopes.
FailingAllocations::FailingAllocations(std::size_t min_size, int skip, std::size_t max_size) {
    g_min_size.store(min_size);
    g_max_size.store(max_size);
    g_skip.store(skip);
    g_refused.store(0);
    g_failing.store(true);
}

// Only refusing stops; any skip count left over stays stored until the next constructor overwrites
// it.
FailingAllocations::~FailingAllocations() { g_failing.store(false); }

int FailingAllocations::refused() const { return g_refused.load(); }

std::size_t LiveHeapBytes() { return g_live.load(); }

long AllocationCount() { return g_count.load(); }

}  // namespace test_support
