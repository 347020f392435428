#include "platform/zentra/paint/KeptDrawing.h"

#include "platform/zentra/core/Mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zentra::paint {
namespace {

struct Kept {
    std::uint64_t key = 0;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool oneFrame = false;  // made in a frame painted once: goes at its end, or sooner
};

// The chrome and text of a few pages; the least recently used go first past the budget.
constexpr std::size_t kBudgetPixels = std::size_t(1) << 20;  // 4 MiB
// A drawing kept whole may be as wide as a window at scale 2 (a paragraph across a sheet)
// but no larger than a quarter of the budget.
constexpr int kLargestSide = 2048;
constexpr std::size_t kLargestPixels = kBudgetPixels / 4;
// Boxes are kept as their corners and middle, so larger ones are drawn once to keep them.
constexpr int kLargestBoxSide = 4096;
// In a frame painted once, drawings made there are kept only while they are among the most
// recently used up to this many pixels: enough for a control or a label drawn again a few
// views further on, which is where such a frame meets one again.
constexpr std::size_t kOneFramePixels = std::size_t(1) << 13;  // 32 KiB

struct Store {
    bool keeps = true;
    bool oneFrame = false;
    int shapedClips = 0;
    std::uint64_t copied = 0;
    std::size_t pixels = 0;
    std::size_t oneFramePixels = 0;  // of the drawings made in a frame painted once
    std::list<Kept> kept;            // most recently used first
    std::unordered_map<std::uint64_t, std::list<Kept>::iterator> index;
    std::vector<std::uint32_t> plainRow;  // the ground last compared with, a row of it
    cairo_surface_t* unseenTarget = nullptr;
    detail::PixelPart unseen;

    void clear() {
        kept.clear();
        index.clear();
        pixels = 0;
        oneFramePixels = 0;
    }
    void erase(std::list<Kept>::iterator it) {
        pixels -= it->pixels.size();
        if (it->oneFrame) oneFramePixels -= it->pixels.size();
        index.erase(it->key);
        kept.erase(it);
    }
    const Kept* find(std::uint64_t key) {
        auto found = index.find(key);
        if (found == index.end()) return nullptr;
        kept.splice(kept.begin(), kept, found->second);
        return &kept.front();
    }
    const Kept& add(Kept entry) {
        if (auto found = index.find(entry.key); found != index.end()) erase(found->second);
        entry.oneFrame = oneFrame;
        pixels += entry.pixels.size();
        if (entry.oneFrame) oneFramePixels += entry.pixels.size();
        kept.push_front(std::move(entry));
        index[kept.front().key] = kept.begin();
        while (pixels > kBudgetPixels && kept.size() > 1) erase(std::prev(kept.end()));
        // Those of a frame painted once, the least recently used first, but the new one.
        for (auto it = std::prev(kept.end()); oneFramePixels > kOneFramePixels && it != kept.begin();) {
            const auto before = std::prev(it);
            if (it->oneFrame) erase(it);
            it = before;
        }
        return kept.front();
    }
};

Store& store() {
    static Store s;
    return s;
}

std::uint64_t bitsOf(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

using detail::PixelPart;

std::optional<std::vector<PixelPart>> visibleParts(cairo_t* cr, bool shaped, double scaleX, double scaleY,
                                                   double offsetX, double offsetY, const cairo_matrix_t& m, int left,
                                                   int top, int right, int bottom) {
    const PixelPart whole{left, top, right, bottom};
    constexpr double kSlack = 1e-6;
    // A clip rectangle in user space, in target pixels.
    struct Span {
        double x0, y0, x1, y1;
    };
    auto inPixels = [&](double ux0, double uy0, double ux1, double uy1) {
        return Span{(ux0 * m.xx + m.x0) * scaleX + offsetX, (uy0 * m.yy + m.y0) * scaleY + offsetY,
                    (ux1 * m.xx + m.x0) * scaleX + offsetX, (uy1 * m.yy + m.y0) * scaleY + offsetY};
    };
    auto holdsAll = [&](const Span& r) {
        return r.x0 <= left + kSlack && r.y0 <= top + kSlack && r.x1 >= right - kSlack && r.y1 >= bottom - kSlack;
    };
    auto onWholePixel = [&](double v) { return std::abs(v - std::round(v)) <= kSlack; };
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    std::optional<std::vector<PixelPart>> parts;
    if (list->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE && !shaped) {
        // No clip, or rectangles off whole pixels: these only where they hold all the pixels.
        double ux0 = 0, uy0 = 0, ux1 = 0, uy1 = 0;
        cairo_clip_extents(cr, &ux0, &uy0, &ux1, &uy1);
        if (holdsAll(inPixels(ux0, uy0, ux1, uy1))) parts = std::vector<PixelPart>{whole};
    }
    if (list->status == CAIRO_STATUS_SUCCESS) {
        parts.emplace();
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& c = list->rectangles[i];
            const Span r = inPixels(c.x, c.y, c.x + c.width, c.y + c.height);
            if (holdsAll(r)) {
                parts = std::vector<PixelPart>{whole};
                break;
            }
            if (!(r.x1 > left) || !(r.x0 < right) || !(r.y1 > top) || !(r.y0 < bottom)) continue;
            // Only edges that cross the pixels matter.
            if ((r.x0 > left && !onWholePixel(r.x0)) || (r.x1 < right && !onWholePixel(r.x1)) ||
                (r.y0 > top && !onWholePixel(r.y0)) || (r.y1 < bottom && !onWholePixel(r.y1))) {
                parts.reset();
                break;
            }
            PixelPart part{std::max(left, int(std::lround(r.x0))), std::max(top, int(std::lround(r.y0))),
                           std::min(right, int(std::lround(r.x1))), std::min(bottom, int(std::lround(r.y1)))};
            if (part.x1 > part.x0 && part.y1 > part.y0) parts->push_back(part);
        }
    }
    cairo_rectangle_list_destroy(list);
    return parts;
}

}  // namespace

