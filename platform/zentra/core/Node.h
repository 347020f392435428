#pragma once

#include "platform/zentra/core/Color.h"
#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/core/NodeContent.h"
#include "platform/zentra/core/NodeKind.h"
#include "platform/zentra/core/OutOfLine.h"
#include "platform/zentra/core/Shape.h"
#include "platform/zentra/core/ViewId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zentra {

struct Behaviors;

enum class BlendMode { normal, multiply, plusDarker, plusLighter };
enum class LayoutDirection { leftToRight, rightToLeft };

// The environment's look at this node, resolved during evaluation.
struct NodeStyle {
    Font font;
    Color foreground;  // the primary foreground colour here
    Color accent;
    ColorScheme colorScheme = ColorScheme::light;
    ColorSchemeContrast contrast = ColorSchemeContrast::standard;
    LayoutDirection layoutDirection = LayoutDirection::leftToRight;
    double opacity = 1;  // this node's own opacity (multiply down the tree when painting)
    BlendMode blendMode = BlendMode::normal;
    OutOfLine<Shape> clipShape;  // clip to this shape in the node's frame
    bool inMenu = false;         // drawn as a menu row
    bool inForm = false;         // a row of a grouped form

    // Whether `other` looks the same; styles with a clip shape are never the same.
    bool sameAs(const NodeStyle& other) const {
        return !clipShape && !other.clipShape && font == other.font && foreground == other.foreground &&
               accent == other.accent && colorScheme == other.colorScheme && contrast == other.contrast &&
               layoutDirection == other.layoutDirection && opacity == other.opacity && blendMode == other.blendMode &&
               inMenu == other.inMenu && inForm == other.inForm;
    }
};

// A node's style, one block shared by the nodes that look alike (most nodes of a tree look
// like many others): a node reads it through the handle and edits its own copy.
class StyleRef {
public:
    StyleRef() : _style(defaultStyle()) {}
    explicit StyleRef(std::shared_ptr<NodeStyle> style) : _style(std::move(style)) {}

    const NodeStyle& operator*() const { return *_style; }
    const NodeStyle* operator->() const { return _style.get(); }
    // The style to change, made this node's own first.
    NodeStyle& edit() {
        if (_style.use_count() != 1) _style = std::make_shared<NodeStyle>(*_style);
        return *_style;
    }

private:
    static const std::shared_ptr<NodeStyle>& defaultStyle() {
        static const auto style = std::make_shared<NodeStyle>();
        return style;
    }
    std::shared_ptr<NodeStyle> _style;
};

// Interaction state the painter shows and the driver reports.
struct NodeState {
    bool isEnabled = true;
    bool isPressed = false;
    bool isHovered = false;
    bool isFocused = false;
    bool isSelected = false;
    bool isHidden = false;  // .hidden(): laid out, not drawn, not hit
};

enum class AccessibilityTrait : unsigned { none = 0, button = 1, selected = 2, header = 4, image = 8, link = 16 };
constexpr AccessibilityTrait operator|(AccessibilityTrait a, AccessibilityTrait b) {
    return AccessibilityTrait(unsigned(a) | unsigned(b));
}
constexpr bool hasTrait(AccessibilityTrait set, AccessibilityTrait t) { return (unsigned(set) & unsigned(t)) != 0; }

struct AccessibilityInfo {
    std::string label;
    std::string identifier;
    AccessibilityTrait traits = AccessibilityTrait::none;
    bool isHidden = false;
    bool combinesChildren = false;
    std::string help;  // tooltip text

    bool operator==(const AccessibilityInfo&) const = default;
};

// What a node shows, kept out of line: most nodes (stacks, frames, padding, decorations)
// show nothing of their own. Reads as std::monostate when empty.
class NodeContentBox {
public:
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, NodeContentBox>) NodeContentBox& operator=(T&& value) {
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, std::monostate>) {
            _value.reset();
        } else if (_value.assign(std::forward<T>(value)).index() == 0) {
            _value.reset();
        }
        return *this;
    }

    const NodeContent& value() const { return _value.get() ? *_value.get() : empty(); }
    std::size_t index() const { return value().index(); }
    template <class T>
    const T* getIf() const {
        return _value.get() ? std::get_if<T>(_value.get()) : nullptr;
    }
    template <class T>
    T* getIf() {
        return _value.get() ? std::get_if<T>(_value.get()) : nullptr;
    }

private:
    static const NodeContent& empty() {
        static const NodeContent none;
        return none;
    }
    DeepPtr<NodeContent> _value;
};

// One node of an evaluated and laid-out view tree: what the painter draws and what the test
// driver inspects. The ViewGraph owns the tree and rebuilds parts of it at each evaluation,
// so nodes are only valid until the graph's next update; hold an Identity (or a driver
// handle) across updates, never a Node pointer. Main actor only.
struct Node {
    NodeKind kind = NodeKind::empty;
    NodeState state;
    // Layout's own (below): a canvas lies in the subtree, so its drawing is made again at
    // every place.
    bool placesAnew = false;
    // Layout's own: a geometry reader lies in the subtree, whose content is built while the
    // subtree is placed.
    bool holdsReader = false;
    // Layout's own: a view in the subtree, or a geometry reader's content to come, may set a
    // preference (true until it is keyed).
    bool holdsPreference = true;
    // Layout's own: the axes of an offer this node's size never depends on (bit 1 the
    // width, bit 2 the height), so that offers differing only there are measured once.
    std::uint8_t offerBlind = 0;
    int zIndex = 0;
    Identity identity;
    OutOfLine<ViewId> explicitId;
    // The custom view's type, for dumps; names live as long as the program.
    std::string_view typeName;

