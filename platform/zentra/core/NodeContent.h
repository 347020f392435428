#pragma once

#include "platform/zentra/core/Color.h"
#include "platform/zentra/core/Drawing.h"
#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/core/Image.h"
#include "platform/zentra/core/Shape.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What a node of each kind shows, as evaluation resolved it: the painter draws from these
// and the test driver reads them. Actions stay inside the toolkit (Behaviors.h). Values
// only; made and read on the main actor.
namespace zentra {

enum class TruncationMode { tail, middle, head };
enum class TextAlignment { leading, center, trailing };

// The object replacement character (U+FFFC) that holds an inline symbol's place in a text.
inline constexpr std::string_view kInlineSymbolMark = "\xEF\xBF\xBC";

// A system symbol that stands inside a plain text at byte `offset`, where the text holds
// kInlineSymbolMark. It is sized from the text's font and drawn in the text's colour.
struct InlineSymbol {
    std::size_t offset = 0;
    std::string name;
    bool operator==(const InlineSymbol&) const = default;
};

struct TextContent {
    std::string text;                   // plain text, as the driver finds it
    std::string markup;                 // Pango markup for bold runs and line breaks; empty when plain
    std::vector<InlineSymbol> symbols;  // in offset order; plain texts only
    int lineLimit = 0;                  // 0: no limit
    TruncationMode truncation = TruncationMode::tail;
    TextAlignment alignment = TextAlignment::leading;
    // A control's title: its lines break between words only, and a word wider than the box
    // keeps its width rather than breaking between its characters.
    bool keepsWords = false;
    friend bool operator==(const TextContent&, const TextContent&) = default;
};

struct ImageContent {
    ImageSource source;
    bool resizable = false;
    std::optional<ContentMode> contentMode;
    ImageRendering rendering = ImageRendering::original;
    std::optional<ResolvedPaint> tint;  // template and symbol images
};

struct ShapeContent {
    Shape shape;
    std::optional<ResolvedPaint> fill;
    std::optional<ResolvedPaint> stroke;
    StrokeStyle strokeStyle;
    bool strokeInside = false;  // strokeBorder: the line stays within the frame
};

struct CanvasContent {
    std::vector<DrawCommand> commands;  // in the node's local coordinates (origin at its frame)
};

struct ProgressContent {
    std::optional<double> fraction;  // none: indeterminate
};

enum class ButtonRole { none, cancel, destructive };
enum class ButtonStyleKind { automatic, bordered, borderedProminent, borderless, plain, link, custom };
enum class ToggleStyleKind { automatic, switch_, checkbox };
enum class PickerStyleKind { automatic, menu, inline_, segmented, radioGroup };

struct ButtonContent {
    ButtonRole role = ButtonRole::none;
    ButtonStyleKind style = ButtonStyleKind::automatic;
    bool isDefaultAction = false;  // carries the Return shortcut: drawn prominent
    bool isCancelAction = false;
    bool flexibleWidth = false;  // the label stretches to the frame
    bool capsule = false;        // capsule border shape
};

struct ToggleContent {
    bool isOn = false;
    ToggleStyleKind style = ToggleStyleKind::automatic;
    bool labelHidden = false;
};

struct PickerOptionInfo {
    std::string title;
    bool isSelected = false;
    bool isDivider = false;
    bool isSectionHeader = false;
    bool isEnabled = true;
    bool isAuxiliary = false;  // runs an action, never becomes the selection
};

struct PickerContent {
    PickerStyleKind style = PickerStyleKind::automatic;
    std::string selectedTitle;  // what the pop-up button shows
    std::vector<PickerOptionInfo> options;
    bool labelHidden = false;
    // Stands for the options' titles and kinds, so that layout measures a list of options
    // once and not at every pass; 0 (a picker made by hand): measured at every pass.
    std::uint64_t optionsKey = 0;
};

struct PickerOptionContent {
    std::size_t index = 0;
    bool isSelected = false;
};

struct SliderContent {
    double value = 0;
    double minimum = 0;
    double maximum = 1;
    std::optional<double> step;
    std::vector<double> ticks;  // tick values, drawn under the track
    bool isEditing = false;
};

struct MenuContent {
    std::string title;
    bool isOpen = false;
    bool showsIndicator = true;
};

struct MenuItemContent {
    enum class Role { action, toggle, option, sectionHeader, divider, submenu };
    Role role = Role::action;
    bool isChecked = false;
    std::string shortcut;  // shown at the trailing edge
};

struct TextFieldContent {
    std::string text;  // what the field shows (being edited, or the committed value)
    std::string placeholder;
    std::size_t caret = 0;   // byte offset into text, while focused
    std::size_t anchor = 0;  // where the selection began; the caret's offset when none
    bool isEditing = false;
    bool wraps = false;  // lines wrapped to the field's width, instead of one line
    Point scroll;        // how far the text is scrolled left and up in its box
};

struct DatePickerContent {
    int hour = 0;
    int minute = 0;
    int focusedField = -1;  // 0 hour, 1 minute, -1 none
};

struct LinkContent {
    std::string url;
    bool isHelp = false;  // the round help button
};

struct ScrollContent {
    bool horizontal = false;
    bool vertical = true;
    bool showsIndicators = true;
    Point offset;      // content origin moved by -offset
    Size contentSize;  // the whole content
    // The content is first offered the view's height and scrolls only when it cannot fit
    // in it (vertical scroll views only).
    bool scrollsOnlyOverflow = false;
    // What bars floating over the view's top and bottom cover of it (safeAreaBar): what is
    // scrolled into view stands between them.
    double coveredTop = 0;
    double coveredBottom = 0;
};

struct SectionContent {
    bool hasHeader = false;  // child 0 is the header
    bool hasFooter = false;  // last child is the footer
    Rect box;                // the rounded group behind the rows, window coordinates
};

struct TableContent {
    std::vector<std::string> columnTitles;
    std::vector<double> columnWidths;
};

struct PlatformViewContent {
    std::string className;  // the bridged platform view, e.g. "ZqTextField"
};

using NodeContent = std::variant<std::monostate, TextContent, ImageContent, ShapeContent, CanvasContent,
                                 ProgressContent, ButtonContent, ToggleContent, PickerContent, PickerOptionContent,
                                 SliderContent, MenuContent, MenuItemContent, TextFieldContent, DatePickerContent,
                                 LinkContent, ScrollContent, SectionContent, TableContent, PlatformViewContent>;

}  // namespace zentra
