#include "platform/zentra/paint/FramePainter.h"

#include "platform/zentra/core/Mix.h"
#include "platform/zentra/core/ViewGraph.h"
#include "platform/zentra/paint/NodePainters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zentra::paint {
namespace {

// A 64-bit digest of what a node draws. Every field the painters read goes in; two nodes
// with the same digest are taken to draw the same pixels. Words go in turn into two running
// digests, each of its own words in order, so that the processor mixes two words at once;
// the value joins both and the count of words. Each word is folded in by one wide multiply
// (both halves of the product kept), which spreads it as well as a full finaliser at half
// the latency; the value is finalised once.
class Digest {
public:
    std::uint64_t value() const { return mixIn(mixIn(_h, _other), _count); }

    void word(std::uint64_t v) {
        _h = fold(_h, v);
        std::swap(_h, _other);
        ++_count;
    }
    void add(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    void add(bool v) { word(v ? 0x51u : 0x50u); }
    void add(int v) { word(std::uint64_t(std::int64_t(v))); }
    void add(std::size_t v) { word(std::uint64_t(v)); }
    template <class E>
    requires std::is_enum_v<E>
    void add(E v) { word(std::uint64_t(v) + 0x1000); }
    void add(std::string_view text) {
        word(text.size());
        std::uint64_t chunk = 0;
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::memcpy(&chunk, text.data() + i, 8);
            word(chunk);
        }
        chunk = 0;
        std::memcpy(&chunk, text.data() + i, text.size() - i);
        word(chunk);
    }
    void add(const std::string& text) { add(std::string_view(text)); }
    void add(const Point& p) { add(p.x), add(p.y); }
    void add(const Size& s) { add(s.width), add(s.height); }
    void add(const Rect& r) { add(r.x), add(r.y), add(r.width), add(r.height); }
    void add(const UnitPoint& p) { add(p.x), add(p.y); }
    void add(const Color& c) { add(c.red), add(c.green), add(c.blue), add(c.alpha); }
    template <class T>
    void add(const std::optional<T>& v) {
        add(v.has_value());
        if (v) add(*v);
    }
    template <class T>
    void add(const std::vector<T>& values) {
        add(values.size());
        for (const auto& v : values) add(v);
    }
    template <class... T>
    void add(const std::variant<T...>& v) {
        add(v.index());
        std::visit([&](const auto& alternative) { add(alternative); }, v);
    }
    void add(std::monostate) {}

    // Small fields go in together as one word, each in a field of its own (enums take 12
    // bits, flags one), so the word tells every combination apart.
    class Fields {
    public:
        template <class E>
        requires std::is_enum_v<E>
        Fields& put(E v) { return bits(std::uint64_t(v), 12); }
        Fields& put(bool v) { return bits(v ? 1 : 0, 1); }
        std::uint64_t value() const { return _word; }

    private:
        Fields& bits(std::uint64_t v, int width) {
            _word |= (v & ((std::uint64_t(1) << width) - 1)) << _used;
            _used += width;
            return *this;
        }
        std::uint64_t _word = 0;
        int _used = 0;
    };

    void add(const Font& f) {
        word(Fields()
                 .put(f.style)
                 .put(f.weight.has_value())
                 .put(f.weight.value_or(FontWeight::regular))
                 .put(f.design)
                 .put(f.italic)
                 .put(f.tightLeading)
                 .value());
        add(f.size);
    }
    void add(const GradientStop& s) { add(s.color), add(s.location); }
    void add(const ResolvedGradient& g) { add(g.stops), add(g.startPoint), add(g.endPoint); }
    void add(const Path::MoveTo& e) { add(e.to); }
    void add(const Path::LineTo& e) { add(e.to); }
    void add(const Path::CurveTo& e) { add(e.control1), add(e.control2), add(e.to); }
    void add(const Path::Arc& e) { add(e.center), add(e.radius), add(e.startAngle), add(e.endAngle), add(e.clockwise); }
    void add(const Path::Close&) { word(0xc105e); }
    void add(const Path& p) { add(p.elements()); }
    void add(const Shape& s) {
        add(s.kind), add(s.cornerRadius), add(s.cornerStyle), add(s.customPath), add(s.customIsAbsolute);
    }
    void add(const StrokeStyle& s) { add(s.lineWidth), add(s.cap), add(s.join), add(s.dash); }

