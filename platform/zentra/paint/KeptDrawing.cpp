#include "platform/zentra/paint/KeptDrawing.h"

#include "platform/zentra/core/Mix.h"

#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>
#include <vector>

namespace zentra::paint {
namespace {

struct Kept {
    std::uint64_t key = 0;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// The chrome and text of a few pages; the least recently used go first past the budget.
constexpr std::size_t kBudgetPixels = std::size_t(1) << 20;  // 4 MiB
constexpr int kLargestSide = 1024;

struct Store {
    bool keeps = true;
    int shapedClips = 0;
    std::uint64_t copied = 0;
    std::size_t pixels = 0;
    std::list<Kept> kept;  // most recently used first
    std::unordered_map<std::uint64_t, std::list<Kept>::iterator> index;

    void clear() {
        kept.clear();
        index.clear();
        pixels = 0;
    }
    const Kept* find(std::uint64_t key) {
        auto found = index.find(key);
        if (found == index.end()) return nullptr;
        kept.splice(kept.begin(), kept, found->second);
        return &kept.front();
    }
    const Kept& add(Kept entry) {
        if (auto found = index.find(entry.key); found != index.end()) {
            pixels -= found->second->pixels.size();
            kept.erase(found->second);
            index.erase(found);
        }
        pixels += entry.pixels.size();
        kept.push_front(std::move(entry));
        index[kept.front().key] = kept.begin();
        while (pixels > kBudgetPixels && kept.size() > 1) {
            pixels -= kept.back().pixels.size();
            index.erase(kept.back().key);
            kept.pop_back();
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

// Whether the clip holds the pixels [left, right) x [top, bottom): there is none (a clip
// that cannot be listed as rectangles outside a shaped one), or one of its rectangles does.
bool clipHolds(cairo_t* cr, bool shaped, double scaleX, double scaleY, double offsetX, double offsetY, const cairo_matrix_t& m,
               int left, int top, int right, int bottom) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool holds = list->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE && !shaped;
    if (list->status == CAIRO_STATUS_SUCCESS) {
        constexpr double kSlack = 1e-6;
        for (int i = 0; i < list->num_rectangles && !holds; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            const double x0 = (r.x * m.xx + m.x0) * scaleX + offsetX;
            const double y0 = (r.y * m.yy + m.y0) * scaleY + offsetY;
            const double x1 = ((r.x + r.width) * m.xx + m.x0) * scaleX + offsetX;
            const double y1 = ((r.y + r.height) * m.yy + m.y0) * scaleY + offsetY;
            holds = x0 <= left + kSlack && y0 <= top + kSlack && x1 >= right - kSlack && y1 >= bottom - kSlack;
        }
    }
    cairo_rectangle_list_destroy(list);
    return holds;
}

}  // namespace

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

void drawKept(cairo_t* cr, const Rect& reach, std::uint64_t key, const std::function<void(cairo_t*)>& draw) {
    Store& s = store();
    if (!s.keeps) return draw(cr);
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
        return draw(cr);
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return draw(cr);
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    // The reach in the target's pixels.
    const double x0 = (reach.x * m.xx + m.x0) * scaleX + offsetX;
    const double y0 = (reach.y * m.yy + m.y0) * scaleY + offsetY;
    const double x1 = (reach.maxX() * m.xx + m.x0) * scaleX + offsetX;
    const double y1 = (reach.maxY() * m.yy + m.y0) * scaleY + offsetY;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return draw(cr);
    const int left = int(std::floor(x0)), top = int(std::floor(y0));
    const int right = int(std::ceil(x1)), bottom = int(std::ceil(y1));
    const int width = right - left, height = bottom - top;
    if (left < 0 || top < 0 || right > cairo_image_surface_get_width(target) ||
        bottom > cairo_image_surface_get_height(target) || width <= 0 || height <= 0 || width > kLargestSide ||
        height > kLargestSide) {
        return draw(cr);
    }
    if (!clipHolds(cr, s.shapedClips > 0, scaleX, scaleY, offsetX, offsetY, m, left, top, right, bottom)) return draw(cr);

    // The ground must be one colour.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    if (!data) return draw(cr);
    auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride) + left; };
    const std::uint32_t ground = row(top)[0];
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* p = row(y);
        for (int x = 0; x < width; ++x) {
            if (p[x] != ground) return draw(cr);
        }
    }

    KeptKey full;
    full.word(key).number(x0 - left).number(y0 - top).number(m.xx).number(m.yy).number(scaleX).number(scaleY);
    full.word(std::uint64_t(width)).word(std::uint64_t(height)).word(ground);
    full.word(std::uint64_t(cairo_get_operator(cr))).number(cairo_get_tolerance(cr));
    full.word(std::uint64_t(cairo_get_antialias(cr)));
    const Kept* found = s.find(full.value());
    if (found && (found->width != width || found->height != height)) found = nullptr;
    if (!found) {
        // Drawn once on a surface of the reach's size, on the same ground, at the same
        // place within its pixels.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return draw(cr);
        }
        unsigned char* own = cairo_image_surface_get_data(surface);
        const int ownStride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            auto* p = reinterpret_cast<std::uint32_t*>(own + std::ptrdiff_t(y) * ownStride);
            for (int x = 0; x < width; ++x) p[x] = ground;
        }
        cairo_surface_mark_dirty(surface);
        cairo_surface_set_device_scale(surface, scaleX, scaleY);
        cairo_surface_set_device_offset(surface, offsetX - left, offsetY - top);
        cairo_t* c = cairo_create(surface);
        cairo_set_matrix(c, &m);
        cairo_set_operator(c, cairo_get_operator(cr));
        cairo_set_tolerance(c, cairo_get_tolerance(cr));
        cairo_set_antialias(c, cairo_get_antialias(cr));
        cairo_set_fill_rule(c, cairo_get_fill_rule(cr));
        cairo_set_line_cap(c, cairo_get_line_cap(cr));
        cairo_set_line_join(c, cairo_get_line_join(cr));
        cairo_set_miter_limit(c, cairo_get_miter_limit(cr));
        draw(c);
        cairo_destroy(c);
        cairo_surface_flush(surface);
        Kept kept;
        kept.key = full.value();
        kept.width = width;
        kept.height = height;
        kept.pixels.resize(std::size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            std::memcpy(kept.pixels.data() + std::size_t(y) * width, own + std::ptrdiff_t(y) * ownStride,
                        std::size_t(width) * 4);
        }
        cairo_surface_destroy(surface);
        found = &s.add(std::move(kept));
    } else {
        ++s.copied;
    }
    const Kept& kept = *found;
    for (int y = 0; y < height; ++y) {
        std::memcpy(row(top + y), kept.pixels.data() + std::size_t(y) * width, std::size_t(width) * 4);
    }
    cairo_surface_mark_dirty(target);
}

}  // namespace zentra::paint
