#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif
#if defined(__AVX__)
 #include <immintrin.h>
#endif

namespace quorvel
{
// Consecutive samples side by side, lane k being sample k: one, four (SSE2) or eight (AVX).
// Every lane performs the single-precision operation of the sample-by-sample code, so each
// lane's result has the same bits whatever the width; only the instructions are shared.
// fromArray builds a vector from values element by element rather than with one load, so that
// values just computed one at a time can stay in registers: a wide load of freshly stored
// floats would stall on store forwarding.
// Besides the arithmetic, each width knows how to clamp and truncate lane delays (as
// DelayLine::split does), how to transpose the four read points of its lanes, and the next
// narrower width for what is left over. Everything is always inlined: the eight-lane code is
// compiled for AVX in a file of its own, and must not leave behind out-of-line copies of
// shared functions that code for any processor could end up calling.

struct OneLane
{
    using Vector = float;
    static constexpr int width = 1;
    using Narrower = OneLane;

    [[gnu::always_inline]] static Vector load (const float* p) noexcept { return *p; }
    [[gnu::always_inline]] static void store (float* p, Vector v) noexcept { *p = v; }
    [[gnu::always_inline]] static Vector broadcast (float x) noexcept { return x; }
    [[gnu::always_inline]] static Vector fromArray (const float (&values)[width]) noexcept { return values[0]; }
    [[gnu::always_inline]] static Vector add (Vector a, Vector b) noexcept { return a + b; }
    [[gnu::always_inline]] static Vector sub (Vector a, Vector b) noexcept { return a - b; }
    [[gnu::always_inline]] static Vector mul (Vector a, Vector b) noexcept { return a * b; }
    // The larger of the two, b when either is NaN: maxps with the new value first.
    [[gnu::always_inline]] static Vector max (Vector a, Vector b) noexcept { return a > b ? a : b; }
    [[gnu::always_inline]] static Vector magnitude (Vector a) noexcept { return __builtin_fabsf (a); }

    // DelayLine::split's clamp: between 2 and the longest delay.
    [[gnu::always_inline]] static Vector clamp (Vector delay, Vector longest) noexcept
    {
        return delay > longest ? longest : (delay < 2.0f ? 2.0f : delay);
    }

    // Truncates toward zero into whole, returning the truncated values as floats.
    [[gnu::always_inline]] static Vector truncate (Vector delay, std::int32_t (&whole)[width]) noexcept
    {
        whole[0] = static_cast<int> (delay);
        return static_cast<float> (whole[0]);
    }

    // points[k] holds the four points of lane k, oldest first; transposed into point rows.
    [[gnu::always_inline]] static void transpose (const float (&points)[width][4], Vector& x2, Vector& x1, Vector& x0, Vector& xm1) noexcept
    {
        x2 = points[0][0];
        x1 = points[0][1];
        x0 = points[0][2];
        xm1 = points[0][3];
    }
};

#if defined(__SSE2__)
struct FourLanes
{
    using Vector = __m128;
    static constexpr int width = 4;
    using Narrower = OneLane;

    [[gnu::always_inline]] static Vector load (const float* p) noexcept { return _mm_loadu_ps (p); }
    [[gnu::always_inline]] static void store (float* p, Vector v) noexcept { _mm_storeu_ps (p, v); }
    [[gnu::always_inline]] static Vector broadcast (float x) noexcept { return _mm_set1_ps (x); }
    [[gnu::always_inline]] static Vector fromArray (const float (&v)[width]) noexcept { return _mm_setr_ps (v[0], v[1], v[2], v[3]); }
    [[gnu::always_inline]] static Vector add (Vector a, Vector b) noexcept { return _mm_add_ps (a, b); }
    [[gnu::always_inline]] static Vector sub (Vector a, Vector b) noexcept { return _mm_sub_ps (a, b); }
    [[gnu::always_inline]] static Vector mul (Vector a, Vector b) noexcept { return _mm_mul_ps (a, b); }
    [[gnu::always_inline]] static Vector max (Vector a, Vector b) noexcept { return _mm_max_ps (a, b); }
    [[gnu::always_inline]] static Vector magnitude (Vector a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }

    [[gnu::always_inline]] static Vector clamp (Vector delay, Vector longest) noexcept
    {
        const __m128 two = _mm_set1_ps (2.0f);
        const __m128 tooShort = _mm_cmplt_ps (delay, two);
        const __m128 raised = _mm_or_ps (_mm_and_ps (tooShort, two), _mm_andnot_ps (tooShort, delay));
        const __m128 tooLong = _mm_cmpgt_ps (delay, longest);
        return _mm_or_ps (_mm_and_ps (tooLong, longest), _mm_andnot_ps (tooLong, raised));
    }

