#include "platform/zentra/paint/FramePainter.h"

#include "platform/zentra/core/ViewGraph.h"
#include "platform/zentra/paint/FrameMarks.h"
#include "platform/zentra/paint/KeptBlending.h"
#include "platform/zentra/paint/NodePainters.h"
#include "platform/zentra/paint/ScaledImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zentra::paint {
namespace {

PixelRect toPixels(const Rect& area, double scale, int width, int height) {
    const double left = std::max(0.0, std::floor(area.x * scale));
    const double top = std::max(0.0, std::floor(area.y * scale));
    const double right = std::min(double(width), std::ceil((area.x + area.width) * scale));
    const double bottom = std::min(double(height), std::ceil((area.y + area.height) * scale));
    if (!(right > left) || !(bottom > top)) return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

bool overlapsOrTouches(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// Merges touching rectangles, and all of them into one past a handful.
std::vector<PixelRect> simplify(std::vector<PixelRect> rects) {
    constexpr std::size_t kMostRects = 8;
    // The rectangles still standing, in their order, are a list through `next`, so a merge
    // drops one without moving those after it: a drop's damage comes in thousands of pieces.
    // The first never goes (a merge keeps the earlier of the two).
    constexpr std::size_t kEnd = SIZE_MAX;
    std::vector<std::size_t> next(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) next[i] = i + 1 < rects.size() ? i + 1 : kEnd;
    const std::size_t first = rects.empty() ? kEnd : 0;
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = first; i != kEnd && !merged; i = next[i]) {
            for (std::size_t before = i, j = next[i]; j != kEnd; before = j, j = next[j]) {
                if (overlapsOrTouches(rects[i], rects[j])) {
                    rects[i] = bounding(rects[i], rects[j]);
                    next[before] = next[j];
                    merged = true;
                    break;
                }
            }
        }
    }
    std::vector<PixelRect> standing;
    for (std::size_t i = first; i != kEnd; i = next[i]) standing.push_back(rects[i]);
    if (standing.size() > kMostRects) {
        PixelRect all = standing.front();
        for (const auto& r : standing) all = bounding(all, r);
        standing = {all};
    }
    return standing;
}

// Pixels [x0, x1) of row y.
struct PixelSpan {
    int y = 0, x0 = 0, x1 = 0;
};

// Sets `spans` to the pixels within `spare` of some rectangle of `rects` (disjoint) that
// lie in none of them, cut to `width` x `height`, row by row. The storage is used again:
// a fresh block held from one paint to the next would scatter the heap.
void spareMargins(const std::vector<PixelRect>& rects, int spare, int width, int height,
                  std::vector<PixelSpan>& spans) {
    spans.clear();
    if (rects.empty()) return;
    int top = height, bottom = 0;
    for (const auto& r : rects) {
        top = std::min(top, std::max(0, r.y - spare));
        bottom = std::max(bottom, std::min(height, r.y + r.height + spare));
    }
    struct Run {
        int x0, x1;
    };
    std::vector<Run> grown, inside;
    for (int y = top; y < bottom; ++y) {
        grown.clear();
        inside.clear();
        for (const auto& r : rects) {
            if (y >= r.y - spare && y < r.y + r.height + spare)
                grown.push_back({std::max(0, r.x - spare), std::min(width, r.x + r.width + spare)});
            if (y >= r.y && y < r.y + r.height) inside.push_back({r.x, r.x + r.width});
        }
        std::sort(grown.begin(), grown.end(), [](const Run& a, const Run& b) { return a.x0 < b.x0; });
        std::sort(inside.begin(), inside.end(), [](const Run& a, const Run& b) { return a.x0 < b.x0; });
        // Each run of the grown rectangles' union, less the rectangles themselves.
        std::size_t next = 0;
        for (std::size_t i = 0; i < grown.size();) {
            int x0 = grown[i].x0, x1 = grown[i].x1;
            for (++i; i < grown.size() && grown[i].x0 <= x1; ++i) x1 = std::max(x1, grown[i].x1);
            for (; next < inside.size() && inside[next].x0 < x1; ++next) {
                if (inside[next].x0 > x0) spans.push_back({y, x0, inside[next].x0});
                x0 = std::max(x0, inside[next].x1);
            }
            if (x1 > x0) spans.push_back({y, x0, x1});
        }
    }
}

}  // namespace

// Outside pixels the frame is painted into.
struct PaintTarget {
    unsigned char* pixels = nullptr;
    int stride = 0, width = 0, height = 0;
    friend bool operator==(const PaintTarget&, const PaintTarget&) = default;
};