    // Images by identity. Bitmaps never change once made; the painter keeps every bitmap of
    // the frame alive until the next one, so an address is not reused while it is compared.
    void add(const NamedImage& image) {
        add(image.name);
        auto bitmap = asset(image.name);
        word(std::uint64_t(reinterpret_cast<std::uintptr_t>(bitmap.get())));
        if (bitmap && _keep) _keep->push_back(std::move(bitmap));
    }
    void add(const SymbolImage& image) { add(image.name); }
    void add(const std::shared_ptr<const Bitmap>& bitmap) {
        word(std::uint64_t(reinterpret_cast<std::uintptr_t>(bitmap.get())));
        if (bitmap && _keep) _keep->push_back(bitmap);
    }

    void add(const FillCommand& c) { add(c.path), add(c.paint), add(c.paintBox); }
    void add(const StrokeCommand& c) { add(c.path), add(c.paint), add(c.style), add(c.paintBox); }
    void add(const ImageCommand& c) { add(c.source), add(c.rect), add(c.opacity); }
    void add(const InlineSymbol& s) { add(s.offset), add(s.name); }

    void add(const TextContent& c) {
        add(c.text), add(c.markup), add(c.symbols), add(c.lineLimit), add(c.truncation), add(c.alignment);
    }
    void add(const ImageContent& c) { add(c.source), add(c.resizable), add(c.contentMode), add(c.rendering), add(c.tint); }
    void add(const ShapeContent& c) {
        add(c.shape), add(c.fill), add(c.stroke), add(c.strokeStyle), add(c.strokeInside);
    }
    void add(const CanvasContent& c) { add(c.commands); }
    void add(const ProgressContent& c) { add(c.fraction); }
    void add(const ButtonContent& c) {
        add(c.role), add(c.style), add(c.isDefaultAction), add(c.isCancelAction), add(c.flexibleWidth), add(c.capsule);
    }
    void add(const ToggleContent& c) { add(c.isOn), add(c.style), add(c.labelHidden); }
    void add(const PickerOptionInfo& o) {
        add(o.title), add(o.isSelected), add(o.isDivider), add(o.isSectionHeader), add(o.isEnabled), add(o.isAuxiliary);
    }
    // The options are drawn from the option nodes (segments, rows) or in the open menu's
    // layer, never from the picker's own list.
    void add(const PickerContent& c) { add(c.style), add(c.selectedTitle), add(c.labelHidden); }
    void add(const PickerOptionContent& c) { add(c.index), add(c.isSelected); }
    void add(const SliderContent& c) {
        add(c.value), add(c.minimum), add(c.maximum), add(c.step), add(c.ticks), add(c.isEditing);
    }
    void add(const MenuContent& c) { add(c.title), add(c.isOpen), add(c.showsIndicator); }
    void add(const MenuItemContent& c) { add(c.role), add(c.isChecked), add(c.shortcut); }
    void add(const TextFieldContent& c) { add(c.text), add(c.placeholder), add(c.caret), add(c.isEditing); }
    void add(const DatePickerContent& c) { add(c.hour), add(c.minute), add(c.focusedField); }
    void add(const LinkContent& c) { add(c.url), add(c.isHelp); }
    // Nothing is drawn from a scroll position: it shows in the frames and clips of what
    // scrolls.
    void add(const ScrollContent&) {}
    void add(const SectionContent& c) { add(c.hasHeader), add(c.hasFooter), add(c.box); }
    void add(const TableContent& c) { add(c.columnTitles), add(c.columnWidths); }
    void add(const PlatformViewContent& c) { add(c.className); }

    void add(const NodeStyle& s) {
        add(s.font), add(s.foreground), add(s.accent);
        word(Fields()
                 .put(s.colorScheme)
                 .put(s.contrast)
                 .put(s.layoutDirection)
                 .put(s.blendMode)
                 .put(s.inMenu)
                 .put(s.inForm)
                 .value());
        add(s.opacity), add(s.clipShape);
    }
    static std::uint64_t stateWord(const NodeState& s) {
        return Fields()
            .put(s.isEnabled)
            .put(s.isPressed)
            .put(s.isHovered)
            .put(s.isFocused)
            .put(s.isSelected)
            .put(s.isHidden)
            .value();
    }

