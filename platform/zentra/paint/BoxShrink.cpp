#include "platform/zentra/paint/BoxShrink.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace zentra::paint {
namespace {

constexpr std::int32_t kFixedOne = 1 << 16;
// The most taps along an axis: a box of sixteen source pixels and one more.
constexpr int kMostTaps = 17;

std::atomic<BoxShrinkLanes> gLanesAllowed{BoxShrinkLanes::widest};

// The share of the source pixel centred `x` source pixels from the sample point that a
// box of `size` source pixels around the sample point covers.
double boxCoverage(double x, double size) {
    return std::max(0.0, std::min(std::min(size, 1.0), std::min((size + 1) / 2 - x, (size + 1) / 2 + x)));
}

// One axis of the filter: `taps` weights for each of the 2^phaseBits sample phases within
// a source pixel.
struct AxisFilter {
    int taps = 0;
    int phaseBits = 0;
    std::vector<std::int32_t> weights;

    const std::int32_t* phase(int index) const { return weights.data() + std::size_t(index) * taps; }
};

// `size` is the box in source pixels (one over the scale).
AxisFilter makeAxis(double size) {
    AxisFilter axis;
    const double reach = std::clamp(size, 1.0, 16.0) < 4.0 / 3.0 ? 1.0 : std::min(size, 16.0);
    axis.taps = reach < 1.0 ? 2 : int(std::ceil(reach + 1));
    if (axis.taps > 1)
        while (reach * double(1 << axis.phaseBits) <= 128.0) ++axis.phaseBits;
    const int phases = 1 << axis.phaseBits;
    axis.weights.resize(std::size_t(phases) * axis.taps);
    for (int i = 0; i < phases; ++i) {
        std::int32_t* weights = axis.weights.data() + std::size_t(i) * axis.taps;
        const double fraction = (i + 0.5) / phases;
        // The centre of the first source pixel, from the sample point.
        const double first = std::ceil(fraction - axis.taps / 2.0 - 0.5) - fraction + 0.5;
        double total = 0;
        for (int j = 0; j < axis.taps; ++j) {
            const double coverage = boxCoverage(first + j, reach);
            total += coverage;
            weights[j] = std::int32_t(coverage * 65536.0);
        }
        const double normal = 1 / total;
        std::int32_t sum = 0;
        for (int j = 0; j < axis.taps; ++j) {
            weights[j] = std::int32_t(weights[j] * normal);
            sum += weights[j];
        }
        weights[axis.taps / 2] += kFixedOne - sum;
    }
    return axis;
}

// makeAxis for `size`, kept for the last few sizes asked on this thread: the pictures of one
// frame are mostly reduced at one scale.
std::shared_ptr<const AxisFilter> axisFor(double size) {
    struct Kept {
        double size = 0;
        std::shared_ptr<const AxisFilter> axis;
    };
    thread_local std::array<Kept, 4> kept;
    thread_local std::size_t next = 0;
    for (const Kept& entry : kept)
        if (entry.axis && entry.size == size) return entry.axis;
    Kept& entry = kept[next];
    next = (next + 1) % kept.size();
    entry.size = size;
    entry.axis = std::make_shared<const AxisFilter>(makeAxis(size));
    return entry.axis;
}

double toFixedDouble(double value) { return std::nearbyint(value * 65536.0); }

// The fixed-point placement of the source along both axes, as Cairo hands it to its
// rasteriser: the target-to-source matrix (one over the scale, minus the offset over the
// scale) with a whole-pixel shift taken out so that its translation stays small, rounded
// to 16.16, then moved so that the middle of the drawn area maps where the exact matrix
// maps it. Target pixel t of a drawn row or column [first, …) samples at
// start + (t − first) × step.
struct FixedPlacement {
    std::int64_t step[2];
    std::int64_t start[2];
};

FixedPlacement fixedPlacement(const double scale[2], const double offset[2], const int first[2], const int end[2]) {
    double xx[2], x0[2];
    for (int a = 0; a < 2; ++a) {
        xx[a] = 1. / scale[a];
        x0[a] = -offset[a] * xx[a];
    }
    // The whole-pixel shift: of the points each axis's map (or its mirror) leaves in
    // place, the pair nearest the origin, when nearer than the translation itself.
    double shift[2] = {x0[0], x0[1]};
    double norm = std::max(std::abs(x0[0]), std::abs(x0[1]));
    for (int i = -1; i < 2; i += 2) {
        for (int j = -1; j < 2; j += 2) {
            const double den = (xx[0] + i) * (xx[1] + j);
            if (std::abs(den) < 2.220446049250313e-16) continue;
            const double inverse = 1 / den;
            const double x = -x0[0] * (xx[1] + j) * inverse;
            const double y = -x0[1] * (xx[0] + i) * inverse;
            const double candidate = std::max(std::abs(x), std::abs(y));
            if (norm > candidate) {
                norm = candidate;
                shift[0] = x;
                shift[1] = y;
            }
        }
    }
    const bool translated = x0[0] != 0.0 || x0[1] != 0.0;
    FixedPlacement placement{};
    for (int a = 0; a < 2; ++a) {
        const double whole = translated ? std::floor(shift[a]) : 0.0;
        const double translation = xx[a] * whole + x0[a];
        const auto m00 = std::int64_t(toFixedDouble(xx[a]));
        std::int64_t m02 = std::int64_t(toFixedDouble(translation));
        // Moved so that the middle of the drawn area maps as the exact matrix maps it.
        const double middle = first[a] + (end[a] - first[a]) / 2.;
        const std::int64_t middleFixed = std::int64_t(toFixedDouble(middle));
        const std::int64_t mapped = (m00 * middleFixed + m02 * 65536 + 0x8000) >> 16;
        double back = double(mapped) / 65536.0;
        back = (back - translation) * (1. / xx[a]);
        const double error = (back - middle) * xx[a];
        m02 -= std::int64_t(toFixedDouble(error));
        placement.step[a] = m00;
        const std::int64_t origin = (std::int64_t(first[a]) - std::int64_t(whole)) * 65536 + 0x8000;
        placement.start[a] = (m00 * origin + m02 * 65536 + 0x8000) >> 16;
    }
    return placement;
}

// Where target pixel `index` starts reading along an axis, and with which weights.
struct Sample {
    int first;
    int phase;
    const std::int32_t* weights;
    // The taps that fall inside the source.
    int tapBegin = 0, tapEnd = 0;
};

std::vector<Sample> samples(const AxisFilter& axis, int first, int end, std::int64_t start, std::int64_t step) {
    std::vector<Sample> out(std::size_t(end > first ? end - first : 0));
    const int shift = 16 - axis.phaseBits;
    const std::int64_t half = (std::int64_t(axis.taps) * kFixedOne - kFixedOne) >> 1;
    for (int t = first; t < end; ++t) {
        const std::int64_t v = start + std::int64_t(t - first) * step;
        const std::int64_t snapped = ((v >> shift) << shift) + ((std::int64_t(1) << shift) >> 1);
        const int phase = int((snapped & 0xffff) >> shift);
        out[std::size_t(t - first)] = Sample{int((snapped - 1 - half) >> 16), phase, axis.phase(phase)};
    }
    return out;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PANE_BOX_SHRINK_SSE41 1
// One target pixel with its four channels side by side in 32-bit lanes: the same sums as
// the plain loop below, one multiplication a tap. `origin` is the source pixel of the first
// row and column tap, `weights` the rounded products, `xTaps` to a row.
__attribute__((target("sse4.1"))) std::uint32_t boxPixelSse41(const std::uint32_t* origin, int strideWords,
                                                              int rowBegin, int rowEnd, int columnBegin, int columnEnd,
                                                              const std::int32_t* weights, int xTaps,
                                                              std::uint32_t alphaMask) {
    __m128i sum = _mm_setzero_si128();
    for (int i = rowBegin; i < rowEnd; ++i) {
        const std::uint32_t* line = origin + std::ptrdiff_t(i) * strideWords;
        const std::int32_t* f = weights + i * xTaps;
        for (int j = columnBegin; j < columnEnd; ++j) {
            const __m128i pixel = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(line[j] | alphaMask)));
            sum = _mm_add_epi32(sum, _mm_mullo_epi32(pixel, _mm_set1_epi32(f[j])));
        }
    }
    sum = _mm_min_epi32(_mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(0x8000)), 16), _mm_set1_epi32(255));
    sum = _mm_packus_epi16(_mm_packus_epi32(sum, sum), sum);
    return std::uint32_t(_mm_cvtsi128_si32(sum));
}