    // Layout result, in window points.
    Rect frame;
    // The interactive part of a control (switch, slider track, pop-up button, text box); the
    // frame minus its label. Equal to frame for other kinds.
    Rect controlFrame;
    // What the node may draw into: the intersection of every clipping ancestor (scroll
    // views, clipped frames); none when nothing clips.
    std::optional<Rect> clip;

    NodeContentBox content;
    StyleRef style;
    DefaultedOutOfLine<AccessibilityInfo> accessibility;
    std::vector<std::unique_ptr<Node>> children;

    // Handlers and layout inputs; read only by the toolkit.
    std::shared_ptr<Behaviors> behaviors;

    // Layout's own bookkeeping, read only by the layout engine. `serial` tells apart the
    // nodes the graph made (0 for nodes made by hand, which are measured afresh each pass);
    // `subtreeKey` stands for this node and everything under it as of the current layout
    // pass (0: unknown); `measured` keeps the sizes measured for it while that key holds.
    struct MeasureMemo {
        // A proposal's two optional lengths are kept unwrapped, with their flags side by
        // side: 40 bytes an entry instead of 48.
        struct Entry {
            double width = 0;
            double height = 0;
            Size size;
            bool hasWidth = false;
            bool hasHeight = false;

            Entry() = default;
            Entry(const ProposedSize& proposal, Size measured)
                : width(proposal.width.value_or(0)),
                  height(proposal.height.value_or(0)),
                  size(measured),
                  hasWidth(proposal.width.has_value()),
                  hasHeight(proposal.height.has_value()) {}
            bool isFor(const ProposedSize& proposal) const {
                return hasWidth == proposal.width.has_value() && hasHeight == proposal.height.has_value() &&
                       (!hasWidth || width == *proposal.width) && (!hasHeight || height == *proposal.height);
            }
        };
        std::uint64_t key = 0;
        // Most nodes are measured for at most four proposals (a stack's child: at nothing, at
        // infinity, at its share and at its length), kept in place; more go to the overflow.
        std::array<Entry, 4> first{};
        std::size_t count = 0;
        std::unique_ptr<std::vector<Entry>> more;

        // The size kept for `proposal`, if any.
        const Size* find(const ProposedSize& proposal) const {
            const std::size_t inPlace = count < first.size() ? count : first.size();
            for (std::size_t i = 0; i < inPlace; ++i) {
                if (first[i].isFor(proposal)) return &first[i].size;
            }
            if (more) {
                for (const auto& entry : *more) {
                    if (entry.isFor(proposal)) return &entry.size;
                }
            }
            return nullptr;
        }
        // Keeps a measured size; an overflow already holding `mostInOverflow` entries starts
        // again, so offers that change pass after pass (a resize) do not pile up.
        void keep(const ProposedSize& proposal, Size size, std::size_t mostInOverflow) {
            if (count < first.size()) {
                first[count] = Entry(proposal, size);
            } else {
                if (!more) more = std::make_unique<std::vector<Entry>>();
                if (more->size() >= mostInOverflow) more->clear();
                more->emplace_back(proposal, size);
            }
            ++count;
        }
        void forget() {
            count = 0;
            more.reset();
        }
    };
    // How layout last placed the node, so that a pass offering it the same again keeps its
    // subtree as it stands: the key its subtree had (0: never kept), the frame it was given,
    // the clip and floating bars in force, the scroll generation, and what its own place
    // left in its control frame and in the floating bars. Most nodes' control frame is their
    // frame and most places have no floating bars: those are kept out of line, none
    // standing for the frame and for bars of zero.
    struct PlaceMemo {
        struct Bars {
            double in[2] = {0, 0};
            double out[2] = {0, 0};
        };
        std::uint64_t key = 0;
        std::uint64_t scrolls = 0;
        Rect frame;
        OutOfLine<Rect> controlFrame;
        std::optional<Rect> clip;
        OutOfLine<Bars> bars;
    };
    std::uint64_t serial = 0;
    // The node holding this one in the graph's tree, kept with the graph's identity index
    // (none for roots and nodes made by hand); the walks after an update climb it from what
    // changed.
    Node* parent = nullptr;
    // The walk of changed paths that last climbed through this node (ChangedPaths).
    std::uint64_t pathStamp = 0;
    std::uint64_t subtreeKey = 0;
    MeasureMemo measured;
    PlaceMemo placed;

    template <class T>
    const T* as() const {
        return content.getIf<T>();
    }
    template <class T>
    T* as() {
        return content.getIf<T>();
    }
};

// Children in the order they are drawn: backgrounds before what they decorate, then by
// zIndex (stable). Hit testing walks the same list backwards.
std::vector<const Node*> paintOrder(const Node& node);

// The first text shown in a node's subtree, depth first; empty when there is none.
std::string firstText(const Node& node);

}  // namespace zentra