    // What the node itself draws and how it treats what is under it; children count
    // separately, by their own digests (each with its place in the paint order), so a
    // container that gains or loses a child is not itself changed.
    // `looks` is the digest of the node's style and state, made once for both.
    void addOwn(const Node& node, std::size_t paintIndex, std::uint64_t looks) {
        add(node.kind), add(paintIndex), add(node.frame);
        // Most controls' interactive part is their whole frame: one word says so.
        if (node.controlFrame == node.frame)
            word(0x5a3e);
        else
            add(node.controlFrame);
        add(node.clip), add(node.zIndex);
        add(node.content), word(looks);
        // Sections draw separators between their rows and tables shade alternate rows:
        // both from where their rows are.
        if (node.kind == NodeKind::section || node.kind == NodeKind::table) {
            for (const auto& child : node.children) add(child->frame), add(child->state.isHidden);
        }
    }

    // What a node hands down to its subtree while painting: its kind, state, style and
    // content (which decide fades, groups, text colours, segments and what is skipped), and
    // its frame where it clips or masks what is below.
    void addInherited(const Node& node, std::uint64_t looks) {
        add(node.kind), word(looks), add(node.clip);
        // Scroll offsets, content sizes, section boxes, table columns and the content of
        // leaves are drawn by the node alone; controls' content decides how their children
        // are drawn.
        const bool drawnAlone = std::holds_alternative<std::monostate>(node.content) ||
                                node.as<ScrollContent>() || node.as<SectionContent>() || node.as<TableContent>() ||
                                node.as<TextContent>() || node.as<ImageContent>() || node.as<ShapeContent>() ||
                                node.as<CanvasContent>() || node.as<ProgressContent>();
        if (!drawnAlone) add(node.content);
        if (node.kind == NodeKind::scrollView || node.kind == NodeKind::mask || node.style.clipShape) add(node.frame);
    }

    void keepBitmapsIn(std::vector<std::shared_ptr<const Bitmap>>* keep) { _keep = keep; }

private:
    __extension__ using Wide = unsigned __int128;
    static std::uint64_t fold(std::uint64_t h, std::uint64_t v) {
        const Wide product = Wide(h ^ v) * Wide(0x9e3779b97f4a7c15ull);
        return std::uint64_t(product) ^ std::uint64_t(product >> 64);
    }