// The same sums two taps at a time: two neighbouring source pixels' channels fill the
// eight lanes, each half with its own weight, and the halves are added at the end (the sums
// are whole numbers, so their order changes nothing).
__attribute__((target("avx2"))) std::uint32_t boxPixelAvx2(const std::uint32_t* origin, int strideWords, int rowBegin,
                                                           int rowEnd, int columnBegin, int columnEnd,
                                                           const std::int32_t* weights, int xTaps,
                                                           std::uint32_t alphaMask) {
    const __m256i spreadPair = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m128i alpha = _mm_set1_epi32(int(alphaMask));
    __m256i sums = _mm256_setzero_si256();
    __m128i sum = _mm_setzero_si128();
    for (int i = rowBegin; i < rowEnd; ++i) {
        const std::uint32_t* line = origin + std::ptrdiff_t(i) * strideWords;
        const std::int32_t* f = weights + i * xTaps;
        int j = columnBegin;
        for (; j + 1 < columnEnd; j += 2) {
            const __m128i two = _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + j)), alpha);
            const __m256i pair = _mm256_permutevar8x32_epi32(
                _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(f + j))), spreadPair);
            sums = _mm256_add_epi32(sums, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(two), pair));
        }
        if (j < columnEnd) {
            const __m128i pixel = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(line[j] | alphaMask)));
            sum = _mm_add_epi32(sum, _mm_mullo_epi32(pixel, _mm_set1_epi32(f[j])));
        }
    }
    sum = _mm_add_epi32(sum, _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
    sum = _mm_min_epi32(_mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(0x8000)), 16), _mm_set1_epi32(255));
    sum = _mm_packus_epi16(_mm_packus_epi32(sum, sum), sum);
    return std::uint32_t(_mm_cvtsi128_si32(sum));
}

