#include "platform/zentra/paint/KeptBlending.h"

#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/SolidOver.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zentra::paint {
// Kept apart from the other painters' helpers, which a unity build puts beside them.
namespace blending {

using detail::PixelPart;

// An edge is kept as this many rows (or columns) past its corners, all alike: the stripe
// the drawing repeats along it.
constexpr int kStripe = 64;
// A sheet and an alert over it, at a scale or two.
constexpr std::size_t kKeptBlendings = 4;
// Larger reaches are drawn afresh: keeping them would first cost their whole size.
constexpr int kLargestSide = 8192;

struct ImageRelease {
    void operator()(pixman_image_t* image) const {
        if (image) pixman_image_unref(image);
    }
};
using Image = std::unique_ptr<pixman_image_t, ImageRelease>;

// How the reach's pixels along one axis map to kept ones: the first `corner` as they are,
// the middle repeating the stripe that follows them, the last `corner` as they are.
struct Axis {
    int size = 0;
    int corner = 0;  // 0: kept whole
    int kept() const { return corner > 0 ? 2 * corner + kStripe : size; }
    bool hasMiddle() const { return corner > 0; }
};

struct Kept {
    std::uint64_t key = 0;
    bool usable = false;  // false: the drawing was not the same along its edges
    Axis across, down;
    std::uint32_t veil = 0;    // the veil's own pixel
    std::uint32_t middle = 0;  // every pixel past the corners on both axes
    std::vector<std::uint32_t> pixels;
};

std::vector<Kept>& store() {
    static std::vector<Kept> kept;  // the most recently used last
    return kept;
}

const Kept* find(std::uint64_t key) {
    auto& kept = store();
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.key == key; });
    if (found == kept.end()) return nullptr;
    std::rotate(found, found + 1, kept.end());
    return &kept.back();
}

const Kept& add(Kept entry) {
    auto& kept = store();
    if (kept.size() >= kKeptBlendings) kept.erase(kept.begin());
    kept.push_back(std::move(entry));
    return kept.back();
}

// Where the target's pixels lie, where kept pixels may be blended over them.
std::optional<detail::PixelPlacement> blendablePlacement(cairo_t* cr) {
    if (!keepsDrawings() || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return std::nullopt;
    return detail::pixelPlacement(cr);
}

// Calls `piece(from, length, keptFrom, inMiddle)` for the pixels [lo, hi) of an axis in its
// first corner, its middle and its last corner: the middle in one piece, whose pixels are
// all as the kept one at keptFrom.
template <class Piece>
void forPieces(const Axis& axis, int lo, int hi, Piece&& piece) {
    const auto run = [&](int from, int to, int keptFrom, bool inMiddle) {
        const int a = std::max(from, lo), b = std::min(to, hi);
        if (b > a) piece(a, b - a, inMiddle ? keptFrom : keptFrom + (a - from), inMiddle);
    };
    if (!axis.hasMiddle()) return run(0, axis.size, 0, false);
    const int c = axis.corner, end = axis.size - c;
    run(0, c, 0, false);
    run(c, end, c, true);
    run(end, axis.size, c + kStripe, false);
}

// Rows or columns of one colour along an edge, told apart by what blending them takes.
enum class RunKind { opaque, clear, blended };

// Calls `run(from, count, kind, pixel)` for each run of [0, count) of one kind (opaque runs
// also of one pixel), given each one's pixel.
template <class PixelAt, class Run>
void forRuns(PixelAt&& pixelAt, int count, Run&& run) {
    const auto kindOf = [](std::uint32_t p) {
        return (p >> 24) == 0xff ? RunKind::opaque : p == 0 ? RunKind::clear : RunKind::blended;
    };
    int from = 0;
    while (from < count) {
        const std::uint32_t pixel = pixelAt(from);
        const RunKind kind = kindOf(pixel);
        int to = from + 1;
        while (to < count) {
            const std::uint32_t next = pixelAt(to);
            if (kindOf(next) != kind || (kind == RunKind::opaque && next != pixel)) break;
            ++to;
        }
        run(from, to - from, kind, pixel);
        from = to;
    }
}

// Whether the drawing is the same along its edges past the corners: every row past them
// across, every column past them down.
bool repeatsAlongEdges(const std::vector<std::uint32_t>& pixels, const Axis& across, const Axis& down) {
    const int width = across.size, height = down.size;
    if (across.hasMiddle()) {
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = pixels.data() + std::size_t(y) * width;
            if (!std::all_of(row + across.corner, row + width - across.corner,
                             [&](std::uint32_t p) { return p == row[across.corner]; }))
                return false;
        }
    }
    if (down.hasMiddle()) {
        const std::uint32_t* model = pixels.data() + std::size_t(down.corner) * width;
        for (int y = down.corner + 1; y < height - down.corner; ++y) {
            if (std::memcmp(pixels.data() + std::size_t(y) * width, model, std::size_t(width) * 4) != 0) return false;
        }
    }
    return true;
}