    std::uint64_t _h = 0x6a09e667f3bcc908ull;
    std::uint64_t _other = 0xbb67ae8584caa73bull;
    std::uint64_t _count = 0;
    std::vector<std::shared_ptr<const Bitmap>>* _keep = nullptr;
};

// Kinds whose painters draw some of their children themselves (segments, options, labels
// set inside chrome): a change anywhere below one is taken as a change of the whole.
bool drawsItsChildren(NodeKind kind) { return detail::isControl(kind) || kind == NodeKind::mask; }

// A node's key is its place in the tree (its parent's key, its kind and slot), not its
// identity: a node that takes the place of another and draws the same, as rows of another
// list do, is not damage.
std::uint64_t mixKey(std::uint64_t parent, std::uint64_t kind, std::uint64_t slot) {
    return mixIn(mixIn(parent, kind), slot);
}

// One node of a painted frame.
struct Mark {
    std::uint64_t digest = 0;     // what the node draws (with its subtree when it draws its children)
    std::uint64_t inherited = 0;  // what it hands down to its subtree
    Rect own;     // where the node itself may paint (empty when it draws nothing itself)
    Rect extent;  // where its subtree may paint
};

struct LayerMark {
    LayerKind kind = LayerKind::sheet;
    Rect frame;
    Rect anchor;
    bool isModal = true;
    friend bool operator==(const LayerMark&, const LayerMark&) = default;
};

// Everything one frame showed, keyed by each node's place in the tree.
struct FrameMarks {
    std::vector<std::pair<std::uint64_t, Mark>> nodes;  // by key once sealed
    std::vector<LayerMark> layers;
    std::optional<std::pair<std::string, Point>> tooltip;
    Size size;
    double scale = 0;
    bool finite = true;
};

// The part of `area` a node clipped to `clip` can paint on (a point to spare for the
// antialiased edge of the clip).
Rect visiblePart(const Rect& area, const std::optional<Rect>& clip) {
    if (!clip) return area;
    const Rect widened{clip->x - 1, clip->y - 1, clip->width + 2, clip->height + 2};
    const double left = std::max(area.x, widened.x), top = std::max(area.y, widened.y);
    const double right = std::min(area.x + area.width, widened.x + widened.width);
    const double bottom = std::min(area.y + area.height, widened.y + widened.height);
    if (!(right > left) || !(bottom > top)) return {};
    return {left, top, right - left, bottom - top};
}

// The bounds of a subtree out of view, kept to the next frame: while the node is the same
// (its serial), nothing under it was made anew (its layout key) and it keeps its frame,
// layout places everything under it as before (a geometry reader inside builds its content
// anew only when its own frame changes, and that takes a change above). Subtrees with a
// scroll view inside are not kept: what scrolls moves without their key changing.
struct OutOfView {
    std::uint64_t serial = 0;
    std::uint64_t layoutKey = 0;
    Rect frame;
    detail::FrameBounds bounds;
};
using OutOfViewBounds = std::unordered_map<const Node*, OutOfView>;

class Marker {
public:
    Marker(FrameMarks& marks, detail::NodeExtents& extents, std::vector<std::shared_ptr<const Bitmap>>& keep,
           const OutOfViewBounds& keptOutOfView, OutOfViewBounds& nextOutOfView)
        : _marks(marks), _extents(extents), _keep(keep), _keptOutOfView(keptOutOfView), _nextOutOfView(nextOutOfView) {}

