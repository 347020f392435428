#include "platform/zentra/paint/ScaledImages.h"

#include "platform/zentra/paint/BoxShrink.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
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
    bool oneFrame = false;    // made for a frame painted once: goes after its last draw
};

ShrinkTarget shrinkTargetOf(cairo_surface_t* target) {
    return ShrinkTarget{reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target)),
                        cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
                        cairo_image_surface_get_stride(target) / 4};
}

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
    if (!shrinkWithBox(from, scaleX, scaleY, offsetX, offsetY, shrinkTargetOf(target))) return false;
    cairo_surface_mark_dirty(target);
    return true;
}

// Where a bitmap drawn through `ctm` onto a target of the given device scale and offset
// lands, and the surface that keeps it: none where paint() leaves the drawing to Cairo.
struct Placement {
    Key key;
    double floorX = 0, floorY = 0;
    // The surface: its pixel (0, 0) on this device pixel of the phase-free placement.
    int originX = 0, originY = 0, pixelWidth = 0, pixelHeight = 0;
    std::size_t bytes = 0;
};

std::optional<Placement> placementOf(const Bitmap& bitmap, const cairo_matrix_t& ctm, double deviceScaleX,
                                     double deviceScaleY, double offsetX, double offsetY) {
    if (ctm.xy != 0 || ctm.yx != 0) return std::nullopt;
    const double scaleX = ctm.xx * deviceScaleX, scaleY = ctm.yy * deviceScaleY;
    const double x0 = ctm.x0 * deviceScaleX + offsetX, y0 = ctm.y0 * deviceScaleY + offsetY;
    if (!(scaleX > 0) || !(scaleY > 0) || !std::isfinite(x0) || !std::isfinite(y0)) return std::nullopt;
    if (scaleX == 1 && scaleY == 1) return std::nullopt;
    const double width = scaleX * bitmap.width, height = scaleY * bitmap.height;
    if (!(width < 16384) || !(height < 16384) || std::abs(x0) > 1e6 || std::abs(y0) > 1e6) return std::nullopt;
    Placement placement;
    placement.floorX = std::floor(x0), placement.floorY = std::floor(y0);
    placement.key = Key{&bitmap, scaleX, scaleY, x0 - placement.floorX, y0 - placement.floorY, CAIRO_FILTER_GOOD};
    // Filtering spreads each edge over the filter's reach: about one source pixel, which
    // is `scale` device pixels when enlarging. The surface takes all of it.
    const int margin = 2 + int(std::ceil(2 * std::max(scaleX, scaleY)));
    placement.originX = -margin, placement.originY = -margin;
    placement.pixelWidth = int(std::ceil(placement.key.phaseX + width)) + 2 * margin;
    placement.pixelHeight = int(std::ceil(placement.key.phaseY + height)) + 2 * margin;
    placement.bytes = std::size_t(placement.pixelWidth) * std::size_t(placement.pixelHeight) * 4;
    return placement;
}

// The source pixels a box reduction reads: the bitmap's own, as drawn (premultiplied
// ARGB32 rows of its width).
ShrinkSource shrinkSourceOf(const Bitmap& bitmap) {
    return ShrinkSource{bitmap.data(), bitmap.width, bitmap.height, bitmap.width, false};
}

// Past this many weighted source pixels in a batch, each more helper thread pays for its
// start; at most this many helpers.
constexpr double kTapsPerHelper = 250e3;
constexpr int kMostHelpers = 3;

// A reduction made ahead on a helper thread, or by paint() when it gets there first.
struct Prepared {
    enum class State { waiting, making, made, dropped };
    Placement placement;
    std::shared_ptr<const Bitmap> bitmap;
    std::unique_ptr<cairo_surface_t, ScaledSurfaceRelease> surface;
    ShrinkTarget target;
    State state = State::waiting;  // under the batch's lock
    bool made = false;             // the shrink filled the surface
    bool taken = false;            // paint() has it (main actor only)

    void make() {
        try {
            made = shrinkWithBox(shrinkSourceOf(*bitmap), placement.key.scaleX, placement.key.scaleY,
                                 placement.key.phaseX - placement.originX, placement.key.phaseY - placement.originY,
                                 target);
        } catch (const std::bad_alloc&) {
            made = false;  // paint() tries again itself
        }
    }
};