namespace detail {

std::optional<PixelPlacement> pixelPlacement(cairo_t* cr) {
    PixelPlacement placement;
    placement.target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(placement.target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(placement.target) != CAIRO_FORMAT_ARGB32) {
        return std::nullopt;
    }
    cairo_matrix_t& m = placement.matrix;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return std::nullopt;
    cairo_surface_get_device_scale(placement.target, &placement.scaleX, &placement.scaleY);
    cairo_surface_get_device_offset(placement.target, &placement.offsetX, &placement.offsetY);
    return placement;
}

cairo_t* contextLike(cairo_t* cr, const PixelPlacement& placement, cairo_surface_t* surface, int left, int top) {
    cairo_surface_set_device_scale(surface, placement.scaleX, placement.scaleY);
    cairo_surface_set_device_offset(surface, placement.offsetX - left, placement.offsetY - top);
    cairo_t* c = cairo_create(surface);
    cairo_set_matrix(c, &placement.matrix);
    cairo_set_operator(c, cairo_get_operator(cr));
    cairo_set_tolerance(c, cairo_get_tolerance(cr));
    cairo_set_antialias(c, cairo_get_antialias(cr));
    cairo_set_fill_rule(c, cairo_get_fill_rule(cr));
    cairo_set_line_cap(c, cairo_get_line_cap(cr));
    cairo_set_line_join(c, cairo_get_line_join(cr));
    cairo_set_miter_limit(c, cairo_get_miter_limit(cr));
    return c;
}

std::optional<std::vector<PixelPart>> visiblePixels(cairo_t* cr, const PixelPart& pixels) {
    const auto placement = pixelPlacement(cr);
    if (!placement) return std::nullopt;
    return visibleParts(cr, store().shapedClips > 0, placement->scaleX, placement->scaleY, placement->offsetX,
                        placement->offsetY, placement->matrix, pixels.x0, pixels.y0, pixels.x1, pixels.y1);
}

UnseenPixels::UnseenPixels(cairo_surface_t* target, const PixelPart& pixels) {
    store().unseenTarget = target;
    store().unseen = pixels;
}
UnseenPixels::~UnseenPixels() { store().unseenTarget = nullptr; }

}  // namespace detail

