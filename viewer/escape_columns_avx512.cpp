// The AVX-512 form of the column counts: eight points per vector, the escape
// tests in mask registers. Needs only AVX-512F.
#include <immintrin.h>

#include "escape_columns_forms.h"

// Only these functions compile for AVX-512F; EntryOf's processor check decides whether they may
// run.
#define ESCAPE_KERNEL_TARGET __attribute__((target("avx512f")))

namespace {

// The vector operations that escape_columns_kernel.h builds its column kernel from.
struct Lanes {
    using Real = __m512d;
    using Mask = __mmask8;
    using Count = __m512i;  // one 64-bit count per lane
    static constexpr int kWidth = 8;

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Broadcast(double v) { return _mm512_set1_pd(v); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Load(const double* p) { return _mm512_loadu_pd(p); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Mul(Real a, Real b) { return _mm512_mul_pd(a, b); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Add(Real a, Real b) { return _mm512_add_pd(a, b); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Sub(Real a, Real b) { return _mm512_sub_pd(a, b); }

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Mask FirstLanes(int lanes) {
        // One bit per lane, lowest first: lanes = 3 gives 0b111, and StartGroup's 0 to 8 lanes
        // give 0 to 0xFF.
        return static_cast<Mask>((1u << lanes) - 1u);
    }
    // Ordered "less than": a NaN sum is not below the bound.
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Mask StillBelow(Mask active, Real sum, Real bound) {
        // The compare is masked by `active`, so a lane that is off stays off with no separate AND.
        return _mm512_mask_cmp_pd_mask(active, sum, bound, _CMP_LT_OQ);
    }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline bool AnyActive(Mask active) { return active != 0; }

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Count ZeroCount() { return _mm512_setzero_si512(); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Count CountActive(Count count, Mask active) {
        // Adds 1 only in active lanes; the others keep their count.
        return _mm512_mask_add_epi64(count, active, count, _mm512_set1_epi64(1));
    }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline void StoreCounts(int* out, Count count) {
        // Narrows each 64-bit count to 32 bits and writes all eight, so FinishGroup gives a short
        // group a padded buffer.
        _mm512_mask_cvtepi64_storeu_epi32(out, 0xFF, count);
    }
};

}  // namespace

#include "escape_columns_kernel.h"

ESCAPE_KERNEL_TARGET void EscapeCountColumnAvx512(double cx, const double* cy, int n, int* counts) {
    CountColumnOf(EscapeForm::kAvx512);
    // Five groups of eight keep 40 rows in flight; a chunk of 4 divides the 256 steps.
    CountColumn<Lanes, 5, 4>(cx, cy, n, counts);
}
