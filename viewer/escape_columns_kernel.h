// The column kernel of every vector form. One vector holds a group of
// adjacent rows that step in lock step; several groups are in flight at once
// so that the latency of one step hides behind the steps of the others, and a
// group that is done makes room for the next rows at once.
//
// Included only by the unit of one instruction set, after that unit has
// defined ESCAPE_KERNEL_TARGET as the target attribute of its set and a type
// Lanes with its vector operations; the kernel then compiles for that set.
//
// Each lane does what EscapeCount does, operation for operation: the same
// products, sums and differences in the same order, each rounded once, and
// the escape test at every step. A lane that fails a test is masked off for
// good: it counts no further, whatever its value does afterwards.
#ifndef ESCAPE_KERNEL_TARGET
#error "escape_columns_kernel.h needs ESCAPE_KERNEL_TARGET"
#endif

#include "escape_time.h"

namespace {

// One vector's group of rows.
template <class Lanes>
struct RowGroup {
    typename Lanes::Real x;
    typename Lanes::Real y;
    typename Lanes::Real cy;
    typename Lanes::Mask active;  // lanes that have passed every escape test so far
    typename Lanes::Count count;  // steps of each lane
    int first_row;                // -1 once no rows are left for this vector
    int steps;                    // steps of the group, the count of every active lane
};

// Loads the next rows of the column into `group`, or marks it idle when the
// column has none left. A last group shorter than a vector reads its rows
// through a padded copy, so that nothing past cy[n - 1] is read; its missing
// lanes start inactive.
template <class Lanes>
[[gnu::always_inline]] ESCAPE_KERNEL_TARGET inline void StartGroup(RowGroup<Lanes>& group,
                                                                    typename Lanes::Real cx, const double* cy,
                                                                    int n, int& next) {
    constexpr int kWidth = Lanes::kWidth;
    if (next >= n) {
        // Zeros stay zeros, so an idle vector steps on without harm.
        group.x = group.y = group.cy = Lanes::Broadcast(0.0);
        group.active = Lanes::FirstLanes(0);
        group.count = Lanes::ZeroCount();
        group.first_row = -1;
        group.steps = 0;
        return;
    }
    const int rows = n - next < kWidth ? n - next : kWidth;
    typename Lanes::Real c;
    if (rows == kWidth) {
        c = Lanes::Load(cy + next);
    } else {
        alignas(64) double padded[kWidth] = {};
        for (int lane = 0; lane < rows; ++lane) {
            padded[lane] = cy[next + lane];
        }
        c = Lanes::Load(padded);
    }
    group.x = cx;  // z starts at c itself
    group.y = c;
    group.cy = c;
    group.active = Lanes::FirstLanes(rows);
    group.count = Lanes::ZeroCount();
    group.first_row = next;
    group.steps = 0;
    next += rows;
}

// Writes the counts of a finished group, only for rows the column has.
template <class Lanes>
[[gnu::always_inline]] ESCAPE_KERNEL_TARGET inline void FinishGroup(const RowGroup<Lanes>& group, int n,
                                                                     int* counts) {
    constexpr int kWidth = Lanes::kWidth;
    const int rows = n - group.first_row < kWidth ? n - group.first_row : kWidth;
    if (rows == kWidth) {
        Lanes::StoreCounts(counts + group.first_row, group.count);
        return;
    }
    alignas(64) int padded[kWidth];
    Lanes::StoreCounts(padded, group.count);
    for (int lane = 0; lane < rows; ++lane) {
        counts[group.first_row + lane] = padded[lane];
    }
}

// One escape test and one step for every lane of `group`, as EscapeCount
// makes them. Inactive lanes step too, but their counts stay as they are.
template <class Lanes>
[[gnu::always_inline]] ESCAPE_KERNEL_TARGET inline void Step(RowGroup<Lanes>& group, typename Lanes::Real cx,
                                                              typename Lanes::Real bound,
                                                              typename Lanes::Real two) {
    const typename Lanes::Real yy = Lanes::Mul(group.y, group.y);
    const typename Lanes::Real xx = Lanes::Mul(group.x, group.x);
    group.active = Lanes::StillBelow(group.active, Lanes::Add(xx, yy), bound);
    group.count = Lanes::CountActive(group.count, group.active);
    const typename Lanes::Real x1 = Lanes::Add(Lanes::Sub(xx, yy), cx);
    const typename Lanes::Real y1 = Lanes::Add(Lanes::Mul(Lanes::Mul(two, group.x), group.y), group.cy);
    group.x = x1;
    group.y = y1;
}

// counts[j] = EscapeCount(cx, cy[j]) for j from 0 to n - 1, with kVectors
// groups in flight, testing for finished groups after every kChunk steps.
template <class Lanes, int kVectors, int kChunk>
ESCAPE_KERNEL_TARGET inline void CountColumn(double cx, const double* cy, int n, int* counts) {
    // The lanes of a group start together, so every active lane has taken
    // exactly `steps` steps. A chunk that divides the 256 steps makes a group
    // reach the step limit at the end of a chunk, never inside one: the limit
    // needs testing only there, and no lane ever takes a 257th step.
    static_assert((kStepLimit + 1) % kChunk == 0);
    if (n <= 0) {
        return;
    }
    const typename Lanes::Real re = Lanes::Broadcast(cx);
    const typename Lanes::Real bound = Lanes::Broadcast(kEscapeBound);
    const typename Lanes::Real two = Lanes::Broadcast(2.0);
    RowGroup<Lanes> groups[kVectors];
    int next = 0;
#pragma GCC unroll 16
    for (int k = 0; k < kVectors; ++k) {
        StartGroup(groups[k], re, cy, n, next);
    }
    for (;;) {
#pragma GCC unroll 16
        for (int step = 0; step < kChunk; ++step) {
#pragma GCC unroll 16
            for (int k = 0; k < kVectors; ++k) {
                Step(groups[k], re, bound, two);
            }
        }
        bool busy = false;
#pragma GCC unroll 16
        for (int k = 0; k < kVectors; ++k) {
            RowGroup<Lanes>& group = groups[k];
            if (group.first_row < 0) {
                continue;
            }
            group.steps += kChunk;
            if (group.steps > kStepLimit || !Lanes::AnyActive(group.active)) {
                FinishGroup(group, n, counts);
                StartGroup(group, re, cy, n, next);
            }
            busy = busy || group.first_row >= 0;
        }
        if (!busy) {
            return;
        }
    }
}

}  // namespace
