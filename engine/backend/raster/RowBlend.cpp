#include "backend/raster/RowBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::backend::raster {

namespace {

#if defined(__SSE2__)
// Four pixels, each channel as a 16-bit lane: two registers of two pixels each.
struct Wide {
    __m128i low, high;
};

Wide widened(__m128i p) {
    __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero)};
}

__m128i narrowed(const Wide& w) { return _mm_packus_epi16(w.low, w.high); }

// Each channel times its factor / 256 (factors 0 to 256, one per channel of a pixel).
Wide times(const Wide& w, __m128i factorsLow, __m128i factorsHigh) {
    return {_mm_srli_epi16(_mm_mullo_epi16(w.low, factorsLow), 8),
            _mm_srli_epi16(_mm_mullo_epi16(w.high, factorsHigh), 8)};
}

// 256 - alpha of each of four pixels, spread over its four channels.
void keepFactors(__m128i src, __m128i& low, __m128i& high) {
    __m128i keep = _mm_sub_epi32(_mm_set1_epi32(256), _mm_srli_epi32(src, 24));
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
    low = _mm_unpacklo_epi32(keep, keep);
    high = _mm_unpackhi_epi32(keep, keep);
}

__m128i over4(__m128i src, __m128i dst) {
    __m128i low, high;
    keepFactors(src, low, high);
    return _mm_add_epi8(src, narrowed(times(widened(dst), low, high)));
}

// The tint's factors for two pixels, in the order of a pixel's bytes (b, g, r, a).
__m128i tintFactors(const Tint& t) {
    return _mm_set_epi16(static_cast<short>(t.alpha), static_cast<short>(t.red),
                         static_cast<short>(t.green), static_cast<short>(t.blue),
                         static_cast<short>(t.alpha), static_cast<short>(t.red),
                         static_cast<short>(t.green), static_cast<short>(t.blue));
}
#endif

}  // namespace

void blendRow(Pixel* dst, const Pixel* src, int n, const Tint& tint) {
    int i = 0;
#if defined(__SSE2__)
    __m128i factors = tintFactors(tint);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (!tint.plain) s = narrowed(times(widened(s), factors, factors));
        __m128i alpha = _mm_srli_epi32(s, 24);
        int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
        if (clear == 0xFFFF) continue;  // nothing to lay over
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
        _mm_storeu_si128(d, opaque == 0xFFFF ? s : over4(s, _mm_loadu_si128(d)));
    }
#endif
    blendRowPlain(dst + i, src + i, n - i, tint);
}

void blendFill(Pixel* dst, int n, Pixel color) {
    int i = 0;
#if defined(__SSE2__)
    __m128i c = _mm_set1_epi32(static_cast<int>(color));
    for (; i + 4 <= n; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, over4(c, _mm_loadu_si128(d)));
    }
#endif
    blendFillPlain(dst + i, n - i, color);
}

void blendRowPlain(Pixel* dst, const Pixel* src, int n, const Tint& tint) {
    for (int i = 0; i < n; ++i) dst[i] = over(tint.applied(src[i]), dst[i]);
}

void blendFillPlain(Pixel* dst, int n, Pixel color) {
    for (int i = 0; i < n; ++i) dst[i] = over(color, dst[i]);
}

}  // namespace eng::backend::raster
