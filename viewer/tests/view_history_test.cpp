// The view history after sequences of pushes and pops, and under a failing
// allocation.
#include "view_history.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "exact_double.h"
#include "failing_allocator.h"

namespace {

// One view's four bounds, in the order PushView takes them, so a test can push a view and check
// its record from the same value.
struct Bounds {
    double xmin, xmax, ymin, ymax;
};

// The history is module state: each test starts from a fresh one. Records of
// earlier tests are left behind, as the program leaves them at exit.
class ViewHistory : public ::testing::Test {
protected:
    // Clearing windw and thiss before InitHistory makes each test's list start from a single new
    // record instead of extending the previous test's list.
    void SetUp() override {
        windw = nullptr;
        thiss = nullptr;
        first = true;
        InitHistory();
    }

    // Follows next links from windw, the oldest record, so the vector lists the history oldest
    // first and its last element is expected to be thiss.
    static std::vector<coord*> Records() {
        std::vector<coord*> records;
        for (coord* record = windw; record != nullptr; record = record->next) {
            records.push_back(record);
        }
        return records;
    }

    // The special-value test below pushes a NaN and -0.0, so these checks must accept a NaN stored
    // as pushed, where == would not.
    static void ExpectBounds(const coord* record, Bounds expected) {
        EXPECT_SAME_DOUBLE(record->xmin, expected.xmin);
        EXPECT_SAME_DOUBLE(record->xmax, expected.xmax);
        EXPECT_SAME_DOUBLE(record->ymin, expected.ymin);
        EXPECT_SAME_DOUBLE(record->ymax, expected.ymax);
    }

    static void Push(Bounds b) { PushView(b.xmin, b.xmax, b.ymin, b.ymax); }
};

// The bounds InitHistory gives the first record: 4 wide and 3 high, the same proportion as the 720
// x 540 grid.
constexpr Bounds kInitial{-3.0, 1.0, -1.5, 1.5};

TEST_F(ViewHistory, StartsWithTheInitialViewAsCurrent) {
    EXPECT_EQ(windw, thiss);
    ExpectBounds(windw, kInitial);
    EXPECT_EQ(windw->next, nullptr);
    EXPECT_TRUE(first);
}

TEST_F(ViewHistory, PopOnTheInitialViewIsRefusedAndChangesNothing) {
    coord* initial = windw;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(PopView());
        EXPECT_EQ(windw, initial);
        EXPECT_EQ(thiss, initial);
        EXPECT_EQ(initial->next, nullptr);
        ExpectBounds(initial, kInitial);
    }
}

TEST_F(ViewHistory, PushesAppendInOrderAndPopsRestoreStoredBounds) {
    // -1e-300 checks that a tiny value is stored as it was pushed.
    const std::vector<Bounds> pushed = {{1, 2, 3, 4}, {-0.5, 0.25, -1e-300, 7.5}, {5, 6, 7, 8}, {0.1, 0.2, 0.3, 0.4}};
    for (const Bounds& b : pushed) {
        Push(b);
        EXPECT_EQ(thiss->next, nullptr);
        ExpectBounds(thiss, b);
    }
    std::vector<coord*> records = Records();
    ASSERT_EQ(records.size(), pushed.size() + 1);
    EXPECT_EQ(records.back(), thiss);
    for (std::size_t i = 0; i < pushed.size(); ++i) {
        ExpectBounds(records[i + 1], pushed[i]);
    }
    // With n views pushed, a pop leaves records[n - 1] current: for n = 4 that is pushed[2], and
    // the last pop returns to the initial record with kInitial.
    for (std::size_t n = pushed.size(); n > 0; --n) {
        EXPECT_TRUE(PopView());
        EXPECT_EQ(thiss, records[n - 1]);
        EXPECT_EQ(thiss->next, nullptr);
        ExpectBounds(thiss, n >= 2 ? pushed[n - 2] : kInitial);
    }
    EXPECT_EQ(thiss, windw);
    EXPECT_FALSE(PopView());
}