ShapedClip::ShapedClip(bool active) : _active(active) {
    if (_active) ++store().shapedClips;
}
ShapedClip::~ShapedClip() {
    if (_active) --store().shapedClips;
}

KeptKey& KeptKey::word(std::uint64_t v) {
    _h = mixIn(_h, v);
    return *this;
}

KeptKey& KeptKey::number(double v) { return word(bitsOf(v)); }

void setKeepsDrawings(bool keeps) {
    store().keeps = keeps;
    if (!keeps) store().clear();
}
bool keepsDrawings() { return store().keeps; }
std::uint64_t keptDrawingsCopied() { return store().copied; }
std::size_t keptDrawingPixels() { return store().pixels; }

void startOneFrameDrawings() { store().oneFrame = true; }

void endOneFrameDrawings() {
    Store& s = store();
    s.oneFrame = false;
    for (auto it = s.kept.begin(); it != s.kept.end();) {
        const auto next = std::next(it);
        if (it->oneFrame) s.erase(it);
        it = next;
    }
}

namespace {

// A kept drawing stored whole, or, for a box, as its corners and one middle row and column:
// `cornerX` x `cornerY` pixels at each corner, the rest repeated from the middle. A row is
// a box stored whole down its height (`cornerY` 0): its two ends and one middle column.
struct Layout {
    int cornerX = 0, cornerY = 0;  // 0: stored whole along that axis
};

// The stored row and column that fill target row `y` (or column) of a box `size` pixels
// long whose corners are `corner` long.
int storedIndex(int y, int size, int corner) {
    if (y < corner) return y;
    if (y >= size - corner) return y - (size - (2 * corner + 1));
    return corner;
}

// Sets `count` pixels from `to` to `pixel`, through the C library's wide-character fill,
// which fills whole vector registers at a time.
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "a wide character holds one pixel");
void fillPixels(std::uint32_t* to, std::size_t count, std::uint32_t pixel) {
    if (count == 0) return;
    std::wmemset(reinterpret_cast<wchar_t*>(to), static_cast<wchar_t>(pixel), count);
}

// Whether every one of `count` pixels from `p` is `pixel`: compared with a row of that
// pixel, made once per call and kept, by the C library's vectorised comparison.
bool allPixels(const std::uint32_t* p, std::size_t count, std::uint32_t pixel, std::vector<std::uint32_t>& plain) {
    if (plain.size() < count || (count > 0 && plain.front() != pixel)) {
        plain.resize(std::max(plain.size(), count));
        fillPixels(plain.data(), plain.size(), pixel);
    }
    return std::memcmp(p, plain.data(), count * sizeof(std::uint32_t)) == 0;
}

// `parts` less the pixels of `away`.
std::vector<PixelPart> without(const std::vector<PixelPart>& parts, const PixelPart& away) {
    std::vector<PixelPart> left;
    for (const PixelPart& p : parts) {
        if (away.x1 <= p.x0 || p.x1 <= away.x0 || away.y1 <= p.y0 || p.y1 <= away.y0) {
            left.push_back(p);
            continue;
        }
        const int top = std::max(p.y0, away.y0), bottom = std::min(p.y1, away.y1);
        const PixelPart pieces[] = {{p.x0, p.y0, p.x1, top},
                                    {p.x0, bottom, p.x1, p.y1},
                                    {p.x0, top, std::min(p.x1, away.x0), bottom},
                                    {std::max(p.x0, away.x1), top, p.x1, bottom}};
        for (const PixelPart& piece : pieces) {
            if (piece.x1 > piece.x0 && piece.y1 > piece.y0) left.push_back(piece);
        }
    }
    return left;
}

