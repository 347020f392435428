#pragma once

#include "platform/zentra/core/Containers.h"
#include "platform/zentra/core/Controls.h"
#include "platform/zentra/core/OutOfLine.h"
#include "platform/zentra/core/Scrolling.h"
#include "platform/zentra/core/View.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

// Inside a View: the description a factory or modifier made, before evaluation turns it into
// a node. Toolkit-internal; bodies never see it. Main actor only.
namespace zentra::detail {

struct ChangeHandlerSpec {
    std::any value;
    std::function<bool(const std::any&, const std::any&)> equal;
    std::function<void(const std::any&, const std::any&)> action;
    bool initial = false;
};

struct TaskSpec {
    std::optional<ViewId> restartId;
    std::function<runtime::Async<void>()> body;
};

struct PreferenceSpec {
    std::type_index key;
    std::any value;
    std::function<void(std::any&, const std::any&)> reduce;
};

struct PreferenceHandlerSpec {
    std::type_index key;
    std::function<void(const std::any&)> action;
    std::function<bool(const std::any&, const std::any&)> equal;
    std::any defaultValue;
};

enum class PresentationKind { sheet, alert, confirmationDialog, popover, fileImporter, fileExporter };

struct PresentationSpec {
    PresentationKind kind = PresentationKind::sheet;
    std::optional<Binding<bool>> isPresented;
    std::function<void()> onDismiss;
    std::function<View()> content;
    AlertSpec alert;
    Edge arrowEdge = Edge::bottom;
    // A popover that only tells something: the click outside it that closes it goes on to
    // the view it lands on.
    bool passesClicks = false;
    std::vector<std::string> allowedTypes;
    std::shared_ptr<const FileDocument> document;
    std::string contentType;
    std::string defaultFilename;
    std::function<void(const FileResult&)> completion;
};

struct CommandSpec {
    std::string selector;
    std::function<void()> action;
};

// Modifiers that attach to the node they modify rather than wrapping it. The larger ones
// that few views carry are kept out of line.
struct Attributes {
    OutOfLine<ViewId> id;
    double opacity = 1;
    std::optional<double> zIndex;
    std::optional<double> layoutPriority;
    std::optional<BlendMode> blendMode;
    OutOfLine<Shape> clipShape;
    OutOfLine<Shape> contentShape;
    bool hidden = false;
    bool disabled = false;
    std::optional<bool> hitTesting;
    struct EnvironmentSetting {
        std::type_index key;
        std::any value;
        bool (*equal)(const std::any&, const std::any&);
    };
    OutOfLineList<EnvironmentSetting> environment;  // in the order they were set

    OutOfLine<std::string> accessibilityLabel;
    OutOfLine<std::string> accessibilityIdentifier;
    std::optional<bool> accessibilityHidden;
    bool accessibilityCombined = false;
    AccessibilityTrait traits = AccessibilityTrait::none;
    OutOfLine<std::string> help;

    OutOfLineList<std::function<void()>> onAppear;
    OutOfLineList<std::function<void()>> onDisappear;
    OutOfLineList<ChangeHandlerSpec> onChange;
    OutOfLineList<TaskSpec> tasks;

    OutOfLineList<std::function<void(bool)>> onHover;
    OutOfLineList<std::pair<int, std::function<void()>>> taps;
    OutOfLine<DragGesture> drag;
    std::optional<bool> focusable;
    OutOfLine<Binding<bool>> focusBinding;
    OutOfLineList<CommandSpec> commands;
    OutOfLineList<std::function<void()>> onSubmit;
    OutOfLine<KeyboardShortcut> shortcut;
    OutOfLine<std::function<View()>> contextMenu;
    OutOfLine<std::function<void()>> contextPrimaryAction;

