// The column counts need no memory, not even on the first call, which
// chooses the form: a paint may come when the heap is exhausted. A program of
// its own, so that nothing has chosen the form before the test does.
#include <gtest/gtest.h>

#include "escape_columns.h"
#include "escape_time.h"
#include "failing_allocator.h"

namespace {

TEST(EscapeColumnMemory, TheFirstColumnAllocatesNothing) {
    const double cy[3] = {0.0, 0.5, 2.0};
    int counts[3] = {-7, -7, -7};
    const long before = test_support::AllocationCount();
    EscapeCountColumn(-0.5, cy, 3, counts);
    EXPECT_EQ(test_support::AllocationCount(), before);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(counts[j], EscapeCount(-0.5, cy[j]));
    }
}

}  // namespace