// The drawing on the veil, made once at the target's transform and place inside its
// pixels, on a surface the size of the reach's pixels.
Kept make(cairo_t* cr, const detail::PixelPlacement& placement, std::uint64_t key, const Color& veil, int left, int top,
          Axis across, Axis down, const std::function<void(cairo_t*)>& draw) {
    Kept kept;
    kept.key = key;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, across.size, down.size);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return kept;
    }
    cairo_t* c = detail::contextLike(cr, placement, surface, left, top);
    cairo_save(c);
    cairo_identity_matrix(c);
    setSource(c, veil);
    cairo_paint(c);
    cairo_restore(c);
    cairo_surface_flush(surface);
    kept.veil = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    draw(c);
    cairo_destroy(c);
    cairo_surface_flush(surface);

    const int width = across.size, height = down.size;
    std::vector<std::uint32_t> whole(std::size_t(width) * height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(whole.data() + std::size_t(y) * width, data + std::ptrdiff_t(y) * stride, std::size_t(width) * 4);
    cairo_surface_destroy(surface);
    if (!repeatsAlongEdges(whole, across, down)) return kept;

    kept.usable = true;
    kept.across = across;
    kept.down = down;
    const int keptWidth = across.kept(), keptHeight = down.kept();
    kept.pixels.resize(std::size_t(keptWidth) * keptHeight);
    for (int ky = 0; ky < keptHeight; ++ky) {
        const int y = ky < keptHeight - down.corner ? ky : ky + (height - keptHeight);
        const std::uint32_t* from = whole.data() + std::size_t(y) * width;
        std::uint32_t* to = kept.pixels.data() + std::size_t(ky) * keptWidth;
        if (!across.hasMiddle()) {
            std::memcpy(to, from, std::size_t(width) * 4);
        } else {
            std::memcpy(to, from, std::size_t(keptWidth - across.corner) * 4);
            std::memcpy(to + keptWidth - across.corner, from + width - across.corner, std::size_t(across.corner) * 4);
        }
    }
    if (across.hasMiddle() && down.hasMiddle())
        kept.middle = whole[std::size_t(down.corner) * width + std::size_t(across.corner)];
    return kept;
}

pixman_image_t* solid(std::uint32_t pixel) {
    const auto wide = [&](int shift) { return std::uint16_t(((pixel >> shift) & 0xff) * 0x101); };
    const pixman_color_t colour{wide(16), wide(8), wide(0), wide(24)};
    return pixman_image_create_solid_fill(&colour);
}