    OutOfLineList<PresentationSpec> presentations;
    OutOfLineList<PreferenceSpec> preferences;
    OutOfLineList<PreferenceHandlerSpec> preferenceHandlers;
    OutOfLine<std::string> coordinateSpace;
};

// Per-kind inputs.
struct StackSpec {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    Alignment alignment;
    std::optional<double> spacing;
    friend bool operator==(const StackSpec&, const StackSpec&) = default;
};
struct GridSpec {
    int columns = 1;
    double minimumWidth = 10;
    std::optional<double> spacing;
};
struct SpacerSpec {
    std::optional<double> minLength;
    friend bool operator==(const SpacerSpec&, const SpacerSpec&) = default;
};
struct TextSpec {
    TextContent text;
    friend bool operator==(const TextSpec&, const TextSpec&) = default;
};
struct ImageSpec {
    ImageSource source;
    bool resizable = false;
    ImageRendering rendering = ImageRendering::original;
    friend bool operator==(const ImageSpec&, const ImageSpec&) = default;
};
struct ShapeSpec {
    Shape shape;
    std::optional<Paint> fill;
    std::optional<Paint> stroke;
    StrokeStyle strokeStyle;
    bool strokeInside = false;
};
struct CanvasSpec {
    std::function<void(GraphicsContext&, Size)> renderer;
};
struct ProgressSpec {
    std::optional<double> fraction;
};
struct ButtonSpec {
    std::function<void()> action;
    ButtonRole role = ButtonRole::none;
};
struct ToggleSpec {
    Binding<bool> isOn;
};
// Shared: a view description is copied by every modifier laid on it, and a picker may
// hold hundreds of entries.
struct PickerSpec {
    std::shared_ptr<const ErasedPicker> picker;
};
struct SliderSpec {
    Binding<double> value;
    double minimum = 0;
    double maximum = 1;
    SliderOptions options;
};
struct MenuSpec {
    std::function<View()> content;
    std::string title;
};
struct TextFieldSpec {
    std::string placeholder;
    Binding<std::string> text;
    std::optional<TextFormatter> formatter;
    TextFieldAxis axis = TextFieldAxis::horizontal;
};
struct DatePickerSpec {
    std::string title;
    Binding<TimeOfDay> time;
};
struct LinkSpec {
    std::string url;
    bool isHelp = false;
};
struct SectionSpec {
    bool hasHeader = false;
    bool hasFooter = false;
};
struct FormSpec {
    bool hasFooter = false;
};
struct ListSpec {
    std::optional<Binding<std::optional<ViewId>>> selection;
};
struct TableSpec {
    std::vector<std::string> titles;
    std::vector<std::optional<double>> widths;
    std::vector<ViewId> rowIds;
    std::optional<Binding<std::optional<ViewId>>> selection;
};
struct ScrollSpec {
    ScrollAxes axes;
    bool showsIndicators = true;
    bool scrollsOnlyOverflow = false;
};
struct ScrollReaderSpec {
    std::function<View(ScrollViewProxy)> content;
};
struct GeometryReaderSpec {
    std::function<View(const GeometryProxy&)> content;
};
struct PaddingSpec {
    EdgeInsets insets;
    friend bool operator==(const PaddingSpec&, const PaddingSpec&) = default;
};
struct FrameLayoutSpec {
    FrameSpec frame;
    bool isFixed = false;  // frame(width:height:): exactly that size where given
    friend bool operator==(const FrameLayoutSpec&, const FrameLayoutSpec&) = default;
};
struct FixedSizeSpec {
    bool horizontal = true;
    bool vertical = true;
    friend bool operator==(const FixedSizeSpec&, const FixedSizeSpec&) = default;
};
struct OffsetSpec {
    double x = 0, y = 0;
    friend bool operator==(const OffsetSpec&, const OffsetSpec&) = default;
};
struct AspectSpec {
    std::optional<double> ratio;
    ContentMode mode = ContentMode::fit;
    friend bool operator==(const AspectSpec&, const AspectSpec&) = default;
};
struct DecorationSpec {
    Alignment alignment;
    friend bool operator==(const DecorationSpec&, const DecorationSpec&) = default;
};
struct SafeAreaSpec {
    Edge edge = Edge::top;
    double spacing = 0;
    HorizontalAlignment alignment = HorizontalAlignment::center;
    bool floating = false;  // the bar floats over the content (safeAreaBar)
};
struct ToolbarSpec {
    std::vector<ToolbarPlacement> placements;
};  // one per item child
struct PlatformViewSpec {
    std::string className;
    std::function<std::any()> make;         // once per identity
    std::function<void(std::any&)> update;  // at every evaluation
    Size idealSize;
};
// The body of a toolkit-made boundary (sheet content, geometry reader content, styled button).
struct ClosureView {
    std::function<View()> make;
    std::string name;
};

// A description's attributes, kept out of line and shared between copies: most views carry
// none, and every modifier copies the description it is laid on, so a description holds only
// a handle (none: the defaults) and a copy is made when one is changed.
class AttributesBox {
public:
    const Attributes& operator*() const { return _attrs ? *_attrs : kDefaults; }
    const Attributes* operator->() const { return &**this; }
    // The attributes to change: this box's own copy.
    Attributes& edit();

private:
    // Set before any code runs: no view made by a static initialiser finds it unmade.
    static const Attributes kDefaults;
    std::shared_ptr<Attributes> _attrs;
};

struct ViewDesc {
    NodeKind kind = NodeKind::empty;
    bool isGroup = false;  // Group and ForEach: children join the parent's
    std::any spec;
    std::vector<View> children;
    std::shared_ptr<AnyCustomView> custom;
    AttributesBox attrs;
};

// A View holding a new description.
View makeView(NodeKind kind, std::any spec, std::vector<View> children = {});
// The description behind a view (an empty one for View()).
const ViewDesc& descOf(const View& view);
// A copy of `view` whose description `change` has edited.
View modified(const View& view, const std::function<void(ViewDesc&)>& change);
// A boundary that evaluates `make` under its own tracking, as a custom view would.
View closureView(std::string name, std::function<View()> make);
// Whether `a` and `b` make the same nodes in the same environment. It answers no whenever it
// cannot tell: a handler, binding or builder anywhere in them, or a kind whose node takes
// more than its description (controls, readers, scroll views, lists), makes them differ.
bool buildsSame(const View& a, const View& b);

// Environment keys for styles passed down the tree.
struct FontKey {
    using Value = Font;
    static Value defaultValue() { return Font::body; }
};
struct FontWeightKey {
    using Value = std::optional<FontWeight>;
    static Value defaultValue() { return std::nullopt; }
};
struct ForegroundKey {
    using Value = std::optional<Paint>;
    static Value defaultValue() { return std::nullopt; }
};
struct TintKey {
    using Value = std::optional<Paint>;
    static Value defaultValue() { return std::nullopt; }
};
struct LineLimitKey {
    using Value = int;
    static Value defaultValue() { return 0; }
};
struct TruncationKey {
    using Value = TruncationMode;
    static Value defaultValue() { return TruncationMode::tail; }
};
struct TextAlignmentKey {
    using Value = TextAlignment;
    static Value defaultValue() { return TextAlignment::leading; }
};
// No equality: a custom style is a function, so a view under one is always evaluated again.
struct ButtonStyleValue {
    ButtonStyleKind kind = ButtonStyleKind::automatic;
    ButtonStyleBody body;
};
struct ButtonStyleKey {
    using Value = ButtonStyleValue;
    static Value defaultValue() { return {}; }
};
struct CapsuleButtonKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};
// Bordered buttons take the width they are offered instead of their label's.
struct FlexibleButtonKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};
struct ToggleStyleKey {
    using Value = ToggleStyleKind;
    static Value defaultValue() { return ToggleStyleKind::automatic; }
};
struct PickerStyleKey {
    using Value = PickerStyleKind;
    static Value defaultValue() { return PickerStyleKind::automatic; }
};
struct LabelsHiddenKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};
struct InMenuKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};
// Set on the titles of buttons and pickers: their texts never break inside a word.
struct KeepsWordsKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};
struct InFormKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};
struct ContentMarginsKey {
    using Value = std::optional<EdgeInsets>;
    static Value defaultValue() { return std::nullopt; }
};
// Set on toolbar items: a confirmation button takes Return, a cancellation one Escape.
struct ToolbarPlacementKey {
    using Value = std::optional<ToolbarPlacement>;
    static Value defaultValue() { return std::nullopt; }
};
// Set inside alerts and dialogs: buttons take the panel's width.
struct InAlertKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};
// Set inside alerts, dialogs and menus: a pressed button also closes them.
struct CloseOnActionKey {
    using Value = std::function<void()>;
    static Value defaultValue() { return nullptr; }
};

}  // namespace zentra::detail
