/*
 * Paints each node's own content for the tree painter, dispatching on the node's kind to painters
 * that draw control chrome, text, menus, sections and tables. Each painter answers a ChildPainting
 * value that tells the caller how much of the node's children to paint. PaintScope carries mutable
 * state: painters set textColour for the text beneath them, such as white on highlights and
 * prominent buttons or accent for links. A segmented picker sets inSegmentedPicker, and a picker
 * option that finds it set clears it and draws nothing. drawsOwnContent must list exactly the
 * kinds that paintOwnContent has a case for.
 */
#include "platform/zentra/paint/NodePainters.h"

#include "platform/zentra/core/FieldText.h"
#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/core/TimeField.h"

#include "platform/zentra/paint/ControlChrome.h"
#include "platform/zentra/paint/ControlMetrics.h"
#include "platform/zentra/paint/PanelChrome.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/Symbols.h"
#include "platform/zentra/paint/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zentra::paint::detail {
namespace {

// A node in a faded scope is reported as enabled, so its chrome skips its own DisabledFade on top
// of the scope's fading.
ControlLook lookOf(const Node& node, const PaintScope& scope) {
    return {node.state.isEnabled || scope.isFaded, node.state.isPressed, node.state.isFocused, node.state.isHovered};
}

// borderedProminent is always prominent. A default action is prominent only in the automatic or
// bordered style, never as plain or link.
bool isProminent(const ButtonContent& button) {
    return button.style == ButtonStyleKind::borderedProminent ||
           (button.isDefaultAction &&
            (button.style == ButtonStyleKind::automatic || button.style == ButtonStyleKind::bordered));
}

bool hasBezel(const ButtonContent& button) {
    return button.style == ButtonStyleKind::automatic || button.style == ButtonStyleKind::bordered ||
           button.style == ButtonStyleKind::borderedProminent;
}

TextContent oneLine(std::string text, TextAlignment alignment = TextAlignment::leading) {
    TextContent content;
    content.text = std::move(text);
    content.lineLimit = 1;
    content.alignment = alignment;
    return content;
}

// Text set on one line, vertically centred in `box`.
void drawLabelText(cairo_t* cr, const std::string& text, const Font& font, const Rect& box, const Color& colour,
                   TextAlignment alignment = TextAlignment::leading) {
    // The text is measured at the box's width and then centred: a 20-point box at y 10 holding
    // 14-point text is drawn from y 13.
    TextContent content = oneLine(text, alignment);
    TextMetrics metrics = measureText(content, font, box.width);
    drawText(cr, content, font, {box.x, box.midY() - metrics.size.height / 2, box.width, metrics.size.height}, colour);
}

// A row of an open menu: the accent highlight under the pointer (its text turns white) and
// a checkmark in the leading column when the row is the chosen one.
ChildPainting paintMenuRow(cairo_t* cr, const Node& node, PaintScope& scope, bool isChecked) {
    // The highlight is shown only for hovered, enabled rows, inset 5 points at each side. Setting
    // white first makes the checkmark below, and the row's text, take white through textColourOf.
    if (node.state.isHovered && node.state.isEnabled) {
        drawMenuHighlight(cr, inset(node.frame, 5, 0));
        scope.textColour = palette::kWhite;
    }
    if (isChecked) {
        drawSymbol(cr, "checkmark", {node.frame.x + 6, node.frame.midY() - 5.5, 11, 11}, textColourOf(node, scope),
                   600);
    }
    return ChildPainting::all;
}

ChildPainting paintButton(cairo_t* cr, const Node& node, PaintScope& scope) {
    const auto& button = *node.as<ButtonContent>();
    // A button in a menu is a menu row, checked when the node is selected.
    if (node.style->inMenu) return paintMenuRow(cr, node, scope, node.state.isSelected);
    if (hasBezel(button) && !node.style->inMenu) {
        bool prominent = isProminent(button);
        drawPushButton(cr, node.controlFrame, button.capsule ? BezelShape::capsule : BezelShape::rounded, prominent,
                       lookOf(node, scope));
        // White text stands on the accent fill.
        if (prominent) scope.textColour = palette::kWhite;
    }
    // The destructive tint applies only when no colour is set yet, so a prominent button's white
    // wins. The link style, next, always replaces the colour.
    if (button.role == ButtonRole::destructive && !scope.textColour) scope.textColour = palette::kDestructive;
    if (button.style == ButtonStyleKind::link) scope.textColour = node.style->accent;
    // A button without a bezel (a picture, a link) shows the keyboard focus around its frame.
    if (!hasBezel(button) && node.state.isFocused) drawFocusRing(cr, node.frame, 4);
    return ChildPainting::all;
}

ChildPainting paintToggle(cairo_t* cr, const Node& node, PaintScope& scope) {
    const auto& toggle = *node.as<ToggleContent>();
    ControlLook look = lookOf(node, scope);
    if (node.style->inMenu) return paintMenuRow(cr, node, scope, toggle.isOn);
    // A switch is drawn for the explicit switch style, or for automatic inside a form. Every other
    // style is drawn as a check box.
    bool isSwitch =
        toggle.style == ToggleStyleKind::switch_ || (toggle.style == ToggleStyleKind::automatic && node.style->inForm);
    if (isSwitch)
        drawSwitch(cr, node.controlFrame, toggle.isOn, look);
    else
        drawCheckbox(cr, node.controlFrame, toggle.isOn, look);
    return ChildPainting::all;
}

void paintRadioOption(cairo_t* cr, const Node& option, const PaintScope& scope) {
    const auto* content = option.as<PickerOptionContent>();
    // When layout gave no separate control box, so that controlFrame equals frame, a
    // check-box-sized square is placed at the leading edge and centred vertically. An option
    // without content draws unselected.
    Rect box = option.controlFrame == option.frame
                   ? Rect{option.frame.x, option.frame.midY() - metrics::kCheckboxSize / 2, metrics::kCheckboxSize,
                          metrics::kCheckboxSize}
                   : option.controlFrame;
    drawRadioButton(cr, box, content && content->isSelected, lookOf(option, scope));
}

}  // namespace