// Blends `pixel` over the target's pixels [x0, x1) x [y0, y1), copying it where opaque.
void blendSolid(pixman_image_t* target, std::uint32_t pixel, pixman_image_t* image, int x0, int y0, int x1, int y1) {
    if (x1 <= x0 || y1 <= y0 || pixel == 0) return;
    if ((pixel >> 24) == 0xff) {
        fillSolid(pixman_image_get_data(target), pixman_image_get_stride(target) / 4, x0, y0, x1, y1, pixel);
        return;
    }
    // The veil covers most of the window at every whole paint under a sheet: blended here
    // eight pixels at a time, the same pixels as Pixman's OVER gives.
    if (pixman_image_get_format(target) == PIXMAN_a8r8g8b8) {
        blendSolidOver(pixman_image_get_data(target), pixman_image_get_stride(target) / 4, x0, y0, x1, y1, pixel);
        return;
    }
    pixman_image_composite32(PIXMAN_OP_OVER, image, nullptr, target, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
}

// Target pixel rows [first, second), ascending and apart.
using Rows = std::vector<std::pair<int, int>>;

// Blends the veil over [x0, x1) x [y0, y1) but on the rows of `veiled`, which have it.
void blendVeil(pixman_image_t* target, std::uint32_t veil, pixman_image_t* veilImage, const Rows& veiled, int x0,
               int y0, int x1, int y1) {
    int from = y0;
    for (const auto& [top, bottom] : veiled) {
        if (bottom <= from) continue;
        if (top >= y1) break;
        blendSolid(target, veil, veilImage, x0, from, x1, std::min(top, y1));
        from = std::max(from, bottom);
    }
    blendSolid(target, veil, veilImage, x0, from, x1, y1);
}

// One visible part of the window: the veil outside the reach (but on the rows of `veiled`),
// the kept pixels inside.
void blendPart(pixman_image_t* target, const Kept& kept, pixman_image_t* keptImage, pixman_image_t* veilImage,
               pixman_image_t* middleImage, const PixelPart& reach, const PixelPart& part, const Rows& veiled) {
    const int top = std::min(std::max(part.y0, reach.y0), part.y1);
    const int bottom = std::max(std::min(part.y1, reach.y1), top);
    blendVeil(target, kept.veil, veilImage, veiled, part.x0, part.y0, part.x1, top);
    blendVeil(target, kept.veil, veilImage, veiled, part.x0, bottom, part.x1, part.y1);
    blendVeil(target, kept.veil, veilImage, veiled, part.x0, top, std::min(part.x1, reach.x0), bottom);
    blendVeil(target, kept.veil, veilImage, veiled, std::max(part.x0, reach.x1), top, part.x1, bottom);

    // Inside the reach, counted from its top left.
    const int lo = std::max(part.x0, reach.x0) - reach.x0, hi = std::min(part.x1, reach.x1) - reach.x0;
    const int loY = top - reach.y0, hiY = bottom - reach.y0;
    if (hi <= lo || hiY <= loY) return;
    const int keptWidth = kept.across.kept();
    const auto composite = [&](int keptX, int keptY, int x, int y, int width, int height) {
        pixman_image_composite32(PIXMAN_OP_OVER, keptImage, nullptr, target, keptX, keptY, 0, 0, reach.x0 + x,
                                 reach.y0 + y, width, height);
    };
    std::uint32_t* const pixels = pixman_image_get_data(target);
    const int strideWords = pixman_image_get_stride(target) / 4;
    const auto fill = [&](std::uint32_t pixel, int x, int y, int width, int height) {
        fillSolid(pixels, strideWords, reach.x0 + x, reach.y0 + y, reach.x0 + x + width, reach.y0 + y + height, pixel);
    };
    forPieces(kept.down, loY, hiY, [&](int y, int height, int keptY, bool middleY) {
        forPieces(kept.across, lo, hi, [&](int x, int width, int keptX, bool middleX) {
            if (middleX && middleY) return;  // one colour, blended below
            if (middleX) {
                // Each row one colour along the edge: opaque rows are filled, translucent
                // ones blended as one colour, clear ones left.
                forRuns([&](int k) { return kept.pixels[std::size_t(keptY + k) * keptWidth + keptX]; }, height,
                        [&](int k, int count, RunKind kind, std::uint32_t pixel) {
                            if (kind == RunKind::opaque) fill(pixel, x, y + k, width, count);
                            if (kind != RunKind::blended) return;
                            for (int r = k; r < k + count; ++r) {
                                blendSolidOver(pixels, strideWords, reach.x0 + x, reach.y0 + y + r,
                                               reach.x0 + x + width, reach.y0 + y + r + 1,
                                               kept.pixels[std::size_t(keptY + r) * keptWidth + keptX]);
                            }
                        });
            } else if (middleY) {
                // Each column one colour down the edge: every row as the kept one.
                const std::uint32_t* from = kept.pixels.data() + std::size_t(keptY) * keptWidth + keptX;
                forRuns([&](int k) { return from[k]; }, width,
                        [&](int k, int count, RunKind kind, std::uint32_t pixel) {
                            if (kind == RunKind::opaque) fill(pixel, x + k, y, count, height);
                            if (kind != RunKind::blended) return;
                            for (int r = y; r < y + height; ++r) {
                                blendPixelsOver(pixels + std::ptrdiff_t(reach.y0 + r) * strideWords + reach.x0 + x + k,
                                                from + k, count);
                            }
                        });
            } else {
                composite(keptX, keptY, x, y, width, height);
            }
        });
    });
    if (kept.across.hasMiddle() && kept.down.hasMiddle()) {
        const int c = kept.across.corner, d = kept.down.corner;
        blendSolid(target, kept.middle, middleImage, reach.x0 + std::max(lo, c), reach.y0 + std::max(loY, d),
                   reach.x0 + std::min(hi, kept.across.size - c), reach.y0 + std::min(hiY, kept.down.size - d));
    }
}

// A backdrop ready to be blended over the target: where it lies and its kept pixels.
struct Backdrop {
    enum class State {
        cannot,   // the pixels cannot be kept or copied: drawn afresh
        nothing,  // no pixel of it on the target
        ready,
    } state = State::cannot;
    cairo_surface_t* target = nullptr;
    PixelPart windowPixels, reachPixels;
    std::vector<PixelPart> parts;  // the visible parts of the window
    const Kept* kept = nullptr;
};

// Finds or makes the kept pixels of a backdrop (see drawKeptBackdrop).
Backdrop prepare(cairo_t* cr, const Rect& window, const Color& veil, const Rect& reach, Size corner, std::uint64_t key,
                 const std::function<void(cairo_t*)>& draw) {
    Backdrop backdrop;
    const auto placement = blendablePlacement(cr);
    if (!placement) return backdrop;
    backdrop.target = placement->target;
    const cairo_matrix_t& m = placement->matrix;
    const auto pixelX = [&](double x) { return placement->x(x); };
    const auto pixelY = [&](double y) { return placement->y(y); };

    // The window, on whole pixels.
    const double wx0 = pixelX(window.x), wy0 = pixelY(window.y);
    const double wx1 = pixelX(window.maxX()), wy1 = pixelY(window.maxY());
    const auto whole = [](double v) { return std::isfinite(v) && std::abs(v - std::round(v)) <= 1e-6; };
    if (!whole(wx0) || !whole(wy0) || !whole(wx1) || !whole(wy1)) return backdrop;
    const PixelPart windowPixels{int(std::lround(wx0)), int(std::lround(wy0)), int(std::lround(wx1)),
                                 int(std::lround(wy1))};

    // The reach's pixels, with one to spare around its antialiased edge.
    const double x0 = pixelX(reach.x), y0 = pixelY(reach.y), x1 = pixelX(reach.maxX()), y1 = pixelY(reach.maxY());
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return backdrop;
    const PixelPart reachPixels{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1,
                                int(std::ceil(y1)) + 1};
    if (reachPixels.x0 < windowPixels.x0 || reachPixels.y0 < windowPixels.y0 || reachPixels.x1 > windowPixels.x1 ||
        reachPixels.y1 > windowPixels.y1) {
        return backdrop;
    }
    Axis across{reachPixels.x1 - reachPixels.x0, int(std::ceil(corner.width * m.xx * placement->scaleX)) + 3};
    Axis down{reachPixels.y1 - reachPixels.y0, int(std::ceil(corner.height * m.yy * placement->scaleY)) + 3};
    if (across.size > kLargestSide || down.size > kLargestSide) return backdrop;
    if (across.size < across.kept() + 1) across.corner = 0;
    if (down.size < down.kept() + 1) down.corner = 0;

    // Only the part of the window on the target counts.
    const int targetWidth = cairo_image_surface_get_width(backdrop.target),
              targetHeight = cairo_image_surface_get_height(backdrop.target);
    const PixelPart onTarget{std::max(windowPixels.x0, 0), std::max(windowPixels.y0, 0),
                             std::min(windowPixels.x1, targetWidth), std::min(windowPixels.y1, targetHeight)};
    if (onTarget.x1 <= onTarget.x0 || onTarget.y1 <= onTarget.y0) {
        backdrop.state = Backdrop::State::nothing;
        return backdrop;
    }
    auto parts = detail::visiblePixels(cr, onTarget);
    if (!parts) return backdrop;

    KeptKey full;
    full.word(key).number(x0 - reachPixels.x0).number(y0 - reachPixels.y0).number(x1 - x0).number(y1 - y0);
    full.number(m.xx * placement->scaleX)
        .number(m.yy * placement->scaleY)
        .word(std::uint64_t(across.corner))
        .word(std::uint64_t(down.corner));
    full.number(veil.red).number(veil.green).number(veil.blue).number(veil.alpha);
    full.number(cairo_get_tolerance(cr)).word(std::uint64_t(cairo_get_antialias(cr)));
    const Kept* kept = find(full.value());
    if (!kept)
        kept = &add(make(cr, *placement, full.value(), veil, reachPixels.x0, reachPixels.y0, across, down, draw));
    if (!kept->usable) return backdrop;
    backdrop.state = parts->empty() ? Backdrop::State::nothing : Backdrop::State::ready;
    backdrop.windowPixels = windowPixels;
    backdrop.reachPixels = reachPixels;
    backdrop.parts = std::move(*parts);
    backdrop.kept = kept;
    return backdrop;
}

// The rows a ground was cleared with the veil on, outside the reach, for the backdrop that
// follows it on the same target with the same kept pixels.
struct VeiledGround {
    cairo_surface_t* target = nullptr;
    std::uint64_t key = 0;
    PixelPart reachPixels;
    Rows rows;
};

VeiledGround& veiledGround() {
    static VeiledGround ground;
    return ground;
}

// The ARGB32 pixel Cairo sets when it paints `colour` as the source.
std::uint32_t pixelOf(const Color& colour) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* c = cairo_create(surface);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    setSource(c, colour);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_flush(surface);
    const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
    return pixel;
}

