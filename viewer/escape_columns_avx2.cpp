// The AVX2 form of the column counts: four points per vector, the escape
// tests as all-ones lanes of a vector.
#include <immintrin.h>

#include "escape_columns_forms.h"

#define ESCAPE_KERNEL_TARGET __attribute__((target("avx2")))

namespace {

struct Lanes {
    using Real = __m256d;
    using Mask = __m256d;   // all ones in an active lane, zero elsewhere
    using Count = __m256i;  // one 64-bit count per lane
    static constexpr int kWidth = 4;

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Broadcast(double v) { return _mm256_set1_pd(v); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Load(const double* p) { return _mm256_loadu_pd(p); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Mul(Real a, Real b) { return _mm256_mul_pd(a, b); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Add(Real a, Real b) { return _mm256_add_pd(a, b); }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Real Sub(Real a, Real b) { return _mm256_sub_pd(a, b); }

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Mask FirstLanes(int lanes) {
        return _mm256_cmp_pd(_mm256_setr_pd(0.0, 1.0, 2.0, 3.0), _mm256_set1_pd(lanes), _CMP_LT_OQ);
    }
    // Ordered "less than": a NaN sum is not below the bound.
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Mask StillBelow(Mask active, Real sum, Real bound) {
        return _mm256_and_pd(active, _mm256_cmp_pd(sum, bound, _CMP_LT_OQ));
    }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline bool AnyActive(Mask active) {
        return _mm256_movemask_pd(active) != 0;
    }

    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Count ZeroCount() { return _mm256_setzero_si256(); }
    // An active lane is -1 as an integer, so subtracting it counts one step.
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline Count CountActive(Count count, Mask active) {
        return _mm256_sub_epi64(count, _mm256_castpd_si256(active));
    }
    [[gnu::always_inline]] ESCAPE_KERNEL_TARGET static inline void StoreCounts(int* out, Count count) {
        const __m256i low_halves = _mm256_permutevar8x32_epi32(count, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(low_halves));
    }
};

}  // namespace

#include "escape_columns_kernel.h"

ESCAPE_KERNEL_TARGET void EscapeCountColumnAvx2(double cx, const double* cy, int n, int* counts) {
    CountColumnOf(EscapeForm::kAvx2);
    CountColumn<Lanes, 4, 4>(cx, cy, n, counts);
}
