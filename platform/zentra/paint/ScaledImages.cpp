#include "platform/zentra/paint/ScaledImages.h"

#include "platform/zentra/paint/BoxShrink.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <unordered_map>

namespace zentra::paint {
namespace {

constexpr std::size_t kDefaultCapacity = 16u << 20;

struct Key {
    const Bitmap* bitmap = nullptr;
    // Device pixels per bitmap pixel, and where the bitmap's origin falls within a pixel.
    double scaleX = 0, scaleY = 0, phaseX = 0, phaseY = 0;
    cairo_filter_t filter = CAIRO_FILTER_GOOD;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept {
        std::size_t h = std::hash<const void*>{}(key.bitmap);
        for (double value : {key.scaleX, key.scaleY, key.phaseX, key.phaseY}) {
            h ^= std::hash<double>{}(value) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return h ^ std::size_t(key.filter);
    }
};

struct ScaledSurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

struct Entry {
    Key key;
    std::weak_ptr<const Bitmap> bitmap;
    std::unique_ptr<cairo_surface_t, ScaledSurfaceRelease> surface;
    // The surface's pixel (0, 0) lies on this device pixel of the phase-free placement.
    int originX = 0, originY = 0;
    std::size_t bytes = 0;
    std::uint64_t sweep = 0;  // the sweep it was last drawn in
};

// Reductions are resampled here rather than through a Cairo context, to the same pixels:
// the whole of `target` (a fresh ARGB32 surface) from `source` placed at `offsetX`,
// `offsetY` and scaled. False, with nothing drawn, for what only Cairo draws.
bool shrinkDirectly(cairo_surface_t* source, double scaleX, double scaleY, double offsetX, double offsetY,
                    cairo_surface_t* target) {
    if (!boxShrinkTakes(scaleX, scaleY, offsetX, offsetY)) return false;
    if (cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(source);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    cairo_surface_flush(source);
    cairo_surface_flush(target);
    const ShrinkSource from{reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(source)),
                            cairo_image_surface_get_width(source), cairo_image_surface_get_height(source),
                            cairo_image_surface_get_stride(source) / 4, format == CAIRO_FORMAT_RGB24};
    const ShrinkTarget to{reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target)),
                          cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
                          cairo_image_surface_get_stride(target) / 4};
    if (!shrinkWithBox(from, scaleX, scaleY, offsetX, offsetY, to)) return false;
    cairo_surface_mark_dirty(target);
    return true;
}

}  // namespace

struct ScaledImages::Impl {
    std::list<Entry> entries;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
    std::size_t capacity = kDefaultCapacity;
    std::size_t bytes = 0;
    std::uint64_t hits = 0, misses = 0;
    std::uint64_t sweep = 0;
    bool enabled = true;

    void erase(std::list<Entry>::iterator it) {
        bytes -= it->bytes;
        index.erase(it->key);
        entries.erase(it);
    }

    // Drops entries whose bitmap is gone, then the least recently used until `incoming`
    // more bytes fit.
    void makeRoom(std::size_t incoming) {
        for (auto it = entries.begin(); it != entries.end();) {
            auto next = std::next(it);
            if (it->bitmap.expired()) erase(it);
            it = next;
        }
        while (!entries.empty() && bytes + incoming > capacity) erase(std::prev(entries.end()));
    }
};

ScaledImages& ScaledImages::shared() {
    static ScaledImages* instance = new ScaledImages;
    return *instance;
}

ScaledImages::ScaledImages() : _impl(std::make_unique<Impl>()) {}
ScaledImages::~ScaledImages() = default;

