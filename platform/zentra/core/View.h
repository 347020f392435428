#pragma once

#include "platform/zentra/core/Color.h"
#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/core/Image.h"
#include "platform/zentra/core/Node.h"
#include "platform/zentra/core/Shape.h"
#include "platform/zentra/core/ViewId.h"

#include "platform/Notara.h"
#include "platform/runtime/Async.h"

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace zentra {

template <class T>
using Binding = notara::Binding<T>;

namespace detail {
struct ViewDesc;
}
class View;
struct ButtonConfiguration;
// A custom button look: builds the button's appearance from its label and pressed state.
using ButtonStyleBody = std::function<View(const ButtonConfiguration&)>;

template <class V>
concept CustomView = requires(const V& v) {
    { v.body() } -> std::convertible_to<View>;
}
&&std::copy_constructible<V> && !std::same_as<std::remove_cvref_t<V>, View>;

// The type-erased custom view a custom node keeps to evaluate again.
struct AnyCustomView {
    virtual ~AnyCustomView() = default;
    virtual View body() const = 0;
    virtual bool equals(const AnyCustomView& other) const = 0;  // false when not comparable
    virtual std::type_index type() const = 0;
    virtual const void* address() const = 0;
    virtual std::size_t size() const = 0;
};

// A size range for .frame(...): any bound may be left out; maxWidth kInfinity fills.
struct FrameSpec {
    std::optional<double> minWidth{}, idealWidth{}, maxWidth{};
    std::optional<double> minHeight{}, idealHeight{}, maxHeight{};
    Alignment alignment = Alignment::center();
    friend bool operator==(const FrameSpec&, const FrameSpec&) = default;
};

struct KeyboardShortcut {
    enum class Kind { defaultAction, cancelAction, key };
    Kind kind = Kind::key;
    std::string key;                     // Kind::key: the character
    std::uint64_t modifiers = 0x100000;  // command
    static KeyboardShortcut defaultAction() { return {Kind::defaultAction, "", 0}; }
    static KeyboardShortcut cancelAction() { return {Kind::cancelAction, "", 0}; }
};

// The value a drag gesture reports, in the gesture's coordinate space.
struct DragValue {
    Point location;
    Point startLocation;
    Size translation;
    bool isPressed = true;
    std::uint64_t modifiers = 0;
};

enum class CoordinateSpaceKind { local, global, named };
struct CoordinateSpace {
    CoordinateSpaceKind kind = CoordinateSpaceKind::local;
    std::string name;
    static CoordinateSpace local() { return {}; }
    static CoordinateSpace global() { return {CoordinateSpaceKind::global, ""}; }
    static CoordinateSpace named(std::string name) { return {CoordinateSpaceKind::named, std::move(name)}; }
};

struct DragGesture {
    double minimumDistance = 10;
    CoordinateSpace coordinateSpace;
    std::function<void(const DragValue&)> onChanged;
    std::function<void(const DragValue&)> onEnded;
    std::function<void()> onCancelled;
};

enum class ToolbarPlacement { automatic, confirmationAction, cancellationAction, primaryAction };

// A presented alert's or dialog's content: its buttons (built with Button) and message.
struct AlertSpec {
    std::string title;
    std::function<View()> actions;  // may be empty: the alert then shows one "OK"
    std::function<View()> message;  // may be empty
};

// A document a file exporter writes; write-only, as the platform's file-document protocol.
struct FileDocument {
    virtual ~FileDocument() = default;
    // The bytes to write, or an error text when the document cannot be written.
    virtual std::variant<std::vector<unsigned char>, std::string> fileContents() const = 0;
};

// What a file panel answers: the chosen path, or an error text (cancelled, failed).
struct FileResult {
    std::optional<std::string> path;
    std::string error;  // "cancelled" when the user cancelled
    // The path the person chose, also when saving or opening it failed; empty when the panel
    // itself failed.
    std::string chosen;
    bool isSuccess() const { return path.has_value(); }
};

// A view: a value that describes part of the interface. Built-in views come from the factory
// functions (Stacks.h, Controls.h, ...); a custom view is any value type with a
// `View body() const`, made a View by View(MyView{...}). Modifiers return a new View and
// leave the original unchanged, so views can be kept and reused. Views are built inside
// bodies, on the main actor; the ViewGraph turns them into nodes. This is the toolkit's one
// wide type: every modifier is a member so that bodies chain them.
class View {
public:
    View();  // shows nothing and takes no space
    template <CustomView V>
    View(V value);
    explicit View(std::shared_ptr<const detail::ViewDesc> desc) : _desc(std::move(desc)) {}

    // Layout.
    View padding(double length = 16) const;
    View padding(Edges edges, double length = 16) const;
    View padding(EdgeInsets insets) const;
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = Alignment::center()) const;
    View frame(const FrameSpec& spec) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View layoutPriority(double priority) const;
    View offset(double x, double y) const;
    View position(double x, double y) const;
    View aspectRatio(std::optional<double> ratio, ContentMode mode) const;
    View zIndex(double order) const;
    View background(View decoration, Alignment alignment = Alignment::center()) const;
    View background(Paint paint) const;
    View background(Paint paint, Shape shape) const;
    View overlay(View decoration, Alignment alignment = Alignment::center()) const;
    View mask(View maskView, Alignment alignment = Alignment::center()) const;
    View safeAreaInset(Edge edge, View inset, double spacing = 0,
                       HorizontalAlignment alignment = HorizontalAlignment::center) const;
    // A bar along `edge` that floats over this view: the view keeps its whole frame and its
    // scrolling content runs under the bar, extended so that its ends scroll clear of it. The
    // bar, `spacing` points taller on the side that faces the content, stands on a translucent
    // band of the window's background across the whole width (the floating scroll pocket);
    // it is drawn over the content and takes clicks first.
    View safeAreaBar(Edge edge, View bar, double spacing = 0,
                     HorizontalAlignment alignment = HorizontalAlignment::center) const;
    View coordinateSpace(std::string name) const;
    // Forms and scroll views: the margins around their content.
    View contentMargins(Edges edges, double length) const;
    View environmentLayoutDirection(LayoutDirection direction) const;

    // Drawing.
    View opacity(double value) const;
    View blendMode(BlendMode mode) const;
    View clipped() const;
    View clipShape(Shape shape) const;
    View contentShape(Shape shape) const;
    View hidden(bool isHidden = true) const;
    // Images: stretch to the frame instead of keeping the bitmap's size.
    View resizable() const;
    View renderingMode(ImageRendering rendering) const;
    View scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::fit); }
    View scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::fill); }
    View animation() const { return *this; }  // changes apply at once
    template <class T>
    View animation(const T&) const {
        return *this;
    }

    // Style, passed down to everything inside.
    View font(Font font) const;
    View fontWeight(FontWeight weight) const;
    View foregroundStyle(Paint paint) const;
    View tint(Paint paint) const;
    View lineLimit(int lines) const;
    View truncationMode(TruncationMode mode) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View buttonStyle(ButtonStyleKind style) const;
    View buttonStyle(ButtonStyleBody style) const;
    View buttonBorderShapeCapsule() const;
    // Bordered buttons inside stretch to the width offered, sharing a row evenly.
    View buttonSizingFlexible() const;
    View toggleStyle(ToggleStyleKind style) const;
    View pickerStyle(PickerStyleKind style) const;
    View labelsHidden() const;
    View disabled(bool isDisabled = true) const;
    View colorScheme(ColorScheme scheme) const;
    View colorSchemeContrast(ColorSchemeContrast contrast) const;
    template <class Key>
    View environment(typename Key::Value value) const;

    // Identity and accessibility.
    View id(ViewId identity) const;
    View accessibilityLabel(std::string label) const;
    View accessibilityIdentifier(std::string identifier) const;
    View accessibilityHidden(bool isHidden = true) const;
    View accessibilityCombined() const;  // one element that combines its children
    View accessibilityAddTraits(AccessibilityTrait traits) const;
    View help(std::string text) const;

    // Lifecycle.
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    // Runs `action(old, new)` when `value` differs from the value of the last evaluation;
    // not for the first value unless `initial` is set.
    template <std::equality_comparable T>
    View onChange(T value, std::type_identity_t<std::function<void(const T&, const T&)>> action,
                  bool initial = false) const;
    template <std::equality_comparable T>
    View onChange(T value, std::type_identity_t<std::function<void()>> action, bool initial = false) const;
    // A task started when the view appears and cancelled when it disappears; with an id,
    // restarted (the old one cancelled) whenever the id changes.
    View task(std::function<runtime::Async<void>()> body) const;
    View task(ViewId restartId, std::function<runtime::Async<void>()> body) const;

    // Input.
    View onHover(std::function<void(bool)> action) const;
    View onTapGesture(std::function<void()> action, int count = 1) const;
    View gesture(DragGesture gesture) const;
    View allowsHitTesting(bool enabled) const;
    View focusable(bool isFocusable = true) const;
    View focused(Binding<bool> isFocused) const;
    View onCommand(std::string selector, std::function<void()> action) const;
    View onSubmit(std::function<void()> action) const;
    View keyboardShortcut(KeyboardShortcut shortcut) const;
    View contextMenu(std::function<View()> items, std::function<void()> primaryAction = {}) const;

    // Presentation.
    View sheet(Binding<bool> isPresented, std::function<void()> onDismiss, std::function<View()> content) const;
    View alert(Binding<bool> isPresented, AlertSpec spec) const;
    // Presented while `item` holds a value; closing sets it to none. The builders get the value.
    template <class T>
    View sheet(Binding<std::optional<T>> item, std::function<void()> onDismiss,
               std::type_identity_t<std::function<View(const T&)>> content) const;
    template <class T>
    View alert(Binding<std::optional<T>> item, std::type_identity_t<std::function<AlertSpec(const T&)>> spec) const;
    View confirmationDialog(Binding<bool> isPresented, AlertSpec spec) const;
    // `passesClicks`: the popover only tells something, and the click outside it that closes
    // it goes on to the view it lands on.
    View popover(Binding<bool> isPresented, std::function<View()> content, Edge arrowEdge = Edge::bottom,
                 bool passesClicks = false) const;
    View fileImporter(Binding<bool> isPresented, std::vector<std::string> allowedTypes,
                      std::function<void(const FileResult&)> completion) const;
    View fileExporter(Binding<bool> isPresented, std::shared_ptr<const FileDocument> document, std::string contentType,
                      std::string defaultFilename, std::function<void(const FileResult&)> completion) const;
    View toolbar(ToolbarPlacement placement, View item) const;
    // Keeps the user from resizing the sheet this view is the content of. Sheets here are
    // sized by their content and never resized by the user, so the view is returned as it is.
    View interactiveResizingDisabled() const { return *this; }

    // Preferences (PreferenceKey.h).
    template <class Key>
    View preference(typename Key::Value value) const;
    template <class Key>
    View onPreferenceChange(std::function<void(const typename Key::Value&)> action) const;

    const std::shared_ptr<const detail::ViewDesc>& desc() const { return _desc; }

    // Type-erased forms behind the templates.
    View withEnvironmentValue(std::type_index key, std::any value,
                              bool (*equal)(const std::any&, const std::any&)) const;
    View withPreference(std::type_index key, std::any value, std::function<void(std::any&, const std::any&)> reduce,
                        std::any defaultValue) const;
    View withPreferenceHandler(std::type_index key, std::function<void(const std::any&)> action,
                               std::function<bool(const std::any&, const std::any&)> equal,
                               std::any defaultValue) const;
    View withChangeHandler(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                           std::function<void(const std::any&, const std::any&)> action, bool initial) const;