// Calls `band(from, to)` for the runs of [lo, hi) between the sorted cuts.
template <class Band>
void forBands(int lo, int hi, std::vector<int> cuts, Band&& band) {
    cuts.push_back(lo), cuts.push_back(hi);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        if (cuts[i] >= lo && cuts[i + 1] <= hi) band(cuts[i], cuts[i + 1]);
    }
}

bool inside(int v, int lo, int hi) { return v >= lo && v < hi; }

}  // namespace blending

bool drawKeptBackdrop(cairo_t* cr, const Rect& window, const Color& veil, const Rect& reach, Size corner,
                      std::uint64_t key, const std::function<void(cairo_t*)>& draw) {
    using namespace blending;
    const Backdrop backdrop = prepare(cr, window, veil, reach, corner, key, draw);
    if (backdrop.state == Backdrop::State::cannot) return false;
    if (backdrop.state == Backdrop::State::nothing) return true;
    cairo_surface_t* target = backdrop.target;
    const Kept* kept = backdrop.kept;
    VeiledGround& ground = veiledGround();
    // The rows the ground was cleared with the veil on, for this backdrop once.
    Rows veiled;
    if (ground.target == target && ground.key == kept->key && ground.reachPixels.x0 == backdrop.reachPixels.x0 &&
        ground.reachPixels.y0 == backdrop.reachPixels.y0) {
        veiled = std::move(ground.rows);
    }
    endVeiledGround();

    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    if (!data) return false;
    Image targetImage(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
        reinterpret_cast<std::uint32_t*>(data), cairo_image_surface_get_stride(target)));
    const int keptWidth = kept->across.kept(), keptHeight = kept->down.kept();
    Image keptImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, keptWidth, keptHeight,
                                             const_cast<std::uint32_t*>(kept->pixels.data()), keptWidth * 4));
    Image veilImage(solid(kept->veil));
    Image middleImage(solid(kept->middle));
    if (!targetImage || !keptImage || !veilImage || !middleImage) return false;
    for (const PixelPart& part : backdrop.parts) {
        blendPart(targetImage.get(), *kept, keptImage.get(), veilImage.get(), middleImage.get(), backdrop.reachPixels,
                  part, veiled);
    }
    cairo_surface_mark_dirty(target);
    return true;
}