    // Marks `node` and its subtree; answers the bounds of what they draw and the digest of
    // the whole subtree. `shown` is false under a hidden node: nothing there paints, so
    // nothing there is marked, though its frames still count for its ancestors' bounds.
    std::pair<detail::FrameBounds, std::uint64_t> mark(const Node& node, std::uint64_t key, std::size_t paintIndex,
                                                       bool shown = true) {
        // Nothing under a hidden node paints: only its frames count.
        if (!shown) return {subtreeBounds(node), 0};
        // A subtree that lies wholly outside what clips it (a row scrolled out of view)
        // paints nothing either. It is left unmarked; its extent lets a partial paint pass
        // it by. Should it come into view, its nodes are new marks and damage where they
        // land.
        if (node.clip && !std::isfinite(node.clip->x + node.clip->y + node.clip->width + node.clip->height)) {
            // A clip that is not finite tells nothing.
        } else if (node.clip && visiblePart(ownExtent(node), node.clip).isEmpty()) {
            OutOfView entry{node.serial, node.subtreeKey, node.frame, {}};
            bool keepable = node.serial != 0 && node.subtreeKey != 0;
            const auto kept = keepable ? _keptOutOfView.find(&node) : _keptOutOfView.end();
            if (kept != _keptOutOfView.end() && kept->second.serial == entry.serial &&
                kept->second.layoutKey == entry.layoutKey && kept->second.frame == entry.frame) {
                entry.bounds = kept->second.bounds;
            } else {
                entry.bounds = subtreeBounds(node, keepable);
            }
            const Rect extent = entry.bounds.paintedExtent();
            if (std::isfinite(extent.x + extent.y + extent.width + extent.height) &&
                visiblePart(extent, node.clip).isEmpty()) {
                _extents.add(&node, extent);
                if (keepable) _nextOutOfView.emplace(&node, entry);
                return {entry.bounds, kOutOfView};
            }
        }
        // Most nodes take their parent's style whole: its digest is taken over.
        std::uint64_t style = _parentStyleDigest;
        if (!_parentStyle || !sameStyle(*_parentStyle, node.style)) {
            Digest styleDigest;
            styleDigest.add(node.style);
            style = styleDigest.value();
        }
        const std::uint64_t looks = mixIn(style, Digest::stateWord(node.state));
        Digest inherited;
        inherited.addInherited(node, looks);
        // Structure draws nothing of its own but a focus ring inside its frame.
        Digest own;
        own.keepBitmapsIn(&_keep);
        if (detail::drawsOwnContent(node.kind)) {
            own.addOwn(node, paintIndex, looks);
        } else {
            own.word(inherited.value());
            if (node.state.isFocused) own.add(node.frame);
        }
        detail::FrameBounds ownBounds;
        detail::addPaintedBounds(ownBounds, node);
        detail::FrameBounds bounds = ownBounds;
        Digest whole;
        whole.word(own.value());
        std::vector<const Node*> order;
        std::unordered_map<const Node*, std::size_t> indexOf;
        // Children are painted in their order unless a background, a mask or a zIndex
        // reorders them: then each one's place comes from the paint order.
        const bool inOrder = node.kind != NodeKind::background && node.kind != NodeKind::mask &&
                             std::all_of(node.children.begin(), node.children.end(), [&](const auto& child) {
                                 return child->zIndex == node.children.front()->zIndex;
                             });
        if (node.children.size() > 1 && !inOrder) order = paintOrder(node);
        if (order.size() > 16) {
            for (std::size_t i = 0; i < order.size(); ++i) indexOf.emplace(order[i], i);
        }
        // A pop-up picker paints its label alone: its options neither show nor count.
        const std::size_t painted = detail::paintsOnlyItsLabel(node) ? 1 : node.children.size();
        const auto outerStyle = std::pair(_parentStyle, _parentStyleDigest);
        _parentStyle = &node.style, _parentStyleDigest = style;
        for (std::size_t slot = 0; slot < node.children.size(); ++slot) {
            const Node& child = *node.children[slot];
            const std::size_t index =
                inOrder             ? (node.children.size() > 1 ? slot : 0)
                : order.empty()     ? 0
                : order.size() > 16 ? indexOf[&child]
                                    : std::size_t(std::find(order.begin(), order.end(), &child) - order.begin());
            auto [childBounds, childDigest] = mark(child, mixKey(key, std::uint64_t(child.kind), slot),
                                                   index, shown && !node.state.isHidden && slot < painted);
            bounds.add(childBounds);
            if (slot < painted) whole.word(childDigest);
        }
        std::tie(_parentStyle, _parentStyleDigest) = outerStyle;
        const Rect extent = bounds.paintedExtent();
        const bool atomic = drawsItsChildren(node.kind);
        _extents.add(&node, extent);
        const std::uint64_t wholeValue = whole.value();
        if (!shown) return {bounds, wholeValue};
        Mark entry{atomic ? wholeValue : own.value(), atomic ? wholeValue : inherited.value(),
                   detail::drawsOwnContent(node.kind) || node.state.isFocused
                       ? visiblePart(ownBounds.paintedExtent(), node.clip)
                       : Rect{},
                   visiblePart(extent, node.clip)};
        if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(extent.width) ||
            !std::isfinite(extent.height)) {
            _marks.finite = false;
        }
        _marks.nodes.emplace_back(key, entry);
        return {bounds, wholeValue};
    }

private:
    // Whether two styles are the same, clip shapes aside: a node with one has its style
    // digested anew.
    static bool sameStyle(const NodeStyle& a, const NodeStyle& b) {
        return !a.clipShape && !b.clipShape && a.font == b.font && a.foreground == b.foreground &&
               a.accent == b.accent && a.colorScheme == b.colorScheme && a.contrast == b.contrast &&
               a.layoutDirection == b.layoutDirection && a.opacity == b.opacity && a.blendMode == b.blendMode &&
               a.inMenu == b.inMenu && a.inForm == b.inForm;
    }

    // Stands for a subtree out of view in its atomic ancestor's digest.
    static constexpr std::uint64_t kOutOfView = 0x6f7574u;

    static Rect ownExtent(const Node& node) {
        detail::FrameBounds bounds;
        detail::addPaintedBounds(bounds, node);
        return bounds.paintedExtent();
    }