// product() of each of `count` weights `fx` with `fy`, eight at a time, into `into`: for
// weights whose products fit 31 bits.
__attribute__((target("avx2"))) void productsAvx2(const std::int32_t* fx, std::int32_t fy, int count,
                                                  std::int32_t* into) {
    const __m256i by = _mm256_set1_epi32(fy), half = _mm256_set1_epi32(0x8000);
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fx + j));
        const __m256i rounded = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(x, by), half), 16);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(into + j), rounded);
    }
    for (; j < count; ++j) into[j] = std::int32_t((std::int64_t(fx[j]) * fy + 0x8000) >> 16);
}

// One target row of pixels four taps at a time in 16-bit lanes, for rows whose every
// weight fits 15 bits: four neighbouring source pixels with their channels interleaved
// pairwise, [b0 b1 g0 g1 r0 r1 a0 a1 | b2 b3 …], multiplied by their weights and the
// pairs added in one step (each 32-bit lane of the product is one channel of two taps).
// The sums are the same whole numbers as boxPixelAvx2's; pixels whose taps reach past a
// side of the source take boxPixelAvx2. `pairs` holds, for each column phase, `yTaps`
// rows of `quads` × 2 words, each the weights of taps 2k and 2k + 1 in its low and high
// 16 bits, zero past the last tap; with them `products` may be null, and the pixels at the
// sides take their products from the pairs. `Quads`: the steps to a row when made for their
// count (0: `quads` of them); `Opaque`: every pixel's top byte counts as 255.
template <int Quads, bool Opaque>
__attribute__((target("avx2"))) void shrinkRowAvx2(std::uint32_t* out, int columnFirst, int columnEnd,
                                                   const Sample* columns, const std::uint32_t* sourceRow,
                                                   int strideWords, int sourceWidth, const Sample& row,
                                                   const std::int32_t* products, int block, int xTaps, int yTaps,
                                                   const std::uint32_t* pairs, int quads) {
    if constexpr (Quads > 0) quads = Quads;
    const std::uint32_t alphaMask = Opaque ? 0xff000000u : 0u;
    const __m128i interleave = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i spreadPair = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m128i alpha = _mm_set1_epi32(int(alphaMask));
    const int pairsPerPhase = yTaps * quads * 2;
    for (int tx = columnFirst; tx < columnEnd; ++tx) {
        const Sample& column = columns[tx - columnFirst];
        const std::uint32_t* origin = sourceRow + column.first;
        if (pairs == nullptr || column.tapBegin != 0 || column.tapEnd != xTaps ||
            column.first + quads * 4 > sourceWidth) {
            const std::int32_t* weights = products ? products + std::size_t(column.phase) * block : nullptr;
            std::int32_t unpacked[kMostTaps * kMostTaps];
            if (!weights) {
                const std::uint32_t* from = pairs + std::size_t(column.phase) * pairsPerPhase;
                for (int i = 0; i < yTaps; ++i)
                    for (int j = 0; j < xTaps; ++j)
                        unpacked[i * xTaps + j] =
                            std::int32_t((from[i * quads * 2 + j / 2] >> (16 * (j & 1))) & 0xffffu);
                weights = unpacked;
            }
            out[tx] = boxPixelAvx2(origin, strideWords, row.tapBegin, row.tapEnd, column.tapBegin, column.tapEnd,
                                   weights, xTaps, alphaMask);
            continue;
        }
        const std::uint32_t* weights = pairs + std::size_t(column.phase) * pairsPerPhase;
        __m256i sums = _mm256_setzero_si256();
        for (int i = row.tapBegin; i < row.tapEnd; ++i) {
            const std::uint32_t* line = origin + std::ptrdiff_t(i) * strideWords;
            const std::uint32_t* w = weights + i * quads * 2;
            for (int q = 0; q < quads; ++q) {
                __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 4 * q));
                if constexpr (Opaque) four = _mm_or_si128(four, alpha);
                const __m256i channels = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(four, interleave));
                const __m256i pair = _mm256_permutevar8x32_epi32(
                    _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + 2 * q))), spreadPair);
                sums = _mm256_add_epi32(sums, _mm256_madd_epi16(channels, pair));
            }
        }
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        sum = _mm_min_epi32(_mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(0x8000)), 16), _mm_set1_epi32(255));
        sum = _mm_packus_epi16(_mm_packus_epi32(sum, sum), sum);
        out[tx] = std::uint32_t(_mm_cvtsi128_si32(sum));
    }
}

