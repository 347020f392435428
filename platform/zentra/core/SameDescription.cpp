#include "platform/zentra/core/ViewDesc.h"

#include <functional>
#include <optional>
#include <typeindex>
#include <typeinfo>

namespace zentra::detail {

namespace {

// Two optional attributes, present alike and, when present, the same by `same`.
template <class T, class Same = std::equal_to<>>
bool sameOutOfLine(const OutOfLine<T>& a, const OutOfLine<T>& b, Same same = {}) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

// A shape drawn from its kind and corners alone; a path of its own is never taken as the same.
bool sameShape(const Shape& a, const Shape& b) {
    return a.kind == b.kind && a.kind != Shape::Kind::custom && a.cornerRadius == b.cornerRadius &&
           a.cornerStyle == b.cornerStyle;
}

bool sameShortcut(const KeyboardShortcut& a, const KeyboardShortcut& b) {
    return a.kind == b.kind && a.key == b.key && a.modifiers == b.modifiers;
}

// Modifiers that hand the node a function, a binding or a value without equality (a handler,
// a task, a gesture, a presentation, a preference) make it depend on more than what can be
// compared: a description holding one is never taken as the same as another.
bool holdsHandlers(const Attributes& a) {
    return !a.onAppear.empty() || !a.onDisappear.empty() || !a.onChange.empty() || !a.tasks.empty() ||
           !a.onHover.empty() || !a.taps.empty() || a.drag || a.focusBinding || !a.commands.empty() ||
           !a.onSubmit.empty() || a.contextMenu || a.contextPrimaryAction || !a.presentations.empty() ||
           !a.preferences.empty() || !a.preferenceHandlers.empty();
}

bool sameEnvironment(const OutOfLineList<Attributes::EnvironmentSetting>& a,
                     const OutOfLineList<Attributes::EnvironmentSetting>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || !a[i].equal || a[i].equal != b[i].equal || !a[i].equal(a[i].value, b[i].value))
            return false;
    }
    return true;
}

// Every attribute is compared below or makes a description never the same (holdsHandlers):
// one added to Attributes is to be added to one of them, which this size check recalls.
static_assert(sizeof(Attributes) == 264, "an attribute was added: compare it in sameAttributes or holdsHandlers");

bool sameAttributes(const Attributes& a, const Attributes& b) {
    if (&a == &b) return !holdsHandlers(a);
    if (holdsHandlers(a) || holdsHandlers(b)) return false;
    return sameOutOfLine(a.id, b.id) && a.opacity == b.opacity && a.zIndex == b.zIndex &&
           a.layoutPriority == b.layoutPriority && a.blendMode == b.blendMode &&
           sameOutOfLine(a.clipShape, b.clipShape, sameShape) &&
           sameOutOfLine(a.contentShape, b.contentShape, sameShape) && a.hidden == b.hidden &&
           a.disabled == b.disabled && a.hitTesting == b.hitTesting && sameEnvironment(a.environment, b.environment) &&
           sameOutOfLine(a.accessibilityLabel, b.accessibilityLabel) &&
           sameOutOfLine(a.accessibilityIdentifier, b.accessibilityIdentifier) &&
           a.accessibilityHidden == b.accessibilityHidden && a.accessibilityCombined == b.accessibilityCombined &&
           a.traits == b.traits && sameOutOfLine(a.help, b.help) && a.focusable == b.focusable &&
           sameOutOfLine(a.shortcut, b.shortcut, sameShortcut) && sameOutOfLine(a.coordinateSpace, b.coordinateSpace);
}

// Whether `a` and `b`, of the same type, hold equal values of one of the types `Specs`;
// none when they hold another type.
template <class... Specs>
std::optional<bool> equalAsOneOf(const std::any& a, const std::any& b) {
    std::optional<bool> equal;
    ((a.type() == typeid(Specs) ? (void)(equal = *std::any_cast<Specs>(&a) == *std::any_cast<Specs>(&b)) : void()),
     ...);
    return equal;
}

// The per-kind inputs of the kinds whose nodes are made from their description alone.
bool sameSpec(const std::any& a, const std::any& b) {
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    if (a.type() != b.type()) return false;
    if (const auto equal = equalAsOneOf<StackSpec, SpacerSpec, TextSpec, ImageSpec, PaddingSpec, FrameLayoutSpec,
                                        FixedSizeSpec, OffsetSpec, AspectSpec, DecorationSpec>(a, b))
        return *equal;
    if (const auto* x = std::any_cast<ShapeSpec>(&a)) {
        const auto& y = *std::any_cast<ShapeSpec>(&b);
        return sameShape(x->shape, y.shape) && x->fill == y.fill && x->stroke == y.stroke &&
               x->strokeStyle == y.strokeStyle && x->strokeInside == y.strokeInside;
    }
    return false;
}

// The kinds built from their description and environment alone: no binding, builder, graph
// state (scroll offsets, selections) or layout-time content goes into their nodes.
bool madeFromDescription(NodeKind kind) {
    switch (kind) {
        case NodeKind::custom:
        case NodeKind::empty:
        case NodeKind::vstack:
        case NodeKind::hstack:
        case NodeKind::zstack:
        case NodeKind::spacer:
        case NodeKind::divider:
        case NodeKind::text:
        case NodeKind::image:
        case NodeKind::shape:
        case NodeKind::padding:
        case NodeKind::frame:
        case NodeKind::fixedSize:
        case NodeKind::offset:
        case NodeKind::position:
        case NodeKind::aspectRatio:
        case NodeKind::background:
        case NodeKind::overlay:
        case NodeKind::mask: return true;
        default: return false;
    }
}

}  // namespace

bool buildsSame(const View& a, const View& b) {
    const ViewDesc& x = descOf(a);
    const ViewDesc& y = descOf(b);
    if (x.kind != y.kind || x.isGroup != y.isGroup || !madeFromDescription(x.kind)) return false;
    if (!sameAttributes(*x.attrs, *y.attrs)) return false;
    if (x.kind == NodeKind::custom) {
        if (!x.custom || !y.custom || x.custom->type() != y.custom->type() || !x.custom->equals(*y.custom))
            return false;
    } else if (x.custom || y.custom || !sameSpec(x.spec, y.spec)) {
        return false;
    }
    if (x.children.size() != y.children.size()) return false;
    for (std::size_t i = 0; i < x.children.size(); ++i) {
        if (!buildsSame(x.children[i], y.children[i])) return false;
    }
    return true;
}

}  // namespace zentra::detail
