#include "platform/zentra/core/ViewDesc.h"

#include <typeindex>

namespace zentra::detail {

namespace {

bool sameOptional(const OutOfLine<std::string>& a, const OutOfLine<std::string>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// A shape drawn from its kind and corners alone; a path of its own is never taken as the same.
bool sameShape(const Shape& a, const Shape& b) {
    return a.kind == b.kind && a.kind != Shape::Kind::custom && a.cornerRadius == b.cornerRadius &&
           a.cornerStyle == b.cornerStyle;
}

bool sameShape(const OutOfLine<Shape>& a, const OutOfLine<Shape>& b) {
    return a.has_value() == b.has_value() && (!a || sameShape(*a, *b));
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
    const bool sameShortcut =
        a.shortcut.has_value() == b.shortcut.has_value() &&
        (!a.shortcut || (a.shortcut->kind == b.shortcut->kind && a.shortcut->key == b.shortcut->key &&
                         a.shortcut->modifiers == b.shortcut->modifiers));
    return a.id.has_value() == b.id.has_value() && (!a.id || *a.id == *b.id) && a.opacity == b.opacity &&
           a.zIndex == b.zIndex && a.layoutPriority == b.layoutPriority && a.blendMode == b.blendMode &&
           sameShape(a.clipShape, b.clipShape) && sameShape(a.contentShape, b.contentShape) && a.hidden == b.hidden &&
           a.disabled == b.disabled && a.hitTesting == b.hitTesting && sameEnvironment(a.environment, b.environment) &&
           sameOptional(a.accessibilityLabel, b.accessibilityLabel) &&
           sameOptional(a.accessibilityIdentifier, b.accessibilityIdentifier) &&
           a.accessibilityHidden == b.accessibilityHidden && a.accessibilityCombined == b.accessibilityCombined &&
           a.traits == b.traits && sameOptional(a.help, b.help) && a.focusable == b.focusable && sameShortcut &&
           sameOptional(a.coordinateSpace, b.coordinateSpace);
}

bool sameFrame(const FrameSpec& a, const FrameSpec& b) {
    return a.minWidth == b.minWidth && a.idealWidth == b.idealWidth && a.maxWidth == b.maxWidth &&
           a.minHeight == b.minHeight && a.idealHeight == b.idealHeight && a.maxHeight == b.maxHeight &&
           a.alignment == b.alignment;
}

bool sameImageSource(const ImageSource& a, const ImageSource& b) {
    if (a.index() != b.index()) return false;
    if (const auto* named = std::get_if<NamedImage>(&a)) return named->name == std::get<NamedImage>(b).name;
    if (const auto* symbol = std::get_if<SymbolImage>(&a)) return symbol->name == std::get<SymbolImage>(b).name;
    return std::get<std::shared_ptr<const Bitmap>>(a) == std::get<std::shared_ptr<const Bitmap>>(b);
}

template <class T>
const T* specAs(const std::any& spec) {
    return std::any_cast<T>(&spec);
}

// The per-kind inputs of the kinds whose nodes are made from their description alone.
bool sameSpec(const std::any& a, const std::any& b) {
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    if (a.type() != b.type()) return false;
    if (const auto* x = specAs<StackSpec>(a)) {
        const auto& y = *specAs<StackSpec>(b);
        return x->horizontal == y.horizontal && x->vertical == y.vertical && x->alignment == y.alignment &&
               x->spacing == y.spacing;
    }
    if (const auto* x = specAs<SpacerSpec>(a)) return x->minLength == specAs<SpacerSpec>(b)->minLength;
    if (const auto* x = specAs<TextSpec>(a)) {
        const TextContent &s = x->text, &t = specAs<TextSpec>(b)->text;
        return s.text == t.text && s.markup == t.markup && s.symbols == t.symbols && s.lineLimit == t.lineLimit &&
               s.truncation == t.truncation && s.alignment == t.alignment && s.keepsWords == t.keepsWords;
    }
    if (const auto* x = specAs<ImageSpec>(a)) {
        const auto& y = *specAs<ImageSpec>(b);
        return sameImageSource(x->source, y.source) && x->resizable == y.resizable && x->rendering == y.rendering;
    }
    if (const auto* x = specAs<ShapeSpec>(a)) {
        const auto& y = *specAs<ShapeSpec>(b);
        return sameShape(x->shape, y.shape) && x->fill == y.fill && x->stroke == y.stroke &&
               x->strokeStyle.lineWidth == y.strokeStyle.lineWidth && x->strokeStyle.cap == y.strokeStyle.cap &&
               x->strokeStyle.join == y.strokeStyle.join && x->strokeStyle.dash == y.strokeStyle.dash &&
               x->strokeInside == y.strokeInside;
    }
    if (const auto* x = specAs<PaddingSpec>(a)) return x->insets == specAs<PaddingSpec>(b)->insets;
    if (const auto* x = specAs<FrameLayoutSpec>(a)) {
        const auto& y = *specAs<FrameLayoutSpec>(b);
        return sameFrame(x->frame, y.frame) && x->isFixed == y.isFixed;
    }
    if (const auto* x = specAs<FixedSizeSpec>(a)) {
        const auto& y = *specAs<FixedSizeSpec>(b);
        return x->horizontal == y.horizontal && x->vertical == y.vertical;
    }
    if (const auto* x = specAs<OffsetSpec>(a)) {
        const auto& y = *specAs<OffsetSpec>(b);
        return x->x == y.x && x->y == y.y;
    }
    if (const auto* x = specAs<AspectSpec>(a)) {
        const auto& y = *specAs<AspectSpec>(b);
        return x->ratio == y.ratio && x->mode == y.mode;
    }
    if (const auto* x = specAs<DecorationSpec>(a)) return x->alignment == specAs<DecorationSpec>(b)->alignment;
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