using ShrinkRow = void (*)(std::uint32_t*, int, int, const Sample*, const std::uint32_t*, int, int, const Sample&,
                           const std::int32_t*, int, int, int, const std::uint32_t*, int);

// The row function for rows of `quads` steps, two and three taps across (one step) and up
// to eight (two) made for their count.
template <bool Opaque>
ShrinkRow shrinkRowFor(int quads) {
    if (quads == 1) return shrinkRowAvx2<1, Opaque>;
    if (quads == 2) return shrinkRowAvx2<2, Opaque>;
    return shrinkRowAvx2<0, Opaque>;
}
#endif

}  // namespace

void allowBoxShrinkLanes(BoxShrinkLanes lanes) { gLanesAllowed.store(lanes, std::memory_order_relaxed); }

bool boxShrinkTakes(double scaleX, double scaleY, double offsetX, double offsetY) {
    const auto takes = [](double scale) { return scale >= 1.0 / 1024 && scale <= 0.75; };
    if (!takes(scaleX) || !takes(scaleY)) return false;
    // Halving with every sample on a pixel corner is bilinear filtering in Cairo.
    const auto onCorners = [](double offset) { return std::floor(2 * offset) == 2 * offset; };
    return !(scaleX == 0.5 && scaleY == 0.5 && onCorners(offsetX) && onCorners(offsetY));
}