struct FramePainter::Impl {
    std::unique_ptr<Raster> raster;
    PaintTarget target;
    // The pixels around the damage a partial paint spares, and what they held; kept for
    // their storage.
    std::vector<PixelSpan> margins;
    std::vector<std::uint32_t> marginPixels;
    detail::FrameMarks marks;
    detail::FrameMarks spare;  // the next frame's marks, kept for their storage
    detail::NodeExtents extents;
    detail::MarkingState marking;
    std::vector<std::shared_ptr<const Bitmap>> bitmaps;
    std::vector<PixelRect> damage;
    // The fingerprint of the frame the marks were made for; none before the first.
    std::optional<std::uint64_t> fingerprint;
    bool wholeNext = true;
    bool lastWhole = false;
    std::size_t visited = 0;
    // The kept frame each modal layer shown came in, the lowest first.
    std::vector<std::uint64_t> modalSince;

    // Notes the modal layers this frame shows; answers the frame the last one that went
    // came in, when one went.
    std::optional<std::uint64_t> followModalLayers(const ViewGraph& graph) {
        const auto layers = graph.layers();
        const auto modal =
            std::size_t(std::count_if(layers.begin(), layers.end(), [](const Layer* layer) { return layer->isModal; }));
        std::optional<std::uint64_t> closedSince;
        while (modalSince.size() > modal) {
            closedSince = modalSince.back();
            modalSince.pop_back();
        }
        while (modalSince.size() < modal) modalSince.push_back(keptFrame());
        return closedSince;
    }

    // The damage is painted where it lies, in the raster, with a few pixels to spare around
    // it: Cairo's rasterizer may treat the pixels along a clip's edge a little differently
    // from the same pixels inside a larger area, so the edge of the clip must fall where
    // nothing is kept. The spared pixels around the damage are put back as they were, so
    // that a partial paint changes no pixel outside its damage (a window's overlay drawn
    // over the frame stays).
    void paintDamage(const ViewGraph& graph, double scale) {
        constexpr int kSpare = 4;
        const int width = raster->pixelWidth(), height = raster->pixelHeight();
        cairo_surface_t* surface = raster->surface();
        cairo_surface_flush(surface);
        unsigned char* pixels = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        spareMargins(damage, kSpare, width, height, margins);
        marginPixels.clear();
        for (const PixelSpan& span : margins) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + std::ptrdiff_t(span.y) * stride);
            marginPixels.insert(marginPixels.end(), row + span.x0, row + span.x1);
        }

        cairo_t* cr = cairo_create(surface);
        detail::Culling culling;
        culling.extents = &extents;
        cairo_new_path(cr);
        for (const auto& r : damage) {
            const int x0 = std::max(0, r.x - kSpare), y0 = std::max(0, r.y - kSpare);
            const int x1 = std::min(width, r.x + r.width + kSpare), y1 = std::min(height, r.y + r.height + kSpare);
            const Rect area{x0 / scale, y0 / scale, (x1 - x0) / scale, (y1 - y0) / scale};
            culling.areas.push_back(area);
            cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        }
        cairo_clip(cr);
        detail::paintGraphCulled(cr, graph, scale, &culling);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        visited = culling.visited;

        const std::uint32_t* from = marginPixels.data();
        for (const PixelSpan& span : margins) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(span.y) * stride);
            std::copy(from, from + (span.x1 - span.x0), row + span.x0);
            from += span.x1 - span.x0;
        }
        cairo_surface_mark_dirty(surface);
    }

    std::unique_ptr<Raster> newRaster(Size size, double scale) const {
        if (!target.pixels) return std::make_unique<Raster>(size.width, size.height, scale);
        const auto fit = [](double points, double scale, int most) {
            const double value = std::ceil(points * scale);
            return value >= 1 ? int(std::min<double>(value, most)) : 1;
        };
        return std::make_unique<Raster>(size.width, size.height, scale, target.pixels,
                                        fit(size.width, scale, target.width), fit(size.height, scale, target.height),
                                        target.stride);
    }
};

FramePainter::FramePainter() : _impl(std::make_unique<Impl>()) {}
FramePainter::~FramePainter() = default;