    // Where `node` and its subtree draw, before the overhang; `keepable` turns false where a
    // scroll view lies inside.
    static detail::FrameBounds subtreeBounds(const Node& node, bool& keepable) {
        detail::FrameBounds bounds;
        detail::addPaintedBounds(bounds, node);
        if (node.kind == NodeKind::scrollView) keepable = false;
        for (const auto& child : node.children) bounds.add(subtreeBounds(*child, keepable));
        return bounds;
    }
    static detail::FrameBounds subtreeBounds(const Node& node) {
        bool keepable = false;
        return subtreeBounds(node, keepable);
    }

    FrameMarks& _marks;
    detail::NodeExtents& _extents;
    std::vector<std::shared_ptr<const Bitmap>>& _keep;
    const OutOfViewBounds& _keptOutOfView;
    OutOfViewBounds& _nextOutOfView;
    // The style of the node whose children are being marked, and its digest.
    const NodeStyle* _parentStyle = nullptr;
    std::uint64_t _parentStyleDigest = 0;
};

constexpr std::uint64_t kRootKey = 0x726f6f74;

void unite(std::vector<Rect>& areas, const Rect& rect) {
    if (rect.isEmpty()) return;
    areas.push_back(rect);
}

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
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (overlapsOrTouches(rects[i], rects[j])) {
                    rects[i] = bounding(rects[i], rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (rects.size() > kMostRects) {
        PixelRect all = rects.front();
        for (const auto& r : rects) all = bounding(all, r);
        rects = {all};
    }
    return rects;
}

}  // namespace

struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// Outside pixels the frame is painted into.
struct PaintTarget {
    unsigned char* pixels = nullptr;
    int stride = 0, width = 0, height = 0;
    friend bool operator==(const PaintTarget&, const PaintTarget&) = default;
};

struct FramePainter::Impl {
    std::unique_ptr<Raster> raster;
    PaintTarget target;
    std::unique_ptr<cairo_surface_t, SurfaceRelease> scratch;
    FrameMarks marks;
    FrameMarks spare;  // the next frame's marks, kept for their storage
    detail::NodeExtents extents;
    OutOfViewBounds outOfView;      // subtrees out of view in the last frame
    OutOfViewBounds nextOutOfView;  // and in the frame being marked
    std::vector<std::shared_ptr<const Bitmap>> bitmaps;
    std::vector<PixelRect> damage;
    // Storage kept between frames for sorting the marks.
    std::vector<std::pair<std::uint64_t, std::size_t>> sealOrder;
    std::vector<std::pair<std::uint64_t, Mark>> sealed;
    bool wholeNext = true;
    bool lastWhole = false;
    std::size_t visited = 0;