bool clearUnderKeptBackdrop(cairo_t* cr, const Color& ground, const std::optional<detail::PixelPart>& unseen,
                            const std::vector<std::pair<int, int>>& quietRows, const Rect& window, const Color& veil,
                            const Rect& reach, Size corner, std::uint64_t key,
                            const std::function<void(cairo_t*)>& draw) {
    using namespace blending;
    endVeiledGround();
    const Backdrop backdrop = prepare(cr, window, veil, reach, corner, key, draw);
    if (backdrop.state == Backdrop::State::cannot) return false;
    cairo_surface_t* target = backdrop.target;
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const auto parts = detail::visiblePixels(cr, {0, 0, width, height});
    if (!parts) return false;
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    if (!data) return false;
    auto* pixels = reinterpret_cast<std::uint32_t*>(data);
    const int strideWords = cairo_image_surface_get_stride(target) / 4;

    const std::uint32_t plain = pixelOf(ground);
    std::uint32_t veiled = plain;
    Rows rows;
    if (backdrop.state == Backdrop::State::ready) {
        blendSolidOver(&veiled, 1, 0, 0, 1, 1, backdrop.kept->veil);
        // The quiet rows in the window, where the backdrop blends the veil outside its reach.
        const PixelPart& w = backdrop.windowPixels;
        for (const auto& [top, bottom] : quietRows) {
            const int from = std::max(top, w.y0), to = std::min(bottom, w.y1);
            if (to > from) rows.emplace_back(from, to);
        }
    }
    const PixelPart& w = backdrop.windowPixels;
    const PixelPart& r = backdrop.reachPixels;
    const PixelPart away = unseen.value_or(PixelPart{});
    std::vector<int> rowCuts{w.y0, w.y1, r.y0, r.y1, away.y0, away.y1};
    for (const auto& [top, bottom] : rows) rowCuts.push_back(top), rowCuts.push_back(bottom);
    const std::vector<int> columnCuts{w.x0, w.x1, r.x0, r.x1, away.x0, away.x1};
    for (const PixelPart& part : *parts) {
        forBands(part.y0, part.y1, rowCuts, [&](int top, int bottom) {
            const bool quiet =
                std::any_of(rows.begin(), rows.end(), [&](const auto& q) { return inside(top, q.first, q.second); });
            forBands(part.x0, part.x1, columnCuts, [&](int left, int right) {
                if (inside(top, away.y0, away.y1) && inside(left, away.x0, away.x1)) return;
                const bool veils =
                    quiet && inside(left, w.x0, w.x1) && !(inside(top, r.y0, r.y1) && inside(left, r.x0, r.x1));
                fillSolid(pixels, strideWords, left, top, right, bottom, veils ? veiled : plain);
            });
        });
    }
    cairo_surface_mark_dirty(target);
    if (!rows.empty()) veiledGround() = {target, backdrop.kept->key, backdrop.reachPixels, std::move(rows)};
    return true;
}