const std::vector<PixelRect>& FramePainter::paint(ViewGraph& graph, double scale) {
    Impl& impl = *_impl;
    if (graph.needsUpdate()) graph.update();
    if (!(scale > 0)) scale = 1;
    const Size size = graph.size();
    startKeptFrame();
    // Once a sheet (or an alert) has gone, the blends kept for it alone (its masked views,
    // the largest kept pixels) go too, after the frame without it (a whole one) has used
    // what the window still shows. Its chrome and text, small, stay for its next showing.
    const std::optional<std::uint64_t> closedSince = impl.followModalLayers(graph);
    const auto forgetClosed = [&] {
        if (closedSince) forgetKeptBlendsUsedIn(*closedSince, keptFrame());
    };
    // A frame made of what the last one was made of marks the same: nothing to repaint.
    const std::uint64_t fingerprint = detail::fingerprintFrame(graph, scale, impl.marking);
    if (!impl.wholeNext && impl.raster && impl.fingerprint == fingerprint && impl.raster->width() == size.width &&
        impl.raster->height() == size.height && impl.raster->scale() == scale) {
        impl.damage.clear();
        impl.lastWhole = false;
        impl.visited = 0;
        forgetClosed();
        return impl.damage;
    }
    impl.fingerprint = fingerprint;
    std::vector<std::shared_ptr<const Bitmap>> keep;
    detail::FrameMarks& next = impl.spare;
    detail::markFrame(next, graph, scale, impl.extents, keep, impl.marking);

    bool whole = impl.wholeNext || !impl.raster;
    std::optional<std::vector<Rect>> areas;
    if (!whole) {
        areas = detail::damageBetween(impl.marks, next);
        whole = !areas;
    }
    if (!impl.raster || impl.raster->width() != size.width || impl.raster->height() != size.height ||
        impl.raster->scale() != scale) {
        impl.raster = impl.newRaster(size, scale);
        whole = true;
    }
    const int width = impl.raster->pixelWidth(), height = impl.raster->pixelHeight();
    impl.damage.clear();
    if (!whole) {
        std::vector<PixelRect> rects;
        for (const Rect& area : *areas) {
            PixelRect r = toPixels(area, scale, width, height);
            if (r.width > 0) rects.push_back(r);
        }
        impl.damage = simplify(std::move(rects));
        // Past most of the frame, one whole paint costs less than the bookkeeping.
        double covered = 0;
        for (const auto& r : impl.damage) covered += double(r.width) * r.height;
        if (covered > 0.6 * double(width) * height) whole = true;
    }

    cairo_t* cr = impl.raster->context();
    if (whole) {
        impl.damage = {PixelRect{0, 0, width, height}};
        // Every picture that shows is drawn: the scaled ones it does not draw go.
        ScaledImages::shared().startSweep();
        detail::paintGraphCulled(cr, graph, scale, nullptr);
        ScaledImages::shared().endSweep();
        impl.visited = 0;
    } else if (!impl.damage.empty()) {
        impl.paintDamage(graph, scale);
    }
    cairo_surface_flush(impl.raster->surface());
    impl.lastWhole = whole;
    impl.wholeNext = false;
    std::swap(impl.marks, impl.spare);
    impl.bitmaps = std::move(keep);
    forgetClosed();
    // The marks of a frame with the sheet outnumber those of the frames after it; their
    // room goes with it.
    if (closedSince) detail::fitMarkingStorage(impl.marks, impl.spare, impl.extents, impl.marking);
    return impl.damage;
}

void FramePainter::copyDamage(unsigned char* pixels, int stride, int width, int height) const {
    copyRects(_impl->damage, pixels, stride, width, height);
}

void FramePainter::copyRects(const std::vector<PixelRect>& rects, unsigned char* pixels, int stride, int width,
                             int height) const {
    const Raster* raster = _impl->raster.get();
    if (!raster || !pixels) return;
    const unsigned char* source = cairo_image_surface_get_data(raster->surface());
    const int sourceStride = cairo_image_surface_get_stride(raster->surface());
    const int fullWidth = std::min(width, raster->pixelWidth()), fullHeight = std::min(height, raster->pixelHeight());
    for (const PixelRect& r : rects) {
        const int left = std::max(0, r.x), top = std::max(0, r.y);
        const int right = std::min(fullWidth, r.x + r.width), bottom = std::min(fullHeight, r.y + r.height);
        if (right <= left) continue;
        for (int y = top; y < bottom; ++y) {
            std::memcpy(pixels + std::ptrdiff_t(y) * stride + left * 4,
                        source + std::ptrdiff_t(y) * sourceStride + left * 4, std::size_t(right - left) * 4);
        }
    }
}

void FramePainter::setTarget(unsigned char* pixels, int stride, int pixelWidth, int pixelHeight) {
    Impl& impl = *_impl;
    const PaintTarget next = pixels && pixelWidth > 0 && pixelHeight > 0
                                 ? PaintTarget{pixels, stride, pixelWidth, pixelHeight}
                                 : PaintTarget{};
    if (next == impl.target) return;
    impl.target = next;
    // The next paint makes a raster over the new target and paints all of it.
    impl.raster.reset();
}

const Raster* FramePainter::raster() const { return _impl->raster.get(); }
void FramePainter::invalidate() { _impl->wholeNext = true; }
bool FramePainter::lastPaintWasWhole() const { return _impl->lastWhole; }
std::size_t FramePainter::lastVisitedNodes() const { return _impl->visited; }
std::size_t FramePainter::markRoom() const {
    const Impl& impl = *_impl;
    return impl.marks.nodes.capacity() + impl.spare.nodes.capacity() + impl.marking.order.capacity() +
           impl.extents.capacity();
}

}  // namespace zentra::paint