// One frame's reductions made ahead, in the order the frame draws them; helpers take the
// first still waiting.
class Batch {
public:
    explicit Batch(std::vector<std::unique_ptr<Prepared>> jobs) : _jobs(std::move(jobs)) {}
    ~Batch() { finish(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void start(int helpers) {
        for (int i = 0; i < helpers; ++i) {
            try {
                _helpers.emplace_back([this] { help(); });
            } catch (const std::system_error&) {
                break;  // paint() makes the rest itself
            }
        }
    }

    // The made reduction for `key` not yet taken, made here if no helper has started on it;
    // null for none.
    Prepared* take(const Key& key) {
        Prepared* job = nullptr;
        for (const auto& candidate : _jobs) {
            if (!candidate->taken && candidate->placement.key == key) {
                job = candidate.get();
                break;
            }
        }
        if (!job) return nullptr;
        std::unique_lock lock(_mutex);
        if (job->state == Prepared::State::waiting) {
            job->state = Prepared::State::making;
            lock.unlock();
            job->make();
            lock.lock();
            job->state = Prepared::State::made;
        }
        _done.wait(lock, [&] { return job->state == Prepared::State::made || job->state == Prepared::State::dropped; });
        if (job->state != Prepared::State::made || !job->made) return nullptr;
        job->taken = true;
        return job;
    }

    // Drops what no helper has started on and waits for the rest.
    void finish() {
        {
            std::lock_guard lock(_mutex);
            for (const auto& job : _jobs)
                if (job->state == Prepared::State::waiting) job->state = Prepared::State::dropped;
        }
        for (auto& helper : _helpers) helper.join();
        _helpers.clear();
    }

private:
    void help() {
        for (;;) {
            Prepared* job = nullptr;
            {
                std::lock_guard lock(_mutex);
                for (const auto& candidate : _jobs) {
                    if (candidate->state == Prepared::State::waiting) {
                        job = candidate.get();
                        job->state = Prepared::State::making;
                        break;
                    }
                }
            }
            if (!job) return;
            job->make();
            {
                std::lock_guard lock(_mutex);
                job->state = Prepared::State::made;
            }
            _done.notify_all();
        }
    }

    std::vector<std::unique_ptr<Prepared>> _jobs;
    std::vector<std::thread> _helpers;
    std::mutex _mutex;
    std::condition_variable _done;
};

}  // namespace

struct ScaledImages::Impl {
    std::list<Entry> entries;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
    std::size_t capacity = kDefaultCapacity;
    std::size_t bytes = 0;
    std::uint64_t hits = 0, misses = 0, prepared = 0, taken = 0;
    std::uint64_t sweep = 0;
    bool enabled = true;
    std::unique_ptr<Batch> batch;
    // A frame painted once: how many more draws of each placement the pictures it was told
    // of hold.
    bool oneFrame = false;
    std::unordered_map<Key, int, KeyHash> drawsLeft;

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
    const auto placement = placementOf(*bitmap, ctm, deviceScaleX, deviceScaleY, offsetX, offsetY);
    if (!placement) return false;
    const Key& key = placement->key;
    const double floorX = placement->floorX, floorY = placement->floorY;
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
        const int originX = placement->originX, originY = placement->originY;
        const std::size_t bytes = placement->bytes;
        if (bytes > impl.capacity / 4) return false;
        impl.makeRoom(bytes);
        std::unique_ptr<cairo_surface_t, ScaledSurfaceRelease> surface;
        // A reduction made ahead is of the bitmap's own pixels, which is what paintBitmap
        // hands in.
        const bool ofBitmap =
            impl.batch && cairo_surface_get_type(source) == CAIRO_SURFACE_TYPE_IMAGE &&
            cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32 &&
            cairo_image_surface_get_data(source) == reinterpret_cast<const unsigned char*>(bitmap->data()) &&
            cairo_image_surface_get_stride(source) == bitmap->width * 4;
        if (Prepared* prepared = ofBitmap ? impl.batch->take(key) : nullptr) {
            surface = std::move(prepared->surface);
            cairo_surface_mark_dirty(surface.get());
            ++impl.taken;
        } else {
            surface.reset(
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement->pixelWidth, placement->pixelHeight));
            if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
            if (!shrinkDirectly(source, key.scaleX, key.scaleY, key.phaseX - originX, key.phaseY - originY,
                                surface.get())) {
                cairo_t* scratch = cairo_create(surface.get());
                cairo_matrix_t at;
                cairo_matrix_init(&at, key.scaleX, 0, 0, key.scaleY, key.phaseX - originX, key.phaseY - originY);
                cairo_set_matrix(scratch, &at);
                cairo_set_source_surface(scratch, source, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(scratch), CAIRO_FILTER_GOOD);
                // Always the whole surface: Cairo sets up the filter's fixed-point arithmetic
                // for the area drawn, so the kept pixels do not depend on what the caller's
                // clip lets through.
                cairo_paint(scratch);
                cairo_destroy(scratch);
            }
        }
        cairo_surface_flush(surface.get());
        ++impl.misses;
        impl.entries.push_front(
            Entry{key, bitmap, std::move(surface), originX, originY, bytes, impl.sweep, impl.oneFrame});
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
    if (entry->oneFrame) {
        // Drawn for the last time: its pixels go.
        const auto left = impl.drawsLeft.find(key);
        if (left == impl.drawsLeft.end() || --left->second <= 0) {
            if (left != impl.drawsLeft.end()) impl.drawsLeft.erase(left);
            impl.erase(impl.entries.begin());
        }
    }
    return true;
}