namespace {

// One 16.16 weight of the row's times one of the column's, rounded.
inline std::int32_t product(std::int32_t fx, std::int64_t fy) { return std::int32_t((fx * fy + 0x8000) >> 16); }

// The products of a row phase's weights `fy` with every column phase's, a block of
// `yTaps` rows of `x.taps` for each column phase.
void rowPhaseProducts(const AxisFilter& x, const std::int32_t* fy, int yTaps, std::int32_t* into) {
    const int phases = 1 << x.phaseBits;
    for (int phase = 0; phase < phases; ++phase) {
        const std::int32_t* fx = x.phase(phase);
        for (int i = 0; i < yTaps; ++i, into += x.taps)
            for (int j = 0; j < x.taps; ++j) into[j] = product(fx[j], fy[i]);
    }
}

// The same in 16-bit pairs, `quads` × 2 words to a row of taps (zero past the last tap),
// for products that fit 15 bits.
void rowPhasePairs(const AxisFilter& x, const std::int32_t* fy, int yTaps, int quads, std::uint32_t* into) {
    const int phases = 1 << x.phaseBits;
    for (int phase = 0; phase < phases; ++phase) {
        const std::int32_t* fx = x.phase(phase);
        for (int i = 0; i < yTaps; ++i, into += quads * 2) {
            for (int k = 0; k < quads * 2; ++k) {
                const std::uint32_t low = 2 * k < x.taps ? std::uint32_t(product(fx[2 * k], fy[i])) : 0u;
                const std::uint32_t high = 2 * k + 1 < x.taps ? std::uint32_t(product(fx[2 * k + 1], fy[i])) : 0u;
                into[k] = low | high << 16;
            }
        }
    }
}

// One target pixel summed plainly, as the vector versions above sum it: `origin` is the
// source pixel of the first row and column tap, `weights` the rounded products, `xTaps` to
// a row.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
std::uint32_t
boxPixelPlain(const std::uint32_t* origin, int strideWords, int rowBegin, int rowEnd, int columnBegin, int columnEnd,
              const std::int32_t* weights, int xTaps, std::uint32_t alphaMask) {
    // Two channels a word: blue and red, or green and alpha, 32 bits apart.
    const auto spread = [](std::uint32_t pair) -> std::uint64_t {
        return std::uint64_t(pair & 0xffu) | std::uint64_t(pair & 0xff0000u) << 16;
    };
    const auto channel = [](std::uint64_t total) {
        return std::uint32_t(std::min<std::uint64_t>((total + 0x8000) >> 16, 255));
    };
    std::uint64_t blueRed = 0, greenAlpha = 0;
    for (int i = rowBegin; i < rowEnd; ++i) {
        const std::uint32_t* line = origin + std::ptrdiff_t(i) * strideWords;
        const std::int32_t* f = weights + i * xTaps;
        for (int j = columnBegin; j < columnEnd; ++j) {
            const std::uint32_t pixel = line[j] | alphaMask;
            const auto weight = std::uint64_t(std::uint32_t(f[j]));
            blueRed += spread(pixel) * weight;
            greenAlpha += spread(pixel >> 8) * weight;
        }
    }
    return channel(greenAlpha >> 32) << 24 | channel(blueRed >> 32) << 16 | channel(greenAlpha & 0xffffffffu) << 8 |
           channel(blueRed & 0xffffffffu);
}

// shrinkWithBox without asking whether Cairo would filter the same way; the scales are
// within [1/1024, 1]. The plain sums over a pixel's few taps run faster without the
// compiler's vector code.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
bool shrinkAtScale(const ShrinkSource& source, double scaleX, double scaleY, double offsetX, double offsetY,
                   const ShrinkTarget& target) {
    if (!source.pixels || source.width <= 0 || source.height <= 0 || source.strideWords < source.width) return false;
    if (!target.pixels || target.width <= 0 || target.height <= 0 || target.strideWords < target.width) return false;
    const auto xKept = axisFor(1 / scaleX), yKept = axisFor(1 / scaleY);
    const AxisFilter& xAxis = *xKept;
    const AxisFilter& yAxis = *yKept;
    const std::uint32_t alphaMask = source.opaque ? 0xff000000u : 0u;
    // Only the target pixels that the picture's own rectangle touches are drawn; the
    // filter's reach beyond it stays clear.
    const auto touched = [](double offset, double length, int limit) {
        const double first = std::floor(offset), end = std::ceil(offset + length);
        return std::pair<int, int>{int(std::clamp(first, 0.0, double(limit))),
                                   int(std::clamp(end, 0.0, double(limit)))};
    };
    const auto [columnFirst, columnEnd] = touched(offsetX, source.width * scaleX, target.width);
    const auto [rowFirst, rowEnd] = touched(offsetY, source.height * scaleY, target.height);
    if (columnFirst >= columnEnd || rowFirst >= rowEnd) {
        for (int ty = 0; ty < target.height; ++ty)
            std::fill_n(target.pixels + std::size_t(ty) * target.strideWords, target.width, 0u);
        return true;
    }
    const double scales[2] = {scaleX, scaleY}, offsets[2] = {offsetX, offsetY};
    const int firsts[2] = {columnFirst, rowFirst}, ends[2] = {columnEnd, rowEnd};
    const FixedPlacement placement = fixedPlacement(scales, offsets, firsts, ends);
    auto columns = samples(xAxis, columnFirst, columnEnd, placement.start[0], placement.step[0]);
    auto rows = samples(yAxis, rowFirst, rowEnd, placement.start[1], placement.step[1]);

    auto clipTaps = [](std::vector<Sample>& along, int taps, int length) {
        for (auto& sample : along) {
            sample.tapBegin = std::max(0, -sample.first);
            sample.tapEnd = std::max(sample.tapBegin, std::min(taps, length - sample.first));
        }
    };
    clipTaps(columns, xAxis.taps, source.width);
    clipTaps(rows, yAxis.taps, source.height);

    // A row phase's weights for every column phase: the products of the two axes' 16.16
    // weights, each rounded; made once for each row phase that a row samples at.
    const int xTaps = xAxis.taps, yTaps = yAxis.taps;
    const int block = xTaps * yTaps;
    const int xPhases = 1 << xAxis.phaseBits;
    struct RowPhaseWeights {
        bool made = false;
        // Empty where the pairs serve.
        std::vector<std::int32_t> products;
        // The same in 16-bit pairs, four taps to a step (zero past the last tap), when every
        // one fits 15 bits and the widest lanes take them; else empty.
        std::vector<std::uint32_t> pairs;
    };
    std::vector<RowPhaseWeights> byRowPhase(std::size_t(1) << yAxis.phaseBits);
    [[maybe_unused]] const int quads = (xTaps + 3) / 4;
    [[maybe_unused]] const int pairsPerPhase = yTaps * quads * 2;
#ifdef PANE_BOX_SHRINK_SSE41
    static const bool hasSse41 = __builtin_cpu_supports("sse4.1");
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    const BoxShrinkLanes lanes = gLanesAllowed.load(std::memory_order_relaxed);
    const bool withSse41 = hasSse41 && lanes != BoxShrinkLanes::none;
    const bool withAvx2 = hasAvx2 && lanes == BoxShrinkLanes::widest;
    const ShrinkRow shrinkRow = source.opaque ? shrinkRowFor<true>(quads) : shrinkRowFor<false>(quads);
#endif
#ifdef PANE_BOX_SHRINK_SSE41
    // Rounding keeps the order of products, so with no weight below zero the largest product
    // is the one of the two axes' largest weights.
    const auto xExtremes = std::minmax_element(xAxis.weights.begin(), xAxis.weights.end());
#endif
    // One target pixel from its weights, in the widest lanes allowed.
    const auto boxPixel = [&](const std::uint32_t* origin, const Sample& row, const Sample& column,
                              const std::int32_t* weights) {
#ifdef PANE_BOX_SHRINK_SSE41
        if (withAvx2)
            return boxPixelAvx2(origin, source.strideWords, row.tapBegin, row.tapEnd, column.tapBegin, column.tapEnd,
                                weights, xTaps, alphaMask);
        if (withSse41)
            return boxPixelSse41(origin, source.strideWords, row.tapBegin, row.tapEnd, column.tapBegin, column.tapEnd,
                                 weights, xTaps, alphaMask);
#endif
        return boxPixelPlain(origin, source.strideWords, row.tapBegin, row.tapEnd, column.tapBegin, column.tapEnd,
                             weights, xTaps, alphaMask);
    };
    if (columnEnd - columnFirst < xPhases) {
#ifdef PANE_BOX_SHRINK_SSE41
        // Whether every product of two weights, rounded, fits 32-bit lanes.
        const auto [ySmallest, yLargest] = std::minmax_element(yAxis.weights.begin(), yAxis.weights.end());
        const bool productsFit = *xExtremes.first >= 0 && *ySmallest >= 0 &&
                                 std::int64_t(*xExtremes.second) * *yLargest + 0x8000 < (std::int64_t(1) << 31);
#endif
        // Fewer columns than column phases (a picture made a few pixels wide): a row phase's
        // table would take more products than the row's pixels do, so each pixel rounds its
        // own, the same products in the same order.
        for (int ty = 0; ty < target.height; ++ty) {
            std::uint32_t* out = target.pixels + std::size_t(ty) * target.strideWords;
            std::fill_n(out, target.width, 0u);
            if (ty < rowFirst || ty >= rowEnd) continue;
            const Sample& row = rows[std::size_t(ty - rowFirst)];
            for (int tx = columnFirst; tx < columnEnd; ++tx) {
                const Sample& column = columns[std::size_t(tx - columnFirst)];
                std::int32_t weights[kMostTaps * kMostTaps];
                for (int i = row.tapBegin; i < row.tapEnd; ++i) {
                    std::int32_t* into = weights + i * xTaps;
#ifdef PANE_BOX_SHRINK_SSE41
                    if (withAvx2 && productsFit) {
                        productsAvx2(column.weights + column.tapBegin, row.weights[i], column.tapEnd - column.tapBegin,
                                     into + column.tapBegin);
                        continue;
                    }
#endif
                    for (int j = column.tapBegin; j < column.tapEnd; ++j)
                        into[j] = product(column.weights[j], row.weights[i]);
                }
                const std::uint32_t* origin =
                    source.pixels + std::ptrdiff_t(row.first) * source.strideWords + column.first;
                out[tx] = boxPixel(origin, row, column, weights);
            }
        }
        return true;
    }
    const auto weightsFor = [&](const Sample& row) -> const RowPhaseWeights& {
        RowPhaseWeights& kept = byRowPhase[std::size_t(row.phase)];
        if (kept.made) return kept;
        kept.made = true;
#ifdef PANE_BOX_SHRINK_SSE41
        const auto [ySmallest, yLargest] = std::minmax_element(row.weights, row.weights + yTaps);
        const bool fits = *xExtremes.first >= 0 && *ySmallest >= 0 &&
                          ((std::int64_t(*xExtremes.second) * *yLargest + 0x8000) >> 16) < 32768;
        if (withAvx2 && fits) {
            kept.pairs.resize(std::size_t(xPhases) * pairsPerPhase);
            rowPhasePairs(xAxis, row.weights, yTaps, quads, kept.pairs.data());
            return kept;
        }
#endif
        kept.products.resize(std::size_t(xPhases) * block);
        rowPhaseProducts(xAxis, row.weights, yTaps, kept.products.data());
        return kept;
    };
    for (int ty = 0; ty < target.height; ++ty) {
        std::uint32_t* out = target.pixels + std::size_t(ty) * target.strideWords;
        if (ty < rowFirst || ty >= rowEnd) {
            std::fill_n(out, target.width, 0u);
            continue;
        }
        std::fill_n(out, columnFirst, 0u);
        std::fill(out + columnEnd, out + target.width, 0u);
        const Sample& row = rows[std::size_t(ty - rowFirst)];
        const RowPhaseWeights& rowWeights = weightsFor(row);
        const std::vector<std::int32_t>& products = rowWeights.products;
#ifdef PANE_BOX_SHRINK_SSE41
        if (withAvx2) {
            shrinkRow(out, columnFirst, columnEnd, columns.data(),
                      source.pixels + std::ptrdiff_t(row.first) * source.strideWords, source.strideWords, source.width,
                      row, products.empty() ? nullptr : products.data(), block, xTaps, yTaps,
                      rowWeights.pairs.empty() ? nullptr : rowWeights.pairs.data(), quads);
            continue;
        }
#endif
        for (int tx = columnFirst; tx < columnEnd; ++tx) {
            const Sample& column = columns[std::size_t(tx - columnFirst)];
            const std::int32_t* weights = products.data() + std::size_t(column.phase) * block;
            out[tx] = boxPixel(source.pixels + std::ptrdiff_t(row.first) * source.strideWords + column.first, row,
                               column, weights);
        }
    }
    return true;
}

}  // namespace

bool shrinkWithBox(const ShrinkSource& source, double scaleX, double scaleY, double offsetX, double offsetY,
                   const ShrinkTarget& target) {
    if (!boxShrinkTakes(scaleX, scaleY, offsetX, offsetY)) return false;
    return shrinkAtScale(source, scaleX, scaleY, offsetX, offsetY, target);
}

bool shrinkPictureWithBox(const ShrinkSource& source, double scaleX, double scaleY, const ShrinkTarget& target) {
    const auto reaches = [](double scale) { return scale >= 1.0 / 16 && scale <= 1.0; };
    if (!reaches(scaleX) || !reaches(scaleY)) return false;
    return shrinkAtScale(source, scaleX, scaleY, 0, 0, target);
}

}  // namespace zentra::paint
