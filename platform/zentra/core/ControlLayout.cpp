/*
 * Measures and places controls for the layout engine: measureControl answers a proposed size, and
 * placeControl sets frames for a node's children and its controlFrame. Controls shown as menu rows
 * or menu groups are handled first, ahead of the switch on kind. Toggles, pickers, sliders, text
 * fields and date pickers go through arrange, which pairs the optional label in child 0 with a
 * control sized by a per-kind sizer; without a frame it only measures, and with one it also
 * places. Picker title widths sit in a static cache keyed by options and font, shared by every
 * picker and emptied once it holds 256 entries.
 */
#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/LayoutEngine.h"
#include "platform/zentra/core/Mix.h"
#include "platform/zentra/core/TextLayout.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

// Sizes and parts of the controls. A control with a label stands beside it; in a grouped
// form the label keeps the row's leading edge and the control its trailing edge.
namespace zentra {

using layout::finite;
using namespace metrics;

namespace {

using ControlSizer = std::function<Size(std::optional<double>)>;

// The label is always child 0. Null comes back when there are no children, when that child shows
// nothing, or when a toggle or picker hides its label; other kinds cannot hide it.
Node* labelOf(Node& node) {
    if (node.children.empty()) return nullptr;
    Node* label = node.children[0].get();
    if (layout::isEmpty(*label)) return nullptr;
    const bool hidden = (node.as<ToggleContent>() && node.as<ToggleContent>()->labelHidden) ||
                        (node.as<PickerContent>() && node.as<PickerContent>()->labelHidden);
    return hidden ? nullptr : label;
}

// Only these two kinds take their width from the proposal; every other control keeps its ideal
// width.
bool isFlexibleControl(NodeKind kind) { return kind == NodeKind::slider || kind == NodeKind::textField; }

// Measures the title as a lone TextContent in the given font and keeps only the width.
double titleWidth(const std::string& title, const Font& font) {
    TextContent text;
    text.text = title;
    return measureText(text, font, -1).size.width;
}

// The widest title of a picker's options (dividers and section headers aside) and how many
// there are.
struct OptionTitles {
    double widest = 0;
    std::size_t count = 0;
};

// Dividers and section headers are skipped, so options A, divider, B give count 2 and the widest
// of A and B.
OptionTitles measureOptionTitles(const PickerContent& picker, const Font& font) {
    OptionTitles titles;
    for (const auto& option : picker.options) {
        if (option.isDivider || option.isSectionHeader) continue;
        titles.widest = std::max(titles.widest, titleWidth(option.title, font));
        ++titles.count;
    }
    return titles;
}

// Measured once per list of options and font, however often layout asks: a closed pop-up
// picker with hundreds of options is sized at every pass. Main actor only.
OptionTitles optionTitles(const PickerContent& picker, const Font& font) {
    // An options key of zero bypasses the cache, so those pickers are measured on every call.
    if (picker.optionsKey == 0) return measureOptionTitles(picker, font);
    // The point size's bits are copied into an integer so that sizes such as 13 and 13.5 give
    // different keys; memcpy does this without breaking aliasing rules.
    std::uint64_t points = 0;
    const double size = pointSize(font);
    static_assert(sizeof points == sizeof size);
    std::memcpy(&points, &size, sizeof size);
    // Packs the weight from bit 16, the design from bit 8, italic at bit 1 and tight leading at
    // bit 0 into one value.
    const std::uint64_t fontKey = std::uint64_t(resolvedWeight(font)) << 16 | std::uint64_t(font.design) << 8 |
                                  std::uint64_t(font.italic) << 1 | std::uint64_t(font.tightLeading);
    const std::uint64_t key = mixIn(mixIn(picker.optionsKey, points), fontKey);
    constexpr std::size_t kMostKept = 256;
    // A single static map with no locking, which is why this runs on the main actor only.
    static std::unordered_map<std::uint64_t, OptionTitles> kept;
    if (auto found = kept.find(key); found != kept.end()) return found->second;
    const OptionTitles titles = measureOptionTitles(picker, font);
    // When full, the whole map is dropped rather than one entry, so it never holds more than 256
    // and later lookups measure again.
    if (kept.size() >= kMostKept) kept.clear();
    kept.emplace(key, titles);
    return titles;
}

bool isPopUp(const Node& node) {
    const auto* picker = node.as<PickerContent>();
    return picker && picker->style == PickerStyleKind::menu;
}

// Returns a function from a proposed width to the control's own size, without its label.
// Fixed-size kinds ignore the width; the radio and slider sizers keep references to engine and
// node, so they must not outlive them.
ControlSizer sizerFor(LayoutEngine& engine, Node& node) {
    switch (node.kind) {
        case NodeKind::toggle: {
            const auto* toggle = node.as<ToggleContent>();
            if (toggle->style == ToggleStyleKind::checkbox)
                return [](auto) { return Size{kCheckboxSize, kCheckboxSize}; };
            return [](auto) { return Size{kSwitchWidth, kSwitchHeight}; };
        }
        case NodeKind::picker: {
            const auto* picker = node.as<PickerContent>();
            if (picker->style == PickerStyleKind::menu) {
                const double widest = optionTitles(*picker, node.style->font).widest;
                const double width =
                    std::max(kPopUpMinimumWidth, std::ceil(widest) + 2 * kButtonPadding + kPopUpIndicator);
                return [width](auto) { return Size{width, kControlHeight}; };
            }
            if (picker->style == PickerStyleKind::segmented) {
                const OptionTitles titles = optionTitles(*picker, node.style->font);
                // Each segment is as wide as the widest title: three options with a widest of 40.2
                // give 3 × (41 + 2 × padding).
                const double width = double(titles.count) * (std::ceil(titles.widest) + 2 * kSegmentPadding);
                return [width](auto) { return Size{width, kControlHeight}; };
            }
            // Radio groups and inline pickers: their options one under the other.
            return [&engine, &node](std::optional<double> width) {
                Size total;
                // Options start at child 1; spacing goes before each option after the first, and
                // none is added inside a menu.
                for (std::size_t i = 1; i < node.children.size(); ++i) {
                    const Size s = engine.measure(*node.children[i], {width, std::nullopt});
                    total.width = std::max(total.width, s.width);
                    total.height += s.height + (i > 1 ? (node.style->inMenu ? 0 : kRadioSpacing) : 0);
                }
                return total;
            };
        }
        case NodeKind::slider: {
            return [&engine, &node](std::optional<double> width) {
                double ends = 0;
                // Only children 1 and 2, the end labels, count; each one shown adds its width plus
                // the icon gap.
                for (std::size_t i = 1; i < node.children.size() && i < 3; ++i) {
                    if (layout::isEmpty(*node.children[i])) continue;
                    ends += engine.measure(*node.children[i], {}).width + kIconGap;
                }
                // The track is what the proposal leaves after the ends, or the ideal track without
                // a proposal, but never below the minimum, so the result can exceed the proposal.
                // Proposed 200 with ends of 40 gives a track of 160 and a total of 200.
                const double track =
                    std::max(finite(width).value_or(kSliderIdealTrack + ends) - ends, kSliderMinimumTrack);
                // Ticks add a band under the control's height.
                const double height = kControlHeight + (node.as<SliderContent>()->ticks.empty() ? 0 : kSliderTickBand);
                return Size{track + ends, height};
            };
        }
        case NodeKind::textField:
            return [](std::optional<double> width) {
                return Size{finite(width).value_or(kTextFieldIdealWidth), kControlHeight};
            };
        case NodeKind::datePicker: return [](auto) { return Size{kTimeFieldWidth, kControlHeight}; };
        default: return [](auto) { return Size{}; };
    }
}

// Label and control side by side. Returns the control's box through `control`.
Size arrange(LayoutEngine& engine, Node& node, ProposedSize p, const ControlSizer& sizer, Rect* frame,
             Rect* controlBox) {
    // With frame null this only measures; with a frame it places the label and writes the
    // control's box through controlBox, which must then be non-null.
    Node* label = labelOf(node);
    const bool flexible = isFlexibleControl(node.kind);
    // Form layout applies only when a label is shown; a lone control in a form is laid out as
    // elsewhere.
    const bool inForm = node.style->inForm && label != nullptr;
    const Size labelIdeal = label ? engine.measure(*label, {}) : Size{};
    const Size controlIdeal = sizer(std::nullopt);
    const double gap = label ? (inForm ? kFormRowGap : kLabelGap) : 0;
    double width;
    // When placing, the frame's width is used. Form and flexible controls take the whole proposal;
    // others shrink to it but never grow past their ideal: label 60, gap 8, control 40 give 108,
    // and a proposal of 80 gives 80.
    if (frame)
        width = frame->width;
    else if (inForm || flexible)
        width = finite(p.width).value_or(labelIdeal.width + gap + controlIdeal.width);
    else
        width = std::min(finite(p.width).value_or(kInfinity), labelIdeal.width + gap + controlIdeal.width);
    // A flexible control gets what the label's ideal width and the gap leave, never less than
    // zero.
    Size control = flexible ? sizer(std::max(width - labelIdeal.width - gap, 0.0)) : controlIdeal;
    // A pop-up in a row too narrow for it and its title gives way down to its least width
    // (its own title is cut short) before its title would be cut inside a word.
    if (label && !flexible && isPopUp(node)) {
        // The label's width when proposed zero; the pop-up shrinks so the label keeps at least
        // this, but not below the pop-up minimum.
        const double labelLeast = engine.measure(*label, {0.0, std::nullopt}).width;
        if (width - gap - control.width < labelLeast)
            control.width = std::max(width - gap - labelLeast, kPopUpMinimumWidth);
    }
    // A field that wraps its text takes the height offered, as a box of lines.
    const auto* field = node.as<TextFieldContent>();
    if (field && field->wraps) control.height = std::max(control.height, finite(p.height).value_or(0.0));
    // The label gets whatever the control leaves, which may be less than its ideal width.
    const double labelWidth = std::max(width - gap - control.width, 0.0);
    const Size labelSize = label ? engine.measure(*label, {labelWidth, std::nullopt}) : Size{};
    // The row is as tall as the taller part; both parts are centred in it vertically.
    const double height = std::max(labelSize.height, control.height);
    if (frame) {
        const double top = frame->y;
        if (label) {
            engine.place(*label, {frame->x, top + (frame->height - labelSize.height) / 2,
                                  std::min(labelSize.width, labelWidth), labelSize.height});
        } else if (!node.children.empty()) {
            // An empty or hidden label is still placed, at zero size, so it always has a frame.
            engine.place(*node.children[0], {frame->x, frame->y, 0, 0});
        }
        // In a form or for a flexible control the control keeps the trailing edge; otherwise it
        // follows the label's measured width and the gap.
        const double controlX = inForm || flexible ? frame->maxX() - control.width : frame->x + labelSize.width + gap;
        *controlBox = {controlX, top + (frame->height - control.height) / 2, control.width, control.height};
    }
    // When measuring a fixed control outside a form, the width shrinks to the label's actual
    // width, so a label that wraps narrower pulls the row in.
    if (!frame && !inForm && !flexible) width = labelSize.width + gap + control.width;
    return {width, height};
}

// A picker whose entries stand in a menu: its title heads them as a group header does
// (past the check column), its entries span the menu under it.
bool isMenuGroup(const Node& node) {
    // A picker inside a menu whose style is not a pop-up; its options become menu entries.
    const auto* picker = node.as<PickerContent>();
    return node.style->inMenu && picker && picker->style != PickerStyleKind::menu;
}

// Measures, and with a frame also places, a title indented past the check column and then each
// option across the full width. Height is label, gap, then every row; width is the finite
// proposal, else the widest part.
Size arrangeMenuGroup(LayoutEngine& engine, Node& node, ProposedSize p, const Rect* frame) {
    Node* label = labelOf(node);
    const std::optional<double> width = finite(p.width);
    const std::optional<double> labelWidth =
        width ? std::optional<double>(std::max(*width - kMenuCheckColumn, 0.0)) : width;
    const Size labelSize = label ? engine.measure(*label, {labelWidth, std::nullopt}) : Size{};
    double height = label ? labelSize.height + kSectionHeaderGap : 0,
           widest = label ? labelSize.width + kMenuCheckColumn + kMenuTrailingPadding : 0;
    std::vector<Size> rows;
    for (std::size_t i = 1; i < node.children.size(); ++i) {
        // Row sizes are kept so placing uses the same heights; rows[i - 1] belongs to child i
        // because child 0 is the title.
        rows.push_back(engine.measure(*node.children[i], {width, std::nullopt}));
        height += rows.back().height;
        widest = std::max(widest, rows.back().width);
    }
    if (frame) {
        double y = frame->y;
        if (label) {
            engine.place(*label, {frame->x + kMenuCheckColumn, y, labelSize.width, labelSize.height});
            y += labelSize.height + kSectionHeaderGap;
        } else if (!node.children.empty()) {
            engine.place(*node.children[0], {frame->x, frame->y, 0, 0});
        }
        for (std::size_t i = 1; i < node.children.size(); ++i) {
            engine.place(*node.children[i], {frame->x, y, frame->width, rows[i - 1].height});
            y += rows[i - 1].height;
        }
        // The group's control frame is its whole frame.
        node.controlFrame = *frame;
    }
    return {width.value_or(widest), height};
}

// Fixed row height; width is the proposal, or check column plus label plus trailing padding.
Size menuRowSize(LayoutEngine& engine, Node& node, ProposedSize p) {
    double labelWidth = 0;
    if (!node.children.empty()) labelWidth = engine.measure(*node.children[0], {}).width;
    const double ideal = kMenuCheckColumn + labelWidth + kMenuTrailingPadding;
    return {finite(p.width).value_or(ideal), kMenuRowHeight};
}

// The label starts after the check column and is centred vertically; any other children are placed
// at zero size at the row's origin.
void placeMenuRow(LayoutEngine& engine, Node& node, Rect frame) {
    if (node.children.empty()) return;
    Node& label = *node.children[0];
    const Size size =
        engine.measure(label, {std::max(frame.width - kMenuCheckColumn - kMenuTrailingPadding, 0.0), std::nullopt});
    engine.place(label,
                 {frame.x + kMenuCheckColumn, frame.y + (frame.height - size.height) / 2, size.width, size.height});
    for (std::size_t i = 1; i < node.children.size(); ++i) engine.place(*node.children[i], {frame.x, frame.y, 0, 0});
}

// These kinds inside a menu are sized as menu rows, overriding their usual sizing since this is
// checked before the switch.
bool isMenuRow(const Node& node) {
    return node.style->inMenu && (node.kind == NodeKind::button || node.kind == NodeKind::toggle ||
                                  node.kind == NodeKind::menu || node.kind == NodeKind::pickerOption);
}

// The automatic style counts as bordered, so it gets padding and the minimum control height.
bool isBordered(const Node& node) {
    const auto* button = node.as<ButtonContent>();
    return button && (button->style == ButtonStyleKind::automatic || button->style == ButtonStyleKind::bordered ||
                      button->style == ButtonStyleKind::borderedProminent);
}

}  // namespace

Size LayoutEngine::measureControl(Node& node, ProposedSize p) {
    if (isMenuRow(node)) return menuRowSize(*this, node, p);
    if (isMenuGroup(node)) return arrangeMenuGroup(*this, node, p, nullptr);
    switch (node.kind) {
        case NodeKind::button: {
            if (node.children.empty()) return {};
            Node& label = *node.children[0];
            // A borderless button is exactly its label.
            if (!isBordered(node)) return measure(label, p);
            std::optional<double> inner = p.width;
            // Padding on both sides comes off the proposal before the label is measured: a
            // proposal of 100 with padding 8 measures the label at 84.
            if (inner) inner = std::max(*inner - 2 * kButtonPadding, 0.0);
            const Size size = measure(label, {inner, std::nullopt});
            const double ideal = size.width + 2 * kButtonPadding;
            const bool stretches = node.as<ButtonContent>()->flexibleWidth;
            // At least the control height, or the label's height plus 6 if that is taller.
            return {stretches ? finite(p.width).value_or(ideal) : ideal, std::max(kControlHeight, size.height + 6)};
        }
        case NodeKind::menu: {
            if (node.children.empty()) return {};
            const Size label = measure(*node.children[0], {});
            // Room for half the pop-up indicator beside the padded label.
            return {label.width + 2 * kButtonPadding + kPopUpIndicator / 2, std::max(kControlHeight, label.height + 6)};
        }
        case NodeKind::pickerOption: {
            const auto* picker = node.as<PickerOptionContent>();
            (void)picker;
            const Size label = node.children.empty() ? Size{} : measure(*node.children[0], {});
            // A checkbox, the icon gap, then the label, as tall as the taller of the two.
            return {kCheckboxSize + kIconGap + label.width, std::max(kCheckboxSize, label.height)};
        }
        case NodeKind::link: {
            const auto* link = node.as<LinkContent>();
            // A help link is a fixed square and ignores its children.
            if (link->isHelp) return {kHelpButtonSize, kHelpButtonSize};
            return node.children.empty() ? Size{} : measure(*node.children[0], p);
        }
        case NodeKind::toggle:
        case NodeKind::picker:
        case NodeKind::slider:
        case NodeKind::textField:
        case NodeKind::datePicker: return arrange(*this, node, p, sizerFor(*this, node), nullptr, nullptr);
        // Any other kind is sized as its first child, or as nothing.
        default: return node.children.empty() ? Size{} : measure(*node.children[0], p);
    }
}

void LayoutEngine::placeControl(Node& node, Rect frame) {
    if (isMenuRow(node)) return placeMenuRow(*this, node, frame);
    if (isMenuGroup(node)) {
        // The frame's size serves as the proposal so measuring and placing lay out the same way.
        arrangeMenuGroup(*this, node, ProposedSize::of(frame.size()), &frame);
        return;
    }
    switch (node.kind) {
        case NodeKind::button: {
            if (node.children.empty()) return;
            Node& label = *node.children[0];
            if (!isBordered(node)) return place(label, frame);
            // The label is centred inside the frame inset by padding on each side, respecting
            // layout direction.
            const Rect inner{frame.x + kButtonPadding, frame.y, std::max(frame.width - 2 * kButtonPadding, 0.0),
                             frame.height};
            const Size size = measure(label, {inner.width, std::nullopt});
            place(label, layout::aligned(inner, size, Alignment::center(), node.style->layoutDirection));
            return;
        }
        case NodeKind::menu: {
            if (node.children.empty()) return;
            const Size size = measure(*node.children[0], {});
            // The label sits after leading padding, centred vertically; nothing is placed for the
            // indicator.
            place(*node.children[0],
                  {frame.x + kButtonPadding, frame.y + (frame.height - size.height) / 2, size.width, size.height});
            return;
        }
        case NodeKind::pickerOption: {
            if (node.children.empty()) return;
            const Size size = measure(*node.children[0], {});
            // The checkbox takes the leading edge, centred vertically, and the label follows after
            // the icon gap.
            node.controlFrame = {frame.x, frame.y + (frame.height - kCheckboxSize) / 2, kCheckboxSize, kCheckboxSize};
            place(*node.children[0], {frame.x + kCheckboxSize + kIconGap, frame.y + (frame.height - size.height) / 2,
                                      size.width, size.height});
            return;
        }
        case NodeKind::toggle:
        case NodeKind::picker:
        case NodeKind::slider:
        case NodeKind::textField:
        case NodeKind::datePicker: {
            Rect control;
            arrange(*this, node, ProposedSize::of(frame.size()), sizerFor(*this, node), &frame, &control);
            // Set from arrange; a slider narrows it to the track below.
            node.controlFrame = control;
            if (node.kind == NodeKind::picker) {
                const auto* picker = node.as<PickerContent>();
                // Options stack down the control box as in the sizer; inside a menu each row spans
                // the control's width, otherwise its own.
                if (picker->style == PickerStyleKind::radioGroup || picker->style == PickerStyleKind::inline_) {
                    double y = control.y;
                    for (std::size_t i = 1; i < node.children.size(); ++i) {
                        const Size s = measure(*node.children[i], {control.width, std::nullopt});
                        place(*node.children[i],
                              {control.x, y, node.style->inMenu ? control.width : s.width, s.height});
                        y += s.height + (node.style->inMenu ? 0 : kRadioSpacing);
                    }
                } else if (picker->style == PickerStyleKind::segmented) {
                    // Only picker options get a share: a control 300 wide with three options gives
                    // 100 each, while other children are placed at zero size.
                    std::size_t count = 0;
                    for (std::size_t i = 1; i < node.children.size(); ++i)
                        count += node.children[i]->kind == NodeKind::pickerOption;
                    const double width = count ? control.width / double(count) : 0;
                    double x = control.x;
                    for (std::size_t i = 1; i < node.children.size(); ++i) {
                        Node& option = *node.children[i];
                        if (option.kind != NodeKind::pickerOption) {
                            place(option, {x, control.y, 0, 0});
                            continue;
                        }
                        // Segments get frame and controlFrame directly, bypassing place, and take
                        // the current clip.
                        option.frame = option.controlFrame = {x, control.y, width, control.height};
                        option.clip = clip();
                        if (!option.children.empty()) {
                            const Size s = measure(*option.children[0], {});
                            place(*option.children[0],
                                  layout::aligned(option.frame, s, Alignment::center(), LayoutDirection::leftToRight));
                        }
                        x += width;
                    }
                }
            } else if (node.kind == NodeKind::slider) {
                // The value labels sit at the ends of the control, the track between them.
                Rect track = control;
                // The minimum label takes the left end and the track starts after it and the gap;
                // centring uses the control height, so a tick band does not move the labels.
                if (node.children.size() > 1 && !layout::isEmpty(*node.children[1])) {
                    const Size s = measure(*node.children[1], {});
                    place(*node.children[1], {track.x, track.y + (kControlHeight - s.height) / 2, s.width, s.height});
                    track.x += s.width + kIconGap;
                    track.width -= s.width + kIconGap;
                }
                // The maximum label takes the track's right end, and the track gives up its width
                // plus the gap.
                if (node.children.size() > 2 && !layout::isEmpty(*node.children[2])) {
                    const Size s = measure(*node.children[2], {});
                    place(*node.children[2],
                          {track.maxX() - s.width, track.y + (kControlHeight - s.height) / 2, s.width, s.height});
                    track.width -= s.width + kIconGap;
                }
                // From here the control frame covers only the track.
                node.controlFrame = track;
            }
            return;
        }
        default:
            // Every child is placed over the whole frame.
            for (auto& child : node.children) place(*child, frame);
            return;
    }
}

}  // namespace zentra