void ScaledImages::prepare(const std::vector<Ahead>& pictures, double deviceScaleX, double deviceScaleY) {
    Impl& impl = *_impl;
    settle();
    if (!impl.enabled) return;
    std::vector<std::unique_ptr<Prepared>> jobs;
    std::size_t bytes = 0;
    double taps = 0;
    impl.drawsLeft.clear();
    for (const Ahead& picture : pictures) {
        const Bitmap* bitmap = picture.bitmap.get();
        if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) continue;
        const auto placement = placementOf(*bitmap, picture.matrix, deviceScaleX, deviceScaleY, 0, 0);
        if (placement && impl.oneFrame) ++impl.drawsLeft[placement->key];
        if (bitmap->pixelCount() < std::size_t(bitmap->width) * std::size_t(bitmap->height)) continue;
        if (!placement || placement->bytes > impl.capacity / 4) continue;
        const Key& key = placement->key;
        if (!boxShrinkTakes(key.scaleX, key.scaleY, key.phaseX - placement->originX, key.phaseY - placement->originY)) {
            continue;
        }
        if (auto found = impl.index.find(key);
            found != impl.index.end() && found->second->bitmap.lock() == picture.bitmap)
            continue;
        const bool twice =
            std::any_of(jobs.begin(), jobs.end(), [&](const auto& job) { return job->placement.key == key; });
        if (twice || bytes + placement->bytes > impl.capacity / 2) continue;
        auto job = std::make_unique<Prepared>();
        job->placement = *placement;
        job->bitmap = picture.bitmap;
        job->surface.reset(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement->pixelWidth, placement->pixelHeight));
        if (cairo_surface_status(job->surface.get()) != CAIRO_STATUS_SUCCESS) continue;
        cairo_surface_flush(job->surface.get());
        job->target = shrinkTargetOf(job->surface.get());
        bytes += placement->bytes;
        // Each target pixel weighs about (1 / scale + 1) source pixels along each axis.
        taps += double(job->target.width) * job->target.height * (1 / key.scaleX + 1) * (1 / key.scaleY + 1);
        jobs.push_back(std::move(job));
    }
    // One processor stays the painter's.
    static const unsigned processors = std::thread::hardware_concurrency();
    const int spare = processors == 0 ? kMostHelpers : int(processors) - 1;
    const int helpers = std::min({kMostHelpers, spare, int(jobs.size()), int(taps / kTapsPerHelper)});
    // Too little to share: paint() makes each as it comes, as without a batch.
    if (helpers < 1) return;
    impl.prepared += jobs.size();
    impl.batch = std::make_unique<Batch>(std::move(jobs));
    impl.batch->start(helpers);
}

void ScaledImages::settle() { _impl->batch.reset(); }

void ScaledImages::startOneFrame() {
    settle();
    _impl->oneFrame = true;
    _impl->drawsLeft.clear();
}

void ScaledImages::endOneFrame() {
    Impl& impl = *_impl;
    settle();
    impl.oneFrame = false;
    impl.drawsLeft.clear();
    for (auto it = impl.entries.begin(); it != impl.entries.end();) {
        auto next = std::next(it);
        if (it->oneFrame) impl.erase(it);
        it = next;
    }
}

std::uint64_t ScaledImages::prepared() const { return _impl->prepared; }
std::uint64_t ScaledImages::taken() const { return _impl->taken; }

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
void ScaledImages::setEnabled(bool enabled) {
    if (!enabled) settle();
    _impl->enabled = enabled;
}
void ScaledImages::clear() {
    settle();
    _impl->entries.clear();
    _impl->index.clear();
    _impl->bytes = 0;
}

}  // namespace zentra::paint