void endVeiledGround() { blending::veiledGround() = {}; }

namespace blending {

// Blends kept: a few pages of masked views, the least recently used going first past it.
constexpr std::size_t kBlendBudgetPixels = std::size_t(1) << 19;  // 2 MiB
constexpr std::size_t kLargestBlendPixels = kBlendBudgetPixels / 4;

// A run of one row of kept pixels that blending treats alike: opaque pixels replace what
// lies below, translucent ones are blended with it; clear ones, left out, change nothing.
// Only the runs' pixels are kept, one after another: the first at `at`.
struct Span {
    int from = 0, to = 0;
    std::uint32_t at = 0;
    bool opaque = false;
};

struct KeptBlend {
    std::uint64_t key = 0;
    std::uint64_t owner = 0;
    int reachLeft = 0, reachTop = 0;      // where the reach's pixels start on the target
    int reachWidth = 0, reachHeight = 0;  // the reach's pixels
    // The part of the reach the drawing changes, from its top left; its pixels that are
    // not clear, run by run (an outline keeps its line only).
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::weak_ptr<const Bitmap>> bitmaps;
    std::vector<std::uint32_t> pixels;
    std::vector<Span> spans;
    std::vector<std::size_t> rowSpans;  // the spans of row y: [rowSpans[y], rowSpans[y + 1])
    std::uint64_t frame = 0;            // the frame it was last used in
    bool current() const {
        return std::none_of(bitmaps.begin(), bitmaps.end(), [](const auto& b) { return b.expired(); });
    }
};

struct BlendStore {
    bool oneFrame = false;  // blends made now are blended and let go, not kept
    std::uint64_t copied = 0;
    std::uint64_t frame = 0;
    std::size_t pixels = 0;
    std::list<KeptBlend> kept;  // most recently used first
    std::unordered_map<std::uint64_t, std::list<KeptBlend>::iterator> index;