private:
    static std::shared_ptr<const detail::ViewDesc> makeCustom(std::shared_ptr<AnyCustomView> custom);
    std::shared_ptr<const detail::ViewDesc> _desc;
};

struct ButtonConfiguration {
    View label;
    bool isPressed = false;
    ButtonRole role = ButtonRole::none;
};

namespace detail {
template <class V>
struct CustomHolder final : AnyCustomView {
    explicit CustomHolder(V v) : value(std::move(v)) {}
    View body() const override { return View(value.body()); }
    bool equals(const AnyCustomView& other) const override {
        if constexpr (std::equality_comparable<V>) {
            auto* same = dynamic_cast<const CustomHolder*>(&other);
            return same != nullptr && same->value == value;
        } else {
            return false;
        }
    }
    std::type_index type() const override { return typeid(V); }
    const void* address() const override { return &value; }
    std::size_t size() const override { return sizeof(V); }
    V value;
};
}  // namespace detail

template <CustomView V>
View::View(V value) : _desc(makeCustom(std::make_shared<detail::CustomHolder<V>>(std::move(value)))) {}

template <class Key>
View View::environment(typename Key::Value value) const {
    using Value = typename Key::Value;
    bool (*equal)(const std::any&, const std::any&) = nullptr;
    if constexpr (std::equality_comparable<Value>) {
        equal = [](const std::any& a, const std::any& b) {
            return std::any_cast<const Value&>(a) == std::any_cast<const Value&>(b);
        };
    }
    return withEnvironmentValue(typeid(Key), std::any(std::move(value)), equal);
}