bool ScaledImages::paint(cairo_t* cr, const std::shared_ptr<const Bitmap>& bitmap, cairo_surface_t* source,
                         double opacity) {
    Impl& impl = *_impl;
    if (!impl.enabled || !bitmap || bitmap->width <= 0 || bitmap->height <= 0) return false;
    // The whole placement in device pixels: the context's matrix, then the target's device
    // scale and offset (a pushed group has an offset of its own).
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    cairo_surface_t* target = cairo_get_group_target(cr);
    double deviceScaleX = 1, deviceScaleY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(target, &deviceScaleX, &deviceScaleY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (ctm.xy != 0 || ctm.yx != 0) return false;
    const double scaleX = ctm.xx * deviceScaleX, scaleY = ctm.yy * deviceScaleY;
    const double x0 = ctm.x0 * deviceScaleX + offsetX, y0 = ctm.y0 * deviceScaleY + offsetY;
    if (!(scaleX > 0) || !(scaleY > 0) || !std::isfinite(x0) || !std::isfinite(y0)) return false;
    if (scaleX == 1 && scaleY == 1) return false;
    const double width = scaleX * bitmap->width, height = scaleY * bitmap->height;
    if (!(width < 16384) || !(height < 16384) || std::abs(x0) > 1e6 || std::abs(y0) > 1e6) return false;

    const double floorX = std::floor(x0), floorY = std::floor(y0);
    const Key key{bitmap.get(), scaleX, scaleY, x0 - floorX, y0 - floorY, CAIRO_FILTER_GOOD};
    Entry* entry = nullptr;
    if (auto found = impl.index.find(key); found != impl.index.end()) {
        if (found->second->bitmap.lock() == bitmap) {
            impl.entries.splice(impl.entries.begin(), impl.entries, found->second);
            entry = &impl.entries.front();
            entry->sweep = impl.sweep;
            ++impl.hits;
        } else {
            impl.erase(found->second);  // a released bitmap whose address was reused
        }
    }
    if (!entry) {
        // Filtering spreads each edge over the filter's reach: about one source pixel, which
        // is `scale` device pixels when enlarging. The surface takes all of it.
        const int margin = 2 + int(std::ceil(2 * std::max(scaleX, scaleY)));
        const int originX = -margin, originY = -margin;
        const int pixelWidth = int(std::ceil(key.phaseX + width)) + 2 * margin;
        const int pixelHeight = int(std::ceil(key.phaseY + height)) + 2 * margin;
        const std::size_t bytes = std::size_t(pixelWidth) * std::size_t(pixelHeight) * 4;
        if (bytes > impl.capacity / 4) return false;
        impl.makeRoom(bytes);
        std::unique_ptr<cairo_surface_t, ScaledSurfaceRelease> surface(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
        if (!shrinkDirectly(source, scaleX, scaleY, key.phaseX - originX, key.phaseY - originY, surface.get())) {
            cairo_t* scratch = cairo_create(surface.get());
            cairo_matrix_t placement;
            cairo_matrix_init(&placement, scaleX, 0, 0, scaleY, key.phaseX - originX, key.phaseY - originY);
            cairo_set_matrix(scratch, &placement);
            cairo_set_source_surface(scratch, source, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(scratch), CAIRO_FILTER_GOOD);
            // Always the whole surface: Cairo sets up the filter's fixed-point arithmetic for
            // the area drawn, so the kept pixels do not depend on what the caller's clip lets
            // through.
            cairo_paint(scratch);
            cairo_destroy(scratch);
        }
        cairo_surface_flush(surface.get());
        ++impl.misses;
        impl.entries.push_front(Entry{key, bitmap, std::move(surface), originX, originY, bytes, impl.sweep});
        impl.index[key] = impl.entries.begin();
        impl.bytes += bytes;
        entry = &impl.entries.front();
    }

    // The kept pixels, one to one onto the device: pattern pixel = device pixel minus where
    // the surface starts.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(entry->surface.get());
    cairo_matrix_t toPattern;
    cairo_matrix_init(&toPattern, deviceScaleX, 0, 0, deviceScaleY, offsetX - (floorX + entry->originX),
                      offsetY - (floorY + entry->originY));
    cairo_pattern_set_matrix(pattern, &toPattern);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    return true;
}

void ScaledImages::startSweep() { ++_impl->sweep; }

void ScaledImages::endSweep() {
    Impl& impl = *_impl;
    for (auto it = impl.entries.begin(); it != impl.entries.end();) {
        auto next = std::next(it);
        if (it->sweep != impl.sweep || it->bitmap.expired()) impl.erase(it);
        it = next;
    }
}

void ScaledImages::setCapacity(std::size_t bytes) {
    _impl->capacity = bytes;
    _impl->makeRoom(0);
}
std::size_t ScaledImages::capacity() const { return _impl->capacity; }
std::size_t ScaledImages::bytesHeld() const { return _impl->bytes; }
std::size_t ScaledImages::count() const { return _impl->entries.size(); }
std::uint64_t ScaledImages::hits() const { return _impl->hits; }
std::uint64_t ScaledImages::misses() const { return _impl->misses; }
void ScaledImages::setEnabled(bool enabled) { _impl->enabled = enabled; }
void ScaledImages::clear() {
    _impl->entries.clear();
    _impl->index.clear();
    _impl->bytes = 0;
}

}  // namespace zentra::paint