    void erase(std::list<KeptBlend>::iterator it) {
        pixels -= it->pixels.size();
        index.erase(it->key);
        kept.erase(it);
    }
    const KeptBlend* find(std::uint64_t key) {
        auto found = index.find(key);
        if (found == index.end()) return nullptr;
        if (!found->second->current()) {
            erase(found->second);
            return nullptr;
        }
        kept.splice(kept.begin(), kept, found->second);
        kept.front().frame = frame;
        return &kept.front();
    }
    const KeptBlend& add(KeptBlend entry) {
        if (auto found = index.find(entry.key); found != index.end()) erase(found->second);
        // What its owner drew elsewhere is of no more use: a moved view leaves its earlier
        // places behind (a dragged tile would otherwise fill the budget with them).
        if (entry.owner != 0) {
            for (auto it = kept.begin(); it != kept.end();) {
                const auto next = std::next(it);
                if (it->owner == entry.owner && (it->reachLeft != entry.reachLeft || it->reachTop != entry.reachTop))
                    erase(it);
                it = next;
            }
        }
        entry.frame = frame;
        pixels += entry.pixels.size();
        kept.push_front(std::move(entry));
        index[kept.front().key] = kept.begin();
        while (pixels > kBlendBudgetPixels && kept.size() > 1) erase(std::prev(kept.end()));
        return kept.front();
    }
};

// Keeps the runs of the rows `row(0)` .. `row(kept.height - 1)` (from the kept part's left)
// that are not clear, and their pixels.
template <class Row>
void keepSpans(KeptBlend& kept, Row&& row) {
    kept.rowSpans.assign(std::size_t(kept.height) + 1, 0);
    std::size_t count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass counts the pixels, so that the second fills storage made once.
        if (pass == 1) kept.pixels.reserve(count);
        for (int y = 0; y < kept.height; ++y) {
            const std::uint32_t* pixels = row(y);
            int x = 0;
            while (x < kept.width) {
                if (pixels[x] == 0) {
                    ++x;
                    continue;
                }
                const bool opaque = (pixels[x] >> 24) == 0xff;
                const int from = x;
                while (x < kept.width && pixels[x] != 0 && ((pixels[x] >> 24) == 0xff) == opaque) ++x;
                if (pass == 0) {
                    count += std::size_t(x - from);
                    continue;
                }
                kept.spans.push_back({from, x, std::uint32_t(kept.pixels.size()), opaque});
                kept.pixels.insert(kept.pixels.end(), pixels + from, pixels + x);
            }
            if (pass == 1) kept.rowSpans[std::size_t(y) + 1] = kept.spans.size();
        }
    }
}

BlendStore& blendStore() {
    static BlendStore s;
    return s;
}

}  // namespace blending

