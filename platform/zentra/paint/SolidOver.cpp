/*
 * Blends premultiplied ARGB32 pixels with Pixman-style OVER and fills rectangles, with a scalar
 * path and an AVX2 path that give the same bytes. The public entry points check for empty input,
 * then use the 256-bit lanes when the processor has AVX2 and a process-wide switch allows them.
 * Any pixels the wide loop leaves over go through the scalar code.
 */
#include "platform/zentra/paint/SolidOver.h"

#include <immintrin.h>

#include <atomic>
#include <cwchar>

namespace zentra::paint {
namespace {

// Starts true; only allowSolidOverLanes changes it, with relaxed ordering because it guards no
// other data.
std::atomic<bool> wideAllowed{true};

// One channel times `inverse` / 255, rounded as Pixman's 8-bit multiply rounds.
inline std::uint32_t scaled(std::uint32_t channel, std::uint32_t inverse) {
    // Example: channel 200, inverse 128 gives t = 25728, then (25728 + 100) >> 8 = 100, near 200 ×
    // 128 / 255 ≈ 100.4; channel 255, inverse 255 gives exactly 255.
    const std::uint32_t t = channel * inverse + 0x80;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t over(std::uint32_t below, std::uint32_t pixel, std::uint32_t inverse) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = scaled((below >> shift) & 0xff, inverse) + ((pixel >> shift) & 0xff);
        // A sum above 255, possible when a channel exceeds its alpha, is held at 255, as the wide
        // path's saturating byte add holds it.
        result |= (sum > 0xff ? 0xffu : sum) << shift;
    }
    return result;
}

void overRow(std::uint32_t* row, int count, std::uint32_t pixel, std::uint32_t inverse) {
    for (int i = 0; i < count; ++i) row[i] = over(row[i], pixel, inverse);
}

// Eight pixels at a time: each byte widened to 16 bits, multiplied, rounded by the same
// (t + t / 256) / 256 (a high multiply by 257), narrowed and added with saturation.
__attribute__((target("avx2"))) void overRowsAvx2(std::uint32_t* pixels, std::ptrdiff_t strideWords, int x0, int y0,
                                                  int x1, int y1, std::uint32_t pixel, std::uint32_t inverse) {
    const __m256i source = _mm256_set1_epi32(int(pixel));
    const __m256i factor = _mm256_set1_epi16(short(inverse));
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i by257 = _mm256_set1_epi16(0x101);
    const __m256i zero = _mm256_setzero_si256();
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = pixels + std::ptrdiff_t(y) * strideWords + x0;
        const int count = x1 - x0;
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
            __m256i low = _mm256_unpacklo_epi8(below, zero);
            __m256i high = _mm256_unpackhi_epi8(below, zero);
            // The 16-bit product is at most 255 × 255 = 65025, and adding 0x80 stays below 65536,
            // so neither the multiply nor the saturating add loses bits.
            low = _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(low, factor), half), by257);
            high = _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(high, factor), half), by257);
            // Unpack and pack both work within each 128-bit half, so packing low with high puts
            // the bytes back in their original order.
            const __m256i blended = _mm256_adds_epu8(_mm256_packus_epi16(low, high), source);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), blended);
        }
        // The last 0 to 7 pixels of each row go through the scalar blend.
        overRow(row + i, count - i, pixel, inverse);
    }
}

// Eight pixels at a time as overRowsAvx2 blends them, each by its own source's alpha: the
// alpha byte copied to the pixel's four channels and inverted.
__attribute__((target("avx2"))) int overPixelsAvx2(std::uint32_t* target, const std::uint32_t* source, int count) {
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i by257 = _mm256_set1_epi16(0x101);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(char(0xff));
    const __m256i alphas = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7,
                                            7, 11, 11, 11, 11, 15, 15, 15, 15);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + i));
        const __m256i inverse = _mm256_xor_si256(_mm256_shuffle_epi8(from, alphas), ones);
        __m256i low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(below, zero), _mm256_unpacklo_epi8(inverse, zero));
        __m256i high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(below, zero), _mm256_unpackhi_epi8(inverse, zero));
        low = _mm256_mulhi_epu16(_mm256_adds_epu16(low, half), by257);
        high = _mm256_mulhi_epu16(_mm256_adds_epu16(high, half), by257);
        const __m256i blended = _mm256_adds_epu8(_mm256_packus_epi16(low, high), from);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), blended);
    }
    // Returns how many pixels were done, a multiple of 8, so the caller blends the rest one by
    // one.
    return i;
}

bool wideLanes() {
    // The processor check runs once, on the first call; the switch is read on every call.
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2 && wideAllowed.load(std::memory_order_relaxed);
}

}  // namespace

// wmemset writes wchar_t units, so each one must be exactly one 32-bit pixel.
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "a wide character holds one pixel");

void fillSolid(std::uint32_t* pixels, std::ptrdiff_t strideWords, int x0, int y0, int x1, int y1, std::uint32_t pixel) {
    if (!pixels || x1 <= x0 || y1 <= y0) return;
    const auto wide = static_cast<wchar_t>(pixel);
    // Whole rows lying one after another are filled at once.
    if (x1 - x0 == strideWords) {
        // Example: stride 100 and rows 2 to 5 fill 300 words starting at word 200.
        std::wmemset(reinterpret_cast<wchar_t*>(pixels + std::ptrdiff_t(y0) * strideWords), wide,
                     std::size_t(y1 - y0) * std::size_t(strideWords));
        return;
    }
    for (int y = y0; y < y1; ++y)
        std::wmemset(reinterpret_cast<wchar_t*>(pixels + std::ptrdiff_t(y) * strideWords + x0), wide,
                     std::size_t(x1 - x0));
}

void blendPixelsOver(std::uint32_t* target, const std::uint32_t* source, int count) {
    // A count of zero or less skips both the processor check and the loop.
    int i = count > 0 && wideLanes() ? overPixelsAvx2(target, source, count) : 0;
    for (; i < count; ++i) target[i] = over(target[i], source[i], 255 - (source[i] >> 24));
}

void blendSolidOver(std::uint32_t* pixels, std::ptrdiff_t strideWords, int x0, int y0, int x1, int y1,
                    std::uint32_t pixel) {
    if (!pixels || x1 <= x0 || y1 <= y0) return;
    // Computed once from the pixel's alpha byte; a fully opaque pixel gives 0, so each result
    // equals the pixel.
    const std::uint32_t inverse = 255 - (pixel >> 24);
    if (wideLanes()) {
        overRowsAvx2(pixels, strideWords, x0, y0, x1, y1, pixel, inverse);
        return;
    }
    for (int y = y0; y < y1; ++y) overRow(pixels + std::ptrdiff_t(y) * strideWords + x0, x1 - x0, pixel, inverse);
}

void allowSolidOverLanes(bool wide) { wideAllowed.store(wide, std::memory_order_relaxed); }

}  // namespace zentra::paint