// Copies the part [x0, x1) x [y0, y1) of a kept drawing of `width` x `height` target
// pixels to `row(y) + x`, y and x counted from the drawing's top left.
void copyIn(const Kept& kept, const Layout& layout, int width, int height, const PixelPart& part,
            const std::function<std::uint32_t*(int)>& row) {
    const std::size_t across = std::size_t(part.x1 - part.x0);
    const auto storedRow = [&](int y) { return layout.cornerY > 0 ? storedIndex(y, height, layout.cornerY) : y; };
    if (layout.cornerX == 0) {
        for (int y = part.y0; y < part.y1; ++y)
            std::memcpy(row(y) + part.x0, kept.pixels.data() + std::size_t(storedRow(y)) * width + part.x0, across * 4);
        return;
    }
    // The left corner, the middle (one stored column repeated) and the right corner, each
    // where the part crosses it.
    const int cx = layout.cornerX;
    const int leftEnd = std::min(part.x1, cx);
    const int middleStart = std::max(part.x0, cx), middleEnd = std::min(part.x1, width - cx);
    const int rightStart = std::max(part.x0, width - cx);
    const int shift = width - (2 * cx + 1);  // from a target column of the right corner to its stored one
    for (int y = part.y0; y < part.y1; ++y) {
        const std::uint32_t* from = kept.pixels.data() + std::size_t(storedRow(y)) * kept.width;
        std::uint32_t* to = row(y);
        if (leftEnd > part.x0) std::memcpy(to + part.x0, from + part.x0, std::size_t(leftEnd - part.x0) * 4);
        if (middleEnd > middleStart) fillPixels(to + middleStart, std::size_t(middleEnd - middleStart), from[cx]);
        if (part.x1 > rightStart)
            std::memcpy(to + rightStart, from + rightStart - shift, std::size_t(part.x1 - rightStart) * 4);
    }
}

// A run of a drawing's pixels along one axis that is kept: `length` pixels from `from` in
// the drawing, stored from `to`.
struct KeptSpan {
    int from = 0, length = 0, to = 0;
};

// The runs kept of `size` pixels whose corners are `corner` long: the whole length, or the
// near corner with the middle pixel after it and the far corner.
std::vector<KeptSpan> keptSpans(int size, int corner) {
    if (corner == 0) return {{0, size, 0}};
    return {{0, corner + 1, 0}, {size - corner, corner, corner + 1}};
}

// Draws once on a surface of the target's `pixels`, on `ground`, at the same place within
// them, and keeps the result under `key` as `layout` says; null where it cannot. A box kept
// as corners and a middle along both sides is drawn only where it is kept (clipped to its
// corners, on whole pixels), so that its middle, thrown away, is neither filled nor drawn,
// and the pages a large box's surface would have there are never touched. A drawing kept
// as ends along one side only (a pop-up button's) is drawn whole: clipped, some of its
// pixels came out otherwise.
const Kept* drawAndKeep(cairo_t* cr, const detail::PixelPlacement& placement, const Layout& layout,
                        const PixelPart& pixels, std::uint32_t ground, std::uint64_t key,
                        const std::function<void(cairo_t*)>& draw) {
    const int width = pixels.x1 - pixels.x0, height = pixels.y1 - pixels.y0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const auto acrossSpans = keptSpans(width, layout.cornerX), downSpans = keptSpans(height, layout.cornerY);
    const bool cornersOnly = layout.cornerX > 0 && layout.cornerY > 0;
    const auto acrossDrawn = cornersOnly ? acrossSpans : keptSpans(width, 0);
    const auto downDrawn = cornersOnly ? downSpans : keptSpans(height, 0);
    unsigned char* own = cairo_image_surface_get_data(surface);
    const int ownStride = cairo_image_surface_get_stride(surface);
    for (const KeptSpan& down : downDrawn)
        for (int y = down.from; y < down.from + down.length; ++y)
            for (const KeptSpan& across : acrossDrawn)
                fillPixels(reinterpret_cast<std::uint32_t*>(own + std::ptrdiff_t(y) * ownStride) + across.from,
                           std::size_t(across.length), ground);
    cairo_surface_mark_dirty(surface);
    cairo_t* c = detail::contextLike(cr, placement, surface, pixels.x0, pixels.y0);
    if (cornersOnly) {
        // In the surface's own pixels (the device's scale and offset still apply).
        cairo_identity_matrix(c);
        cairo_new_path(c);
        const double scaleX = placement.scaleX, scaleY = placement.scaleY;
        for (const KeptSpan& down : downDrawn)
            for (const KeptSpan& across : acrossDrawn)
                cairo_rectangle(c, (pixels.x0 + across.from - placement.offsetX) / scaleX,
                                (pixels.y0 + down.from - placement.offsetY) / scaleY, across.length / scaleX,
                                down.length / scaleY);
        cairo_clip(c);
        cairo_set_matrix(c, &placement.matrix);
    }
    draw(c);
    cairo_destroy(c);
    cairo_surface_flush(surface);
    Kept kept;
    kept.key = key;
    kept.width = layout.cornerX > 0 ? 2 * layout.cornerX + 1 : width;
    kept.height = layout.cornerY > 0 ? 2 * layout.cornerY + 1 : height;
    kept.pixels.resize(std::size_t(kept.width) * kept.height);
    for (const KeptSpan& down : downSpans)
        for (int y = 0; y < down.length; ++y)
            for (const KeptSpan& across : acrossSpans)
                std::memcpy(kept.pixels.data() + std::size_t(down.to + y) * kept.width + across.to,
                            own + std::ptrdiff_t(down.from + y) * ownStride + std::ptrdiff_t(across.from) * 4,
                            std::size_t(across.length) * 4);
    cairo_surface_destroy(surface);
    return &store().add(std::move(kept));
}

