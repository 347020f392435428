#pragma once

#include "platform/zentra/core/Color.h"
#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/core/NodeContent.h"
#include "platform/zentra/core/NodeKind.h"
#include "platform/zentra/core/Shape.h"
#include "platform/zentra/core/ViewId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
    std::optional<Shape> clipShape;  // clip to this shape in the node's frame
    bool inMenu = false;             // drawn as a menu row
    bool inForm = false;             // a row of a grouped form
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
};

// One node of an evaluated and laid-out view tree: what the painter draws and what the test
// driver inspects. The ViewGraph owns the tree and rebuilds parts of it at each evaluation,
// so nodes are only valid until the graph's next update; hold an Identity (or a driver
// handle) across updates, never a Node pointer. Main actor only.
struct Node {
    NodeKind kind = NodeKind::empty;
    Identity identity;
    std::optional<ViewId> explicitId;
    std::string typeName;  // the custom view's type, for dumps

    // Layout result, in window points.
    Rect frame;
    // The interactive part of a control (switch, slider track, pop-up button, text box); the
    // frame minus its label. Equal to frame for other kinds.
    Rect controlFrame;
    // What the node may draw into: the intersection of every clipping ancestor (scroll
    // views, clipped frames); none when nothing clips.
    std::optional<Rect> clip;
    int zIndex = 0;

    NodeContent content;
    NodeStyle style;
    NodeState state;
    AccessibilityInfo accessibility;
    std::vector<std::unique_ptr<Node>> children;

    // Handlers and layout inputs; read only by the toolkit.
    std::shared_ptr<Behaviors> behaviors;

    // Layout's own bookkeeping, read only by the layout engine. `serial` tells apart the
    // nodes the graph made (0 for nodes made by hand, which are measured afresh each pass);
    // `subtreeKey` stands for this node and everything under it as of the current layout
    // pass (0: unknown); `measured` keeps the sizes measured for it while that key holds.
    struct MeasureMemo {
        struct Entry {
            ProposedSize proposal;
            Size size;
        };
        std::uint64_t key = 0;
        // Most nodes are measured for one or two proposals, kept in place; more go to the
        // overflow.
        std::array<Entry, 2> first{};
        std::size_t count = 0;
        std::vector<Entry> more;

        // The size kept for `proposal`, if any.
        const Size* find(const ProposedSize& proposal) const {
            const std::size_t inPlace = count < first.size() ? count : first.size();
            for (std::size_t i = 0; i < inPlace; ++i) {
                if (first[i].proposal == proposal) return &first[i].size;
            }
            for (const auto& entry : more) {
                if (entry.proposal == proposal) return &entry.size;
            }
            return nullptr;
        }
        // Keeps a measured size; an overflow already holding `mostInOverflow` entries starts
        // again, so offers that change pass after pass (a resize) do not pile up.
        void keep(const ProposedSize& proposal, Size size, std::size_t mostInOverflow) {
            if (count < first.size()) {
                first[count] = {proposal, size};
            } else {
                if (more.size() >= mostInOverflow) more.clear();
                more.push_back({proposal, size});
            }
            ++count;
        }
        void forget() {
            count = 0;
            more.clear();
        }
    };
    // How layout last placed the node, so that a pass offering it the same again keeps its
    // subtree as it stands: the key its subtree had (0: never kept), the frame it was given,
    // the clip and floating bars in force, the scroll generation, and what its own place
    // left in its control frame and in the floating bars.
    struct PlaceMemo {
        std::uint64_t key = 0;
        std::uint64_t scrolls = 0;
        Rect frame;
        Rect controlFrame;
        std::optional<Rect> clip;
        double barsIn[2] = {0, 0};
        double barsOut[2] = {0, 0};
    };
    std::uint64_t serial = 0;
    // The node holding this one in the graph's tree, kept with the graph's identity index
    // (none for roots and nodes made by hand); the walks after an update climb it from what
    // changed.
    Node* parent = nullptr;
    std::uint64_t subtreeKey = 0;
    // A canvas lies in the subtree: its drawing is made again at every place.
    bool placesAnew = false;
    MeasureMemo measured;
    PlaceMemo placed;

    template <class T>
    const T* as() const {
        return std::get_if<T>(&content);
    }
    template <class T>
    T* as() {
        return std::get_if<T>(&content);
    }
};

// Children in the order they are drawn: backgrounds before what they decorate, then by
// zIndex (stable). Hit testing walks the same list backwards.
std::vector<const Node*> paintOrder(const Node& node);

}  // namespace zentra