    [[gnu::always_inline]] static Vector truncate (Vector delay, std::int32_t (&whole)[width]) noexcept
    {
        const __m128i truncated = _mm_cvttps_epi32 (delay);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (whole), truncated);
        return _mm_cvtepi32_ps (truncated);
    }

    [[gnu::always_inline]] static void transpose (const float (&points)[width][4], Vector& x2, Vector& x1, Vector& x0, Vector& xm1) noexcept
    {
        __m128 rows[4] { _mm_loadu_ps (points[0]), _mm_loadu_ps (points[1]), _mm_loadu_ps (points[2]), _mm_loadu_ps (points[3]) };
        _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);
        x2 = rows[0];
        x1 = rows[1];
        x0 = rows[2];
        xm1 = rows[3];
    }
};
#endif

#if defined(__AVX__)
struct EightLanes
{
    using Vector = __m256;
    static constexpr int width = 8;
    using Narrower = FourLanes;

    [[gnu::always_inline]] static Vector load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    [[gnu::always_inline]] static void store (float* p, Vector v) noexcept { _mm256_storeu_ps (p, v); }
    [[gnu::always_inline]] static Vector broadcast (float x) noexcept { return _mm256_set1_ps (x); }
    [[gnu::always_inline]] static Vector fromArray (const float (&v)[width]) noexcept
    {
        return _mm256_setr_ps (v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    }
    [[gnu::always_inline]] static Vector add (Vector a, Vector b) noexcept { return _mm256_add_ps (a, b); }
    [[gnu::always_inline]] static Vector sub (Vector a, Vector b) noexcept { return _mm256_sub_ps (a, b); }
    [[gnu::always_inline]] static Vector mul (Vector a, Vector b) noexcept { return _mm256_mul_ps (a, b); }
    [[gnu::always_inline]] static Vector max (Vector a, Vector b) noexcept { return _mm256_max_ps (a, b); }
    [[gnu::always_inline]] static Vector magnitude (Vector a) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); }

    [[gnu::always_inline]] static Vector clamp (Vector delay, Vector longest) noexcept
    {
        const __m256 two = _mm256_set1_ps (2.0f);
        const __m256 raised = _mm256_blendv_ps (delay, two, _mm256_cmp_ps (delay, two, _CMP_LT_OS));
        return _mm256_blendv_ps (raised, longest, _mm256_cmp_ps (delay, longest, _CMP_GT_OS));
    }

    [[gnu::always_inline]] static Vector truncate (Vector delay, std::int32_t (&whole)[width]) noexcept
    {
        const __m256i truncated = _mm256_cvttps_epi32 (delay);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (whole), truncated);
        return _mm256_cvtepi32_ps (truncated);
    }

    [[gnu::always_inline]] static void transpose (const float (&points)[width][4], Vector& x2, Vector& x1, Vector& x0, Vector& xm1) noexcept
    {
        __m128 low[4] { _mm_loadu_ps (points[0]), _mm_loadu_ps (points[1]), _mm_loadu_ps (points[2]), _mm_loadu_ps (points[3]) };
        __m128 high[4] { _mm_loadu_ps (points[4]), _mm_loadu_ps (points[5]), _mm_loadu_ps (points[6]), _mm_loadu_ps (points[7]) };
        _MM_TRANSPOSE4_PS (low[0], low[1], low[2], low[3]);
        _MM_TRANSPOSE4_PS (high[0], high[1], high[2], high[3]);
        x2 = _mm256_set_m128 (high[0], low[0]);
        x1 = _mm256_set_m128 (high[1], low[1]);
        x0 = _mm256_set_m128 (high[2], low[2]);
        xm1 = _mm256_set_m128 (high[3], low[3]);
    }
};
#endif

// DelayLine::split for every lane: the delays clamped, split into whole samples and fractions.
template <typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vector clampAndSplit (typename Lanes::Vector delay, typename Lanes::Vector longest,
                                                                    std::array<std::size_t, Lanes::width>& whole) noexcept
{
    const auto clamped = Lanes::clamp (delay, longest);
    std::int32_t truncated[Lanes::width];
    const auto floored = Lanes::truncate (clamped, truncated);
    for (int k = 0; k < Lanes::width; ++k)
        whole[static_cast<std::size_t> (k)] = static_cast<std::size_t> (truncated[k]);
    return Lanes::sub (clamped, floored);
}

// The largest of the lanes and the peak, a NaN lane passed over.
template <typename Lanes>
[[gnu::always_inline]] inline void largestInto (float& peak, typename Lanes::Vector lanes) noexcept
{
    float values[Lanes::width];
    Lanes::store (values, lanes);
    for (const float value : values)
        peak = OneLane::max (value, peak);
}
} // namespace quorvel
