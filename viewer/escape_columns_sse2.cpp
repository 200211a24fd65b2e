// The SSE2 form of the column counts: two points per vector, the escape
// tests as all-ones lanes of a vector. SSE2 is part of every x86-64
// processor, so this form is the vector floor.
#include <immintrin.h>

#include "escape_columns_forms.h"

#define ESCAPE_KERNEL_TARGET __attribute__((target("sse2")))

namespace {

struct Lanes {
    using Real = __m128d;
    using Mask = __m128d;   // all ones in an active lane, zero elsewhere
    using Count = __m128i;  // one 64-bit count per lane
    static constexpr int kWidth = 2;

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Broadcast(double v) { return _mm_set1_pd(v); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Load(const double* p) { return _mm_loadu_pd(p); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Mul(Real a, Real b) { return _mm_mul_pd(a, b); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Add(Real a, Real b) { return _mm_add_pd(a, b); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Sub(Real a, Real b) { return _mm_sub_pd(a, b); }

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Mask FirstLanes(int lanes) {
        return _mm_cmplt_pd(_mm_setr_pd(0.0, 1.0), _mm_set1_pd(lanes));
    }
    // Ordered "less than": a NaN sum is not below the bound.
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Mask StillBelow(Mask active, Real sum, Real bound) {
        return _mm_and_pd(active, _mm_cmplt_pd(sum, bound));
    }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline bool AnyActive(Mask active) {
        return _mm_movemask_pd(active) != 0;
    }

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Count ZeroCount() { return _mm_setzero_si128(); }
    // An active lane is -1 as an integer, so subtracting it counts one step.
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Count CountActive(Count count, Mask active) {
        return _mm_sub_epi64(count, _mm_castpd_si128(active));
    }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline void StoreCounts(int* out, Count count) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(count, _MM_SHUFFLE(3, 3, 2, 0)));
    }
};

}  // namespace

#include "escape_columns_kernel.h"

ESCAPE_KERNEL_TARGET void EscapeCountColumnSse2(double cx, const double* cy, int n, int* counts) {
    CountColumnOf(EscapeForm::kSse2);
    CountColumn<Lanes, 4, 4>(cx, cy, n, counts);
}