    // The damage is painted on a scratch surface with a few pixels to spare around it and
    // then copied into the raster: Cairo's rasterizer may treat the pixels along a clip's
    // edge a little differently from the same pixels inside a larger area, so the edge of
    // the clip must fall where nothing is kept.
    void paintDamage(const ViewGraph& graph, double scale) {
        constexpr int kSpare = 4;
        const int width = raster->pixelWidth(), height = raster->pixelHeight();
        PixelRect box = damage.front();
        for (const auto& r : damage) box = bounding(box, r);
        const int left = std::max(0, box.x - kSpare), top = std::max(0, box.y - kSpare);
        const int right = std::min(width, box.x + box.width + kSpare);
        const int bottom = std::min(height, box.y + box.height + kSpare);
        if (!scratch || cairo_image_surface_get_width(scratch.get()) < right - left ||
            cairo_image_surface_get_height(scratch.get()) < bottom - top) {
            const int scratchWidth = std::max(right - left, scratch ? cairo_image_surface_get_width(scratch.get()) : 0);
            const int scratchHeight =
                std::max(bottom - top, scratch ? cairo_image_surface_get_height(scratch.get()) : 0);
            scratch.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, scratchWidth, scratchHeight));
        }
        cairo_surface_set_device_scale(scratch.get(), scale, scale);
        cairo_surface_set_device_offset(scratch.get(), -left, -top);
        cairo_t* cr = cairo_create(scratch.get());
        detail::Culling culling;
        culling.extents = &extents;
        cairo_new_path(cr);
        for (const auto& r : damage) {
            const int x0 = std::max(left, r.x - kSpare), y0 = std::max(top, r.y - kSpare);
            const int x1 = std::min(right, r.x + r.width + kSpare), y1 = std::min(bottom, r.y + r.height + kSpare);
            const Rect area{x0 / scale, y0 / scale, (x1 - x0) / scale, (y1 - y0) / scale};
            culling.areas.push_back(area);
            cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        }
        cairo_clip(cr);
        detail::paintGraphCulled(cr, graph, scale, &culling);
        cairo_destroy(cr);
        cairo_surface_flush(scratch.get());
        visited = culling.visited;

        const unsigned char* source = cairo_image_surface_get_data(scratch.get());
        const int sourceStride = cairo_image_surface_get_stride(scratch.get());
        cairo_surface_flush(raster->surface());
        unsigned char* target = cairo_image_surface_get_data(raster->surface());
        const int targetStride = cairo_image_surface_get_stride(raster->surface());
        for (const auto& r : damage) {
            for (int y = r.y; y < r.y + r.height; ++y) {
                std::memcpy(target + std::ptrdiff_t(y) * targetStride + std::ptrdiff_t(r.x) * 4,
                            source + std::ptrdiff_t(y - top) * sourceStride + std::ptrdiff_t(r.x - left) * 4,
                            std::size_t(r.width) * 4);
            }
        }
        cairo_surface_mark_dirty(raster->surface());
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

    // Marks `graph` into `next` (emptied first).
    void markFrame(FrameMarks& next, const ViewGraph& graph, double scale,
                   std::vector<std::shared_ptr<const Bitmap>>& keep) {
        next.nodes.clear();
        next.layers.clear();
        next.tooltip.reset();
        next.finite = true;
        next.size = graph.size();
        next.scale = scale;
        extents.clear();
        nextOutOfView.clear();
        Marker marker(next, extents, keep, outOfView, nextOutOfView);
        marker.mark(graph.root(), kRootKey, 0);
        // A layer's nodes are keyed by what presented it, not by its place among the
        // layers, so that one coming or going below another leaves the other's nodes alone.
        for (const Layer* layer : graph.layers()) {
            next.layers.push_back({layer->kind, layer->frame, layer->anchor, layer->isModal});
            if (layer->root)
                marker.mark(*layer->root, mixKey(kRootKey, 0x1a7e + std::uint64_t(layer->kind), layer->presenter.value),
                            0);
        }
        if (auto tooltip = graph.tooltip()) next.tooltip = std::make_pair(tooltip->text, tooltip->location);
        extents.seal();
        std::swap(outOfView, nextOutOfView);
        seal(next);
    }

    // Sorts the marks by key; two nodes on one key (identities that collide) become one
    // mark that matches neither. The keys are sorted with their places, and the marks moved
    // once after.
    void seal(FrameMarks& frame) {
        auto& unsorted = frame.nodes;
        sealOrder.clear();
        sealOrder.reserve(unsorted.size());
        for (std::size_t i = 0; i < unsorted.size(); ++i) sealOrder.emplace_back(unsorted[i].first, i);
        std::sort(sealOrder.begin(), sealOrder.end());
        sealed.clear();
        sealed.reserve(unsorted.size());
        for (const auto& [key, place] : sealOrder) sealed.push_back(unsorted[place]);
        std::swap(unsorted, sealed);
        auto& nodes = frame.nodes;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (kept > 0 && nodes[kept - 1].first == nodes[i].first) {
                Mark& mark = nodes[kept - 1].second;
                const Mark& other = nodes[i].second;
                mark.digest = ~mark.digest ^ other.digest ^ 0x5bd1e995u;
                mark.inherited = ~mark.inherited ^ other.inherited ^ 0x5bd1e995u;
                mark.own = detail::FrameBounds::around(mark.own, other.own);
                mark.extent = detail::FrameBounds::around(mark.extent, other.extent);
                continue;
            }
            nodes[kept++] = nodes[i];
        }
        nodes.resize(kept);
    }

    // The areas that differ between the kept frame and `next`, in points; none answers the
    // whole frame.
    std::optional<std::vector<Rect>> damageBetween(const FrameMarks& next) const {
        if (!next.finite || !marks.finite || next.size != marks.size || next.scale != marks.scale) return std::nullopt;
        if (next.tooltip != marks.tooltip) return std::nullopt;
        std::vector<Rect> areas;
        if (next.layers != marks.layers) {
            // A modal layer dims everything below it: one that comes, goes or changes
            // changes the whole frame. While the modal layers stay as they were, other
            // layers (a popover over a sheet) change only where their panels lie, before
            // and after.
            auto modal = [](const std::vector<LayerMark>& layers) {
                std::vector<LayerMark> found;
                std::copy_if(layers.begin(), layers.end(), std::back_inserter(found),
                             [](const LayerMark& l) { return l.isModal; });
                return found;
            };
            if (modal(next.layers) != modal(marks.layers)) return std::nullopt;
            for (const auto* layers : {&marks.layers, &next.layers}) {
                for (const auto& layer : *layers) {
                    if (layer.isModal) continue;
                    detail::FrameBounds bounds;
                    bounds.add(layer.frame);
                    bounds.add(layer.anchor);
                    unite(areas, Rect{bounds.minX - detail::kPanelOverhang, bounds.minY - detail::kPanelOverhang,
                                      (bounds.maxX - bounds.minX) + 2 * detail::kPanelOverhang,
                                      (bounds.maxY - bounds.minY) + 2 * detail::kPanelOverhang});
                }
            }
        }
        // Both are sorted by key: one walk finds the added, the removed and the changed.
        auto old = marks.nodes.begin();
        auto now = next.nodes.begin();
        while (old != marks.nodes.end() || now != next.nodes.end()) {
            if (now == next.nodes.end() || (old != marks.nodes.end() && old->first < now->first)) {
                unite(areas, old->second.own);  // removed
                ++old;
            } else if (old == marks.nodes.end() || now->first < old->first) {
                unite(areas, now->second.own);  // added
                ++now;
            } else {
                const Mark& before = old->second;
                const Mark& after = now->second;
                if (before.inherited != after.inherited) {
                    // The subtree may paint differently throughout.
                    unite(areas, before.extent);
                    unite(areas, after.extent);
                } else if (before.digest != after.digest) {
                    unite(areas, before.own);
                    unite(areas, after.own);
                }
                ++old, ++now;
            }
        }
        return areas;
    }
};