template <std::equality_comparable T>
View View::onChange(T value, std::type_identity_t<std::function<void(const T&, const T&)>> action, bool initial) const {
    return withChangeHandler(
        std::any(std::move(value)),
        [](const std::any& a, const std::any& b) { return std::any_cast<const T&>(a) == std::any_cast<const T&>(b); },
        [action = std::move(action)](const std::any& a, const std::any& b) {
            action(std::any_cast<const T&>(a), std::any_cast<const T&>(b));
        },
        initial);
}

template <std::equality_comparable T>
View View::onChange(T value, std::type_identity_t<std::function<void()>> action, bool initial) const {
    return onChange<T>(
        std::move(value),
        std::function<void(const T&, const T&)>([action = std::move(action)](const T&, const T&) { action(); }),
        initial);
}

namespace detail {
// A flag that reads whether `item` holds a value; writing false clears it.
template <class T>
Binding<bool> presenceOf(Binding<std::optional<T>> item) {
    return Binding<bool>([item] { return item.get().has_value(); },
                         [item](bool present) {
                             if (!present && item.get().has_value()) item.set(std::nullopt);
                         });
}
}  // namespace detail

template <class T>
View View::sheet(Binding<std::optional<T>> item, std::function<void()> onDismiss,
                 std::type_identity_t<std::function<View(const T&)>> content) const {
    return sheet(detail::presenceOf(item), std::move(onDismiss), [item, content = std::move(content)] {
        const auto value = item.get();
        return value ? content(*value) : View();
    });
}

template <class T>
View View::alert(Binding<std::optional<T>> item, std::type_identity_t<std::function<AlertSpec(const T&)>> spec) const {
    // The alert's texts are those of the value it was shown for, kept after the value is cleared.
    const auto value = item.get();
    return alert(detail::presenceOf(item), value ? spec(*value) : AlertSpec{});
}

template <class Key>
View View::preference(typename Key::Value value) const {
    using Value = typename Key::Value;
    return withPreference(
        typeid(Key), std::any(std::move(value)),
        [](std::any& held, const std::any& next) {
            Key::reduce(std::any_cast<Value&>(held), [&] { return std::any_cast<const Value&>(next); });
        },
        std::any(Key::defaultValue()));
}

template <class Key>
View View::onPreferenceChange(std::function<void(const typename Key::Value&)> action) const {
    using Value = typename Key::Value;
    return withPreferenceHandler(
        typeid(Key), [action = std::move(action)](const std::any& v) { action(std::any_cast<const Value&>(v)); },
        [](const std::any& a, const std::any& b) {
            return std::any_cast<const Value&>(a) == std::any_cast<const Value&>(b);
        },
        std::any(Key::defaultValue()));
}

}  // namespace zentra