// True only for automatic or menu pickers outside a menu. It sits outside the anonymous namespace
// so callers other than paintPicker can ask too.
bool paintsOnlyItsLabel(const Node& node) {
    if (node.kind != NodeKind::picker) return false;
    const auto* picker = node.as<PickerContent>();
    return picker && !node.style->inMenu &&
           (picker->style == PickerStyleKind::automatic || picker->style == PickerStyleKind::menu);
}

namespace {

ChildPainting paintPicker(cairo_t* cr, const Node& node, PaintScope& scope) {
    const auto& picker = *node.as<PickerContent>();
    ControlLook look = lookOf(node, scope);
    switch (picker.style) {
        case PickerStyleKind::automatic:
        case PickerStyleKind::menu: {
            // Inside a menu these pickers draw nothing here, and their options paint as menu rows.
            if (!paintsOnlyItsLabel(node)) return ChildPainting::all;
            // The pop-up shows the selected title in its own label box and answers labelOnly
            // rather than all.
            Rect label = drawPopUpButton(cr, node.controlFrame, look);
            drawLabelText(cr, picker.selectedTitle, node.style->font, label, textColourOf(node, scope));
            return ChildPainting::labelOnly;
        }
        case PickerStyleKind::segmented: {
            // Only pickerOption children with option content are counted, and the selected index
            // is among those. If several are selected, the last one wins: [option, option
            // (selected), other] gives count 2 and selected 1.
            int count = 0;
            int selected = -1;
            for (const auto& child : node.children) {
                const auto* option = child->as<PickerOptionContent>();
                if (child->kind != NodeKind::pickerOption || !option) continue;
                if (option->isSelected) selected = count;
                ++count;
            }
            drawSegmentedControl(cr, node.controlFrame, count, selected, look);
            scope.inSegmentedPicker = true;
            return ChildPainting::all;
        }
        case PickerStyleKind::inline_:
        // These pickers leave each option to draw its own radio button in paintPickerOption.
        case PickerStyleKind::radioGroup: return ChildPainting::all;
    }
    return ChildPainting::all;
}

ChildPainting paintPickerOption(cairo_t* cr, const Node& node, PaintScope& scope) {
    const auto* option = node.as<PickerOptionContent>();
    // The segmented control has already drawn this option's chrome, so the option draws nothing
    // and clears the flag in this scope.
    if (scope.inSegmentedPicker) {
        scope.inSegmentedPicker = false;
        return ChildPainting::all;
    }
    if (node.style->inMenu) return paintMenuRow(cr, node, scope, option && option->isSelected);
    paintRadioOption(cr, node, scope);
    return ChildPainting::all;
}

ChildPainting paintMenuItem(cairo_t* cr, const Node& node, PaintScope& scope) {
    const auto& item = *node.as<MenuItemContent>();
    using Role = MenuItemContent::Role;
    // A divider is a separator inset 10 points at each side, and it paints no children.
    if (item.role == Role::divider) {
        drawRowSeparator(cr, node.frame.x + 10, node.frame.maxX() - 10, node.frame.midY(), scope.scale);
        return ChildPainting::none;
    }
    if (item.role != Role::sectionHeader && node.state.isHovered && node.state.isEnabled) {
        drawMenuHighlight(cr, inset(node.frame, 5, 0));
        scope.textColour = palette::kWhite;
    }
    // Section headers default to the secondary colour unless an earlier step already set one.
    if (item.role == Role::sectionHeader && !scope.textColour) scope.textColour = palette::kSecondaryLabel;
    Color colour = textColourOf(node, scope);
    if (item.isChecked) {
        drawSymbol(cr, "checkmark", {node.frame.x + 6, node.frame.midY() - 5.5, 11, 11}, colour, 600);
    }
    if (item.role == Role::submenu) {
        // A submenu's chevron sits in a 10-point box starting 20 points before the trailing edge.
        drawSymbol(cr, "chevron.right", {node.frame.maxX() - 20, node.frame.midY() - 5, 10, 10}, colour, 600);
    }
    if (!item.shortcut.empty()) {
        // The shortcut box is 68 wide and ends 12 points before the trailing edge (maxX - 80 +
        // 68). It is white under the highlight and secondary otherwise.
        Rect box{node.frame.maxX() - 80, node.frame.y, 68, node.frame.height};
        drawLabelText(cr, item.shortcut, node.style->font, box, scope.textColour.value_or(palette::kSecondaryLabel),
                      TextAlignment::trailing);
    }
    return ChildPainting::all;
}

ChildPainting paintMenu(cairo_t* cr, const Node& node, const PaintScope& scope) {
    const auto& menu = *node.as<MenuContent>();
    // A menu inside a menu is a submenu row: only its chevron is drawn here.
    if (node.style->inMenu) {
        drawSymbol(cr, "chevron.right", {node.frame.maxX() - 20, node.frame.midY() - 5, 10, 10},
                   textColourOf(node, scope), 600);
        return ChildPainting::all;
    }
    Rect label = drawPullDownButton(cr, node.controlFrame, lookOf(node, scope));
    // The title is drawn here only for a menu with no children.
    if (node.children.empty()) drawLabelText(cr, menu.title, node.style->font, label, textColourOf(node, scope));
    return ChildPainting::all;
}

ChildPainting paintTextField(cairo_t* cr, const Node& node, const PaintScope& scope) {
    const auto& field = *node.as<TextFieldContent>();
    ControlLook look = lookOf(node, scope);
    drawTextField(cr, node.controlFrame, look);
    const Rect box = fieldTextBox(node.controlFrame, field.wraps);
    // An empty field shows its placeholder in the tertiary colour, unscrolled, and with the caret
    // at index 0.
    const bool showsPlaceholder = field.text.empty();
    const std::string& shown = showsPlaceholder ? field.placeholder : field.text;
    const FieldTextLayout text(shown, node.style->font, box, field.wraps);
    const Point origin = text.origin(showsPlaceholder ? Point{} : field.scroll);
    // The clip keeps scrolled text and the selection inside the text box. It is undone before the
    // caret, which is bounded by hand below.
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    // A selection is shown only when the field is focused, holds text and has anchor different
    // from caret. While the selection shows, the caret is hidden.
    const bool showsSelection = node.state.isFocused && !showsPlaceholder && field.anchor != field.caret;
    if (showsSelection) {
        for (const Rect& part : text.selection(field.anchor, field.caret))
            fillRoundedRect(cr, part.offsetBy(origin.x, origin.y), 0, palette::kTextSelection);
    }
    drawFieldText(cr, shown, node.style->font, box, field.wraps, origin,
                  showsPlaceholder ? palette::kTertiaryLabel : textColourOf(node, scope));
    cairo_restore(cr);
    if (node.state.isFocused && !showsSelection) {
        const Rect caret = text.caret(showsPlaceholder ? 0 : field.caret).offsetBy(origin.x, origin.y);
        // A line's caret spans the box as it always has; wrapped lines have one each.
        if (field.wraps) {
            // A wrapped line's caret is cut to the box vertically and skipped entirely when its
            // line lies outside.
            const double top = std::max(caret.y, box.y), bottom = std::min(caret.maxY(), box.maxY());
            if (bottom > top) drawCaret(cr, caret.x, top, bottom, scope.scale);
        } else {
            // A single-line caret spans the box less 2 points at top and bottom, with x held at
            // least 1 point inside the right edge.
            drawCaret(cr, std::min(caret.x, box.maxX() - 1), box.y + 2, box.maxY() - 2, scope.scale);
        }
    }
    return ChildPainting::all;
}

ChildPainting paintDatePicker(cairo_t* cr, const Node& node, const PaintScope& scope) {
    const auto& date = *node.as<DatePickerContent>();
    ControlLook look = lookOf(node, scope);
    const TimeFieldParts parts = timeFieldParts(node.controlFrame, node.style->font);
    drawTextField(cr, parts.field, look);
    char hour[4], minute[4];
    // Clamping to 0 to 99 keeps each number to two digits plus the terminator, which fits the
    // 4-byte buffers.
    std::snprintf(hour, sizeof hour, "%02d", std::clamp(date.hour, 0, 99));
    std::snprintf(minute, sizeof minute, "%02d", std::clamp(date.minute, 0, 99));
    Font font = node.style->font.monospaced();
    Color colour = textColourOf(node, scope);
    for (int part = 0; part < 2; ++part) {
        const Rect& box = part == 0 ? parts.hours : parts.minutes;
        // focusedField 0 is the hours and 1 the minutes, and any other value highlights neither.
        // The accent pill grows 1.5 points at each side, shrinks 3 at top and bottom, and turns
        // the digits white.
        if (date.focusedField == part) fillRoundedRect(cr, inset(box, -1.5, 3), 3, palette::kAccent);
        drawLabelText(cr, part == 0 ? hour : minute, font, box, date.focusedField == part ? palette::kWhite : colour);
    }
    drawLabelText(cr, ":", font, parts.colon, colour);
    drawStepper(cr, parts.stepper, look);
    return ChildPainting::all;
}

ChildPainting paintSlider(cairo_t* cr, const Node& node, const PaintScope& scope) {
    const auto& slider = *node.as<SliderContent>();
    double span = slider.maximum - slider.minimum;
    // With no span (maximum at or below minimum) every fraction is 0. With minimum 0 and maximum
    // 10, a value of 2.5 gives 0.25. Values outside the range are not clamped here.
    auto fractionOf = [&](double value) { return span > 0 ? (value - slider.minimum) / span : 0.0; };
    std::vector<double> ticks;
    for (double tick : slider.ticks) ticks.push_back(fractionOf(tick));
    drawSlider(cr, node.controlFrame, fractionOf(slider.value), ticks, lookOf(node, scope));
    return ChildPainting::all;
}

ChildPainting paintSection(cairo_t* cr, const Node& node, const PaintScope& scope) {
    const auto& section = *node.as<SectionContent>();
    // A menu's groups are its rows under their header, without a box of their own.
    if (node.style->inMenu) return ChildPainting::all;
    // The group's box is drawn only when it has area.
    if (!section.box.isEmpty()) drawSectionGroup(cr, section.box);
    // The header and footer children are left out of the separator run. With no children, end is 0
    // and the loop does not run.
    std::size_t first = section.hasHeader ? 1 : 0;
    std::size_t end = node.children.size() - (section.hasFooter && !node.children.empty() ? 1 : 0);
    const Node* previous = nullptr;
    for (std::size_t i = first; i < end; ++i) {
        const Node& row = *node.children[i];
        // Hidden or zero-height rows are skipped, so the separators join only visible neighbours.
        // Each is drawn halfway across the gap: a row ending at 40 and the next starting at 44
        // give 42.
        if (row.state.isHidden || row.frame.height <= 0) continue;
        if (previous) {
            double y = (previous->frame.maxY() + row.frame.y) / 2;
            drawRowSeparator(cr, section.box.x + metrics::kRowHorizontalPadding,
                             section.box.maxX() - metrics::kRowHorizontalPadding, y, scope.scale);
        }
        previous = &row;
    }
    return ChildPainting::all;
}

// A table: its white box, the header strip with the column titles (layout leaves the top
// kTableHeaderHeight points of the frame to it), and alternate row shading under the rows,
// which paint their own selection and cells.
ChildPainting paintTable(cairo_t* cr, const Node& node, PaintScope& scope) {
    const auto& table = *node.as<TableContent>();
    fillRoundedRect(cr, node.frame, 6, palette::kWhite);
    Rect header{node.frame.x, node.frame.y, node.frame.width, metrics::kTableHeaderHeight};
    std::vector<double> edges;
    // Only inner column boundaries become edges: widths [100, 80, 60] from x 0 give edges [100,
    // 180].
    double x = node.frame.x;
    for (std::size_t i = 0; i < table.columnWidths.size(); ++i) {
        if (i > 0) edges.push_back(x);
        x += table.columnWidths[i];
    }
    // Clipping to the rounded frame makes the header and row shading follow the corners.
    cairo_save(cr);
    cairo_new_path(cr);
    addRoundedRectPath(cr, node.frame, 6, CornerStyle::continuous);
    cairo_clip(cr);
    drawTableHeader(cr, header, edges.data(), static_cast<int>(edges.size()));
    Font font = node.style->font;
    x = node.frame.x;
    // Titles run to the shorter of the title and width lists, padded by kTableCellPadding at both
    // sides.
    for (std::size_t i = 0; i < table.columnTitles.size() && i < table.columnWidths.size(); ++i) {
        Rect title{x + metrics::kTableCellPadding, header.y, table.columnWidths[i] - 2 * metrics::kTableCellPadding,
                   header.height};
        drawLabelText(cr, table.columnTitles[i], font, title, palette::kSecondaryLabel);
        x += table.columnWidths[i];
    }
    // This clip intersects with the rounded one, so row shading never covers the header strip.
    cairo_rectangle(cr, node.frame.x, header.maxY(), node.frame.width, node.frame.maxY() - header.maxY());
    cairo_clip(cr);
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        // Shading goes on every second row: the second, fourth and so on.
        if (i % 2 == 1) drawTableRow(cr, node.children[i]->frame, 1, false);
    }
    cairo_restore(cr);
    // Stroked after the restore so the border is not cut to its inner half.
    strokeRoundedRect(cr, node.frame, 6, 0.5, palette::kSectionBorder);
    return ChildPainting::all;
}

}  // namespace