FramePainter::FramePainter() : _impl(std::make_unique<Impl>()) {}
FramePainter::~FramePainter() = default;

const std::vector<PixelRect>& FramePainter::paint(ViewGraph& graph, double scale) {
    Impl& impl = *_impl;
    if (graph.needsUpdate()) graph.update();
    if (!(scale > 0)) scale = 1;
    const Size size = graph.size();
    std::vector<std::shared_ptr<const Bitmap>> keep;
    FrameMarks& next = impl.spare;
    impl.markFrame(next, graph, scale, keep);

    bool whole = impl.wholeNext || !impl.raster;
    std::optional<std::vector<Rect>> areas;
    if (!whole) {
        areas = impl.damageBetween(next);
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
        detail::paintGraphCulled(cr, graph, scale, nullptr);
        impl.visited = 0;
    } else if (!impl.damage.empty()) {
        impl.paintDamage(graph, scale);
    }
    cairo_surface_flush(impl.raster->surface());
    impl.lastWhole = whole;
    impl.wholeNext = false;
    std::swap(impl.marks, impl.spare);
    impl.bitmaps = std::move(keep);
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
    const PaintTarget next =
        pixels && pixelWidth > 0 && pixelHeight > 0 ? PaintTarget{pixels, stride, pixelWidth, pixelHeight} : PaintTarget{};
    if (next == impl.target) return;
    impl.target = next;
    // The next paint makes a raster over the new target and paints all of it.
    impl.raster.reset();
}

void FramePainter::releaseScratch() { _impl->scratch.reset(); }

const Raster* FramePainter::raster() const { return _impl->raster.get(); }
void FramePainter::invalidate() { _impl->wholeNext = true; }
bool FramePainter::lastPaintWasWhole() const { return _impl->lastWhole; }
std::size_t FramePainter::lastVisitedNodes() const { return _impl->visited; }

}  // namespace zentra::paint
