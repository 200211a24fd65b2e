// Replaces the global operator new for a test program so that a test can make
// allocations fail the way an exhausted heap does: the new-handler is called,
// and with none installed std::bad_alloc is thrown.
#pragma once

#include <cstddef>

namespace test_support {

// While alive, every allocation of at least `min_size` bytes (after `skip`
// allocations of that size have succeeded), and at most `max_size`, behaves
    // as if the heap were empty.
class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t min_size = 1, int skip = 0, std::size_t max_size = static_cast<std::size_t>(-1));

    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // How many allocations were refused.
    int refused() const;
};

// Bytes handed out by operator new and not yet given back, counting only
// allocations made through this program's replaced operators.
std::size_t LiveHeapBytes();

// Number of successful operator new calls so far.
long AllocationCount();

}  // namespace test_support