bool drawKeptBlend(cairo_t* cr, const Rect& reach, std::uint64_t key, std::uint64_t owner,
                   const std::vector<std::shared_ptr<const Bitmap>>& bitmaps,
                   const std::function<void(cairo_t*)>& draw) {
    using namespace blending;
    const auto placement = blendablePlacement(cr);
    if (!placement) return false;
    cairo_surface_t* target = placement->target;
    const cairo_matrix_t& m = placement->matrix;
    const double scaleX = placement->scaleX, scaleY = placement->scaleY;
    const double offsetX = placement->offsetX, offsetY = placement->offsetY;
    // The kept pixels hold for any target whose pixels lie alike: offsets of whole pixels.
    if (offsetX != std::round(offsetX) || offsetY != std::round(offsetY)) return false;
    const double x0 = placement->x(reach.x), y0 = placement->y(reach.y);
    const double x1 = placement->x(reach.maxX()), y1 = placement->y(reach.maxY());
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    const int left = int(std::floor(x0)), top = int(std::floor(y0));
    const int width = int(std::ceil(x1)) - left, height = int(std::ceil(y1)) - top;
    if (width <= 0 || height <= 0 || std::size_t(width) * std::size_t(height) > kLargestBlendPixels) return false;
    const int targetWidth = cairo_image_surface_get_width(target),
              targetHeight = cairo_image_surface_get_height(target);
    const PixelPart onTarget{std::max(left, 0), std::max(top, 0), std::min(left + width, targetWidth),
                             std::min(top + height, targetHeight)};
    if (onTarget.x1 <= onTarget.x0 || onTarget.y1 <= onTarget.y0) return true;
    const auto parts = detail::visiblePixels(cr, onTarget);
    if (!parts) return false;
    if (parts->empty()) return true;

    KeptKey full;
    full.word(key).number(reach.x).number(reach.y).number(reach.width).number(reach.height);
    full.number(m.xx).number(m.yy).number(m.x0).number(m.y0).number(scaleX).number(scaleY);
    full.number(cairo_get_tolerance(cr)).word(std::uint64_t(cairo_get_antialias(cr)));
    BlendStore& s = blendStore();
    const KeptBlend* kept = s.find(full.value());
    if (kept && (kept->reachWidth != width || kept->reachHeight != height)) kept = nullptr;
    KeptBlend once;
    if (!kept) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return false;
        }
        // Cairo draws on a surface it knows is clear by other means than over the target
        // (rounding its blends apart by a bit): marked as drawn on, it blends the same.
        cairo_surface_mark_dirty(surface);
        cairo_t* c = detail::contextLike(cr, *placement, surface, left, top);
        draw(c);
        cairo_destroy(c);
        cairo_surface_flush(surface);
        KeptBlend entry;
        entry.key = full.value();
        entry.owner = owner;
        entry.reachLeft = left;
        entry.reachTop = top;
        entry.reachWidth = width;
        entry.reachHeight = height;
        entry.bitmaps.assign(bitmaps.begin(), bitmaps.end());
        // Only the part the drawing changed is kept (the reach has room to spare around it).
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const auto row = [&](int y) {
            return reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        };
        int x0 = width, y0 = height, x1 = 0, y1 = 0;
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* r = row(y);
            const auto first = std::find_if(r, r + width, [](std::uint32_t p) { return p != 0; });
            if (first == r + width) continue;
            const auto last = std::find_if(std::make_reverse_iterator(r + width), std::make_reverse_iterator(first),
                                           [](std::uint32_t p) { return p != 0; });
            x0 = std::min(x0, int(first - r)), x1 = std::max(x1, int(last.base() - r));
            y0 = std::min(y0, y), y1 = y + 1;
        }
        if (x1 > x0 && y1 > y0) {
            entry.x = x0, entry.y = y0, entry.width = x1 - x0, entry.height = y1 - y0;
            keepSpans(entry, [&](int y) { return row(y0 + y) + x0; });
        } else {
            entry.rowSpans.assign(1, 0);
        }
        cairo_surface_destroy(surface);
        if (s.oneFrame) {
            once = std::move(entry);
            kept = &once;
        } else {
            kept = &s.add(std::move(entry));
        }
    } else {
        ++s.copied;
    }

    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    if (!data) return false;
    // Row by row, run by run: opaque runs copied, translucent ones blended, clear ones
    // skipped (a masked view is mostly opaque, an outline mostly clear).
    const int stride = cairo_image_surface_get_stride(target);
    const int keptLeft = left + kept->x, keptTop = top + kept->y;
    for (const PixelPart& part : *parts) {
        const int rowFrom = std::max(part.y0, keptTop), rowTo = std::min(part.y1, keptTop + kept->height);
        for (int y = rowFrom; y < rowTo; ++y) {
            const std::size_t row = std::size_t(y - keptTop);
            auto* to = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride) + keptLeft;
            for (std::size_t i = kept->rowSpans[row]; i < kept->rowSpans[row + 1]; ++i) {
                const Span& span = kept->spans[i];
                const int x0 = std::max(span.from, part.x0 - keptLeft), x1 = std::min(span.to, part.x1 - keptLeft);
                if (x1 <= x0) continue;
                const std::uint32_t* run = kept->pixels.data() + span.at;
                if (span.opaque) {
                    std::memcpy(to + x0, run + (x0 - span.from), std::size_t(x1 - x0) * 4);
                } else {
                    blendPixelsOver(to + x0, run + (x0 - span.from), x1 - x0);
                }
            }
        }
    }
    cairo_surface_mark_dirty(target);
    return true;
}

std::uint64_t keptBlendsCopied() { return blending::blendStore().copied; }

void startKeptFrame() { ++blending::blendStore().frame; }
std::uint64_t keptFrame() { return blending::blendStore().frame; }

void forgetKeptBlendsUsedIn(std::uint64_t from, std::uint64_t to) {
    // Smaller blends (outlines keep their line only) cost little to keep and would cost a
    // drawing each at the sheet's next showing.
    constexpr std::size_t kWorthForgetting = 4096;  // pixels: 16 KiB
    auto& blends = blending::blendStore();
    for (auto it = blends.kept.begin(); it != blends.kept.end();) {
        const auto next = std::next(it);
        if (it->frame >= from && it->frame < to && it->pixels.size() >= kWorthForgetting) blends.erase(it);
        it = next;
    }
}

std::size_t keptBlendPixels() { return blending::blendStore().pixels; }

void startOneFrameBlends() { blending::blendStore().oneFrame = true; }
void endOneFrameBlends() { blending::blendStore().oneFrame = false; }

}  // namespace zentra::paint
