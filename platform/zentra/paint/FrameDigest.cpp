#include "platform/zentra/paint/FrameDigest.h"

namespace zentra::paint::detail {

void Digest::add(const Font& f) {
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
void Digest::add(const GradientStop& s) { add(s.color), add(s.location); }
void Digest::add(const ResolvedGradient& g) { add(g.stops), add(g.startPoint), add(g.endPoint); }
void Digest::add(const Path::MoveTo& e) { add(e.to); }
void Digest::add(const Path::LineTo& e) { add(e.to); }
void Digest::add(const Path::CurveTo& e) { add(e.control1), add(e.control2), add(e.to); }
void Digest::add(const Path::Arc& e) {
    add(e.center), add(e.radius), add(e.startAngle), add(e.endAngle), add(e.clockwise);
}
void Digest::add(const Path::Close&) { word(0xc105e); }
void Digest::add(const Path& p) { add(p.elements()); }
void Digest::add(const Shape& s) {
    add(s.kind), add(s.cornerRadius), add(s.cornerStyle), add(s.customPath), add(s.customIsAbsolute);
}
void Digest::add(const StrokeStyle& s) { add(s.lineWidth), add(s.cap), add(s.join), add(s.dash); }

// Images by identity. Bitmaps never change once made; the painter keeps every bitmap of
// the frame alive until the next one, so an address is not reused while it is compared.
void Digest::add(const NamedImage& image) {
    add(image.name);
    auto bitmap = asset(image.name);
    word(std::uint64_t(reinterpret_cast<std::uintptr_t>(bitmap.get())));
    if (bitmap && _keep) _keep->push_back(std::move(bitmap));
}
void Digest::add(const SymbolImage& image) { add(image.name); }
void Digest::add(const std::shared_ptr<const Bitmap>& bitmap) {
    word(std::uint64_t(reinterpret_cast<std::uintptr_t>(bitmap.get())));
    if (bitmap && _keep) _keep->push_back(bitmap);
}

void Digest::add(const FillCommand& c) { add(c.path), add(c.paint), add(c.paintBox); }
void Digest::add(const StrokeCommand& c) { add(c.path), add(c.paint), add(c.style), add(c.paintBox); }
void Digest::add(const ImageCommand& c) { add(c.source), add(c.rect), add(c.opacity); }
void Digest::add(const InlineSymbol& s) { add(s.offset), add(s.name); }

void Digest::add(const TextContent& c) {
    add(c.text), add(c.markup), add(c.symbols), add(c.lineLimit), add(c.truncation), add(c.alignment);
}
void Digest::add(const ImageContent& c) {
    add(c.source), add(c.resizable), add(c.contentMode), add(c.rendering), add(c.tint);
}
void Digest::add(const ShapeContent& c) {
    add(c.shape), add(c.fill), add(c.stroke), add(c.strokeStyle), add(c.strokeInside);
}
void Digest::add(const CanvasContent& c) { add(c.commands); }
void Digest::add(const ProgressContent& c) { add(c.fraction); }
void Digest::add(const ButtonContent& c) {
    add(c.role), add(c.style), add(c.isDefaultAction), add(c.isCancelAction), add(c.flexibleWidth), add(c.capsule);
}
void Digest::add(const ToggleContent& c) { add(c.isOn), add(c.style), add(c.labelHidden); }
void Digest::add(const PickerOptionInfo& o) {
    add(o.title), add(o.isSelected), add(o.isDivider), add(o.isSectionHeader), add(o.isEnabled), add(o.isAuxiliary);
}
// The options are drawn from the option nodes (segments, rows) or in the open menu's
// layer, never from the picker's own list.
void Digest::add(const PickerContent& c) { add(c.style), add(c.selectedTitle), add(c.labelHidden); }
void Digest::add(const PickerOptionContent& c) { add(c.index), add(c.isSelected); }
void Digest::add(const SliderContent& c) {
    add(c.value), add(c.minimum), add(c.maximum), add(c.step), add(c.ticks), add(c.isEditing);
}
void Digest::add(const MenuContent& c) { add(c.title), add(c.isOpen), add(c.showsIndicator); }
void Digest::add(const MenuItemContent& c) { add(c.role), add(c.isChecked), add(c.shortcut); }
void Digest::add(const TextFieldContent& c) {
    add(c.text), add(c.placeholder), add(c.caret), add(c.anchor), add(c.isEditing), add(c.wraps), add(c.scroll);
}
void Digest::add(const DatePickerContent& c) { add(c.hour), add(c.minute), add(c.focusedField); }
void Digest::add(const LinkContent& c) { add(c.url), add(c.isHelp); }
// Nothing is drawn from a scroll position: it shows in the frames and clips of what
// scrolls.
void Digest::add(const ScrollContent&) {}
void Digest::add(const SectionContent& c) { add(c.hasHeader), add(c.hasFooter), add(c.box); }
void Digest::add(const TableContent& c) { add(c.columnTitles), add(c.columnWidths); }
void Digest::add(const PlatformViewContent& c) { add(c.className); }

void Digest::add(const NodeStyle& s) {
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

void Digest::addOwn(const Node& node, std::size_t paintIndex, std::uint64_t looks) {
    add(node.kind), add(paintIndex), add(node.frame);
    // Most controls' interactive part is their whole frame: one word says so.
    if (node.controlFrame == node.frame)
        word(0x5a3e);
    else
        add(node.controlFrame);
    add(node.clip), add(node.zIndex);
    add(node.content.value()), word(looks);
    // Sections draw separators between their rows and tables shade alternate rows:
    // both from where their rows are.
    if (node.kind == NodeKind::section || node.kind == NodeKind::table) {
        for (const auto& child : node.children) add(child->frame), add(child->state.isHidden);
    }
}

void Digest::addInherited(const Node& node, std::uint64_t looks) {
    add(node.kind), word(looks), add(node.clip);
    // Scroll offsets, content sizes, section boxes, table columns and the content of
    // leaves are drawn by the node alone; controls' content decides how their children
    // are drawn.
    const bool drawnAlone = node.content.index() == 0 || node.as<ScrollContent>() || node.as<SectionContent>() ||
                            node.as<TableContent>() || node.as<TextContent>() || node.as<ImageContent>() ||
                            node.as<ShapeContent>() || node.as<CanvasContent>() || node.as<ProgressContent>();
    if (!drawnAlone) add(node.content.value());
    if (node.kind == NodeKind::scrollView || node.kind == NodeKind::mask || node.style->clipShape) add(node.frame);
}

}  // namespace zentra::paint::detail