bool drawsOwnContent(NodeKind kind) {
    // Every kind paintOwnContent draws something for.
    switch (kind) {
        case NodeKind::text:
        case NodeKind::image:
        case NodeKind::shape:
        case NodeKind::canvas:
        case NodeKind::divider:
        case NodeKind::progress:
        case NodeKind::button:
        case NodeKind::toggle:
        case NodeKind::picker:
        case NodeKind::pickerOption:
        case NodeKind::slider:
        case NodeKind::menu:
        case NodeKind::menuItem:
        case NodeKind::textField:
        case NodeKind::datePicker:
        case NodeKind::link:
        case NodeKind::section:
        case NodeKind::list:
        case NodeKind::listRow:
        case NodeKind::tableRow:
        case NodeKind::table:
        case NodeKind::groupBox: return true;
        default: return false;
    }
}

// For kinds whose content cast fails, nothing is drawn and all children are still painted.
ChildPainting paintOwnContent(cairo_t* cr, const Node& node, PaintScope& scope) {
    switch (node.kind) {
        case NodeKind::text: paintTextNode(cr, node, scope); return ChildPainting::all;
        case NodeKind::image: paintImageNode(cr, node); return ChildPainting::all;
        case NodeKind::shape: paintShapeNode(cr, node); return ChildPainting::all;
        case NodeKind::canvas: paintCanvasNode(cr, node); return ChildPainting::all;
        case NodeKind::divider: {
            const Rect& f = node.frame;
            // Square frames count as horizontal. A vertical line sits on a device pixel centre,
            // one device pixel wide: with scale 2 and midX 10.3, floor(20.6) = 20 gives x 10.25
            // and a width of 0.5.
            if (f.width >= f.height)
                drawRowSeparator(cr, f.x, f.maxX(), f.midY(), scope.scale);
            else {
                cairo_new_path(cr);
                double x = (std::floor(f.midX() * scope.scale) + 0.5) / scope.scale;
                cairo_move_to(cr, x, f.y);
                cairo_line_to(cr, x, f.maxY());
                setSource(cr, palette::kSeparator);
                cairo_set_line_width(cr, 1 / scope.scale);
                cairo_stroke(cr);
            }
            return ChildPainting::all;
        }
        case NodeKind::progress: {
            const auto* progress = node.as<ProgressContent>();
            Rect box = node.frame;
            // Without a fraction, the spinner gets a square centred in the frame. Its phase is
            // always 0 here, so it is drawn still.
            if (!progress || !progress->fraction) {
                double side = std::min(box.width, box.height);
                box = {box.midX() - side / 2, box.midY() - side / 2, side, side};
            }
            drawProgress(cr, box, progress && progress->fraction ? *progress->fraction : -1, 0);
            return ChildPainting::all;
        }
        case NodeKind::button:
            if (node.as<ButtonContent>()) return paintButton(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::toggle:
            if (node.as<ToggleContent>()) return paintToggle(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::picker:
            if (node.as<PickerContent>()) return paintPicker(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::pickerOption: return paintPickerOption(cr, node, scope);
        case NodeKind::slider:
            if (node.as<SliderContent>()) return paintSlider(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::menu:
            if (node.as<MenuContent>()) return paintMenu(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::menuItem:
            if (node.as<MenuItemContent>()) return paintMenuItem(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::textField:
            if (node.as<TextFieldContent>()) return paintTextField(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::datePicker:
            if (node.as<DatePickerContent>()) return paintDatePicker(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::link: {
            const auto* link = node.as<LinkContent>();
            // A help link is drawn as a help button with no children. Other links only pass the
            // accent down as text colour.
            if (link && link->isHelp) {
                drawHelpButton(cr, node.controlFrame, lookOf(node, scope));
                return ChildPainting::none;
            }
            scope.textColour = node.style->accent;
            return ChildPainting::all;
        }
        case NodeKind::section:
            if (node.as<SectionContent>()) return paintSection(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::list:
            fillRoundedRect(cr, node.frame, 6, palette::kWhite);
            strokeRoundedRect(cr, node.frame, 6, 0.5, palette::kSectionBorder);
            return ChildPainting::all;
        case NodeKind::listRow:
        case NodeKind::tableRow:
            // Selected rows get the selection fill and white text for their cells.
            if (node.state.isSelected) {
                drawTableRow(cr, node.frame, 0, true);
                scope.textColour = palette::kWhite;
            }
            return ChildPainting::all;
        case NodeKind::table:
            if (node.as<TableContent>()) return paintTable(cr, node, scope);
            return ChildPainting::all;
        case NodeKind::groupBox: drawGroupBox(cr, node.frame); return ChildPainting::all;
        default: return ChildPainting::all;
    }
}

}  // namespace zentra::paint::detail