TEST_F(ViewHistory, BoundsAreStoredUnchangedEvenWhenCrossedOrSpecial) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Bounds> cases = {{2.0, 1.0, 5.0, -5.0}, {1.0, 1.0, 0.0, 0.0}, {-0.0, 0.0, -inf, inf}, {nan, 1, 2, 3}};
    for (const Bounds& b : cases) {
        Push(b);
        ExpectBounds(thiss, b);
    }
}

TEST_F(ViewHistory, PopThenPushMakesAFreshRecordAndGivesBackTheDroppedOne) {
    Push({2, 2, 2, 2});
    coord* view2 = thiss;
    Push({3, 3, 3, 3});
    const std::size_t live_with_three = test_support::LiveHeapBytes();
    EXPECT_TRUE(PopView());
    // A pop frees exactly one record, so the live heap drops by sizeof(coord); the push after it
    // allocates one again and returns to the level with three records.
    EXPECT_EQ(test_support::LiveHeapBytes(), live_with_three - sizeof(coord));
    Push({4, 4, 4, 4});
    EXPECT_EQ(test_support::LiveHeapBytes(), live_with_three);
    std::vector<coord*> records = Records();
    ASSERT_EQ(records.size(), 3u);
    // The second record keeps its address; only the third record is new.
    EXPECT_EQ(records[1], view2);
    EXPECT_EQ(records[2], thiss);
    ExpectBounds(thiss, {4, 4, 4, 4});
}

TEST_F(ViewHistory, DeepHistoryPopsOnlyTheNewest) {
    constexpr int kDepth = 5000;
    for (int i = 0; i < kDepth; ++i) {
        Push({double(i), double(i + 1), 0, 1});
    }
    // 5000 pushes plus the initial record give 5001 records; one pop leaves the record pushed with
    // i = 4998, bounds 4998 to 4999.
    EXPECT_EQ(Records().size(), std::size_t{kDepth + 1});
    EXPECT_TRUE(PopView());
    EXPECT_EQ(Records().size(), std::size_t{kDepth});
    ExpectBounds(thiss, {double(kDepth - 2), double(kDepth - 1), 0, 1});
}

TEST_F(ViewHistory, AlternatingPushAndPopDoesNotGrowTheHeap) {
    const std::size_t before = test_support::LiveHeapBytes();
    // Over 10000 rounds, any record not freed by a pop would raise the live heap by at least 10000
    // times sizeof(coord).
    for (int i = 0; i < 10000; ++i) {
        Push({1, 2, 3, 4});
        ASSERT_TRUE(PopView());
    }
    EXPECT_EQ(test_support::LiveHeapBytes(), before);
    EXPECT_EQ(thiss, windw);
}

TEST_F(ViewHistory, FailedPushLeavesEverythingAsItWas) {
    Push({1, 2, 3, 4});
    const std::vector<coord*> before = Records();
    coord* current = thiss;
    {
        // Allocations are refused inside this scope, so the push throws bad_alloc; refused() equal
        // to 1 shows that only one allocation was tried.
        test_support::FailingAllocations fail;
        EXPECT_THROW(Push({9, 9, 9, 9}), std::bad_alloc);
        EXPECT_EQ(fail.refused(), 1);
    }
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(thiss, current);
    EXPECT_EQ(thiss->next, nullptr);
    ExpectBounds(windw, kInitial);
    ExpectBounds(thiss, {1, 2, 3, 4});
    EXPECT_TRUE(first);
}

TEST_F(ViewHistory, FailedInitLeavesNoHistory) {
    // SetUp's InitHistory succeeded, so the pointers are cleared again to see whether a failing
    // InitHistory leaves windw and thiss null.
    windw = nullptr;
    thiss = nullptr;
    {
        test_support::FailingAllocations fail;
        EXPECT_THROW(InitHistory(), std::bad_alloc);
    }
    EXPECT_EQ(windw, nullptr);
    EXPECT_EQ(thiss, nullptr);
}

}  // namespace