// `cornerX`, `cornerY`: how far from the reach's sides the drawing differs from its middle
// (user space), 0 along an axis it is kept whole on.
void keep(cairo_t* cr, const Rect& reach, std::uint64_t key, double cornerX, double cornerY,
          const std::function<void(cairo_t*)>& draw) {
    Store& s = store();
    if (!s.keeps) return draw(cr);
    const auto placement = detail::pixelPlacement(cr);
    if (!placement) return draw(cr);
    cairo_surface_t* target = placement->target;
    const cairo_matrix_t& m = placement->matrix;
    const double scaleX = placement->scaleX, scaleY = placement->scaleY;
    const double offsetX = placement->offsetX, offsetY = placement->offsetY;
    // The reach in the target's pixels.
    const double x0 = (reach.x * m.xx + m.x0) * scaleX + offsetX;
    const double y0 = (reach.y * m.yy + m.y0) * scaleY + offsetY;
    const double x1 = (reach.maxX() * m.xx + m.x0) * scaleX + offsetX;
    const double y1 = (reach.maxY() * m.yy + m.y0) * scaleY + offsetY;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return draw(cr);
    const int left = int(std::floor(x0)), top = int(std::floor(y0));
    const int right = int(std::ceil(x1)), bottom = int(std::ceil(y1));
    const int width = right - left, height = bottom - top;
    // A box is kept as corners and a middle when it is longer than its two corners.
    Layout layout;
    if (cornerX > 0) layout.cornerX = int(std::ceil(cornerX * m.xx * scaleX)) + 2;
    if (cornerY > 0) layout.cornerY = int(std::ceil(cornerY * m.yy * scaleY)) + 2;
    if ((layout.cornerX > 0 && width < 2 * layout.cornerX + 2) ||
        (layout.cornerY > 0 && height < 2 * layout.cornerY + 2)) {
        layout = {};
    }
    const int keptWidth = layout.cornerX > 0 ? 2 * layout.cornerX + 1 : width;
    const int keptHeight = layout.cornerY > 0 ? 2 * layout.cornerY + 1 : height;
    if (left < 0 || top < 0 || right > cairo_image_surface_get_width(target) ||
        bottom > cairo_image_surface_get_height(target) || width <= 0 || height <= 0 ||
        width > (layout.cornerX > 0 ? kLargestBoxSide : kLargestSide) ||
        height > (layout.cornerY > 0 ? kLargestBoxSide : kLargestSide) ||
        std::size_t(keptWidth) * std::size_t(keptHeight) > kLargestPixels) {
        return draw(cr);
    }
    auto parts = visibleParts(cr, s.shapedClips > 0, scaleX, scaleY, offsetX, offsetY, m, left, top, right, bottom);
    if (!parts) return draw(cr);
    if (s.unseenTarget == target) parts = without(*parts, s.unseen);
    // Clipped away: the drawing would change no pixel.
    if (parts->empty()) return;

    // The ground must be one colour, that of its first pixel.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    if (!data) return draw(cr);
    auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride) + left; };
    const std::uint32_t ground = row(parts->front().y0)[parts->front().x0 - left];
    const auto plain = [&](const PixelPart& part, int y) {
        return allPixels(row(y) + (part.x0 - left), std::size_t(part.x1 - part.x0), ground, s.plainRow);
    };

    KeptKey full;
    full.word(key).number(x0 - left).number(y0 - top).number(m.xx).number(m.yy).number(scaleX).number(scaleY);
    // Any box as long: the far edges count by where they fall inside their pixels.
    if (layout.cornerX > 0 || layout.cornerY > 0)
        full.word(0xb0c5).word(std::uint64_t(layout.cornerX)).word(std::uint64_t(layout.cornerY));
    if (layout.cornerX > 0) {
        full.number(right - x1);
    } else {
        full.word(std::uint64_t(width));
    }
    if (layout.cornerY > 0) {
        full.number(bottom - y1);
    } else {
        full.word(std::uint64_t(height));
    }
    full.word(ground);
    full.word(std::uint64_t(cairo_get_operator(cr))).number(cairo_get_tolerance(cr));
    full.word(std::uint64_t(cairo_get_antialias(cr)));
    const Kept* found = s.find(full.value());
    if (found && (found->width != keptWidth || found->height != keptHeight)) found = nullptr;
    const auto copyRows = [&](const Kept& kept, const PixelPart& part, int from, int to) {
        copyIn(kept, layout, width, height, {part.x0 - left, from - top, part.x1 - left, to - top},
               [&](int y) { return row(top + y); });
    };
    if (!found) {
        for (const PixelPart& part : *parts) {
            for (int y = part.y0; y < part.y1; ++y) {
                if (!plain(part, y)) return draw(cr);
            }
        }
        found = drawAndKeep(cr, *placement, layout, {left, top, right, bottom}, ground, full.value(), draw);
        if (!found) return draw(cr);
        for (const PixelPart& part : *parts) copyRows(*found, part, part.y0, part.y1);
        cairo_surface_mark_dirty(target);
        return;
    }
    // Compared and copied a few rows at a time, while they are at hand; the rows copied
    // before one that is not plain are put back as they were (plain).
    constexpr int kRowsAtATime = 8;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const PixelPart& part = (*parts)[i];
        for (int y = part.y0; y < part.y1; y += kRowsAtATime) {
            const int to = std::min(y + kRowsAtATime, part.y1);
            int r = y;
            while (r < to && plain(part, r)) ++r;
            if (r == to) {
                copyRows(*found, part, y, to);
                continue;
            }
            const auto putBack = [&](const PixelPart& copied, int end) {
                for (int k = copied.y0; k < end; ++k)
                    fillPixels(row(k) + (copied.x0 - left), std::size_t(copied.x1 - copied.x0), ground);
            };
            for (std::size_t j = 0; j < i; ++j) putBack((*parts)[j], (*parts)[j].y1);
            putBack(part, y);
            cairo_surface_mark_dirty(target);
            return draw(cr);
        }
    }
    ++s.copied;
    cairo_surface_mark_dirty(target);
}

}  // namespace

void drawKept(cairo_t* cr, const Rect& reach, std::uint64_t key, const std::function<void(cairo_t*)>& draw) {
    keep(cr, reach, key, 0, 0, draw);
}

void drawKeptBox(cairo_t* cr, const Rect& box, double corner, std::uint64_t key,
                 const std::function<void(cairo_t*)>& draw) {
    keep(cr, box, key, corner, corner, draw);
}

void drawKeptRow(cairo_t* cr, const Rect& reach, double ends, std::uint64_t key,
                 const std::function<void(cairo_t*)>& draw) {
    keep(cr, reach, key, ends, 0, draw);
}

}  // namespace zentra::paint
