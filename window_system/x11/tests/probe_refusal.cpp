// Linked into the probe: with X11_PROBE_REFUSE="MIN MAX" in its environment,
// every C++ allocation of MIN to MAX bytes is refused for the whole run, as
// by a heap that has no block of that size left.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "failing_allocator.h"

namespace {

std::optional<test_support::FailingAllocations> RefusalAsked() {
    const char* refuse = std::getenv("X11_PROBE_REFUSE");
    unsigned long min = 0;
    unsigned long max = 0;
    if (refuse == nullptr || std::sscanf(refuse, "%lu %lu", &min, &max) != 2) return std::nullopt;
    return std::optional<test_support::FailingAllocations>(std::in_place, min, 0, max);
}

const std::optional<test_support::FailingAllocations> g_refusal = RefusalAsked();

}  // namespace
