/*
 * Builds immutable view descriptions. A layout modifier wraps the view as the first child of a new
 * node of its kind. Other modifiers copy the description through modified and change its
 * attributes. Descriptions are held as shared pointers to const, so no View is changed in place,
 * and AttributesBox::edit copies the attributes only while another description still shares them.
 * Environment values, handlers, tasks and presentations are appended to lists in call order.
 */
#include "platform/zentra/core/View.h"

#include "platform/zentra/core/Environment.h"
#include "platform/zentra/core/ViewDesc.h"

namespace zentra {

using detail::makeView;
using detail::modified;
using detail::ViewDesc;

namespace {

// A single shared empty description. Default-made Views point to it, and descOf returns it for a
// View with no description, so callers need no null check and no empty View allocates.
const std::shared_ptr<const ViewDesc>& emptyDesc() {
    static const auto desc = std::make_shared<const ViewDesc>();
    return desc;
}

// Appends rather than replaces, so setting one key twice keeps both entries in call order. `equal`
// is stored with the value so that entries can later be compared by the key's own type.
View withEnvironment(const View& view, std::type_index key, std::any value,
                     bool (*equal)(const std::any&, const std::any&)) {
    return modified(view, [&](ViewDesc& d) { d.attrs.edit().environment.push_back({key, std::move(value), equal}); });
}

// Ties the value's type to the key. The value is taken as Key::Value and its comparison comes from
// EnvironmentValues::equalityOf<Key>(), so every value set through this helper has the key's type.
template <class Key>
View withKey(const View& view, typename Key::Value value) {
    return withEnvironment(view, typeid(Key), std::any(std::move(value)), EnvironmentValues::equalityOf<Key>());
}

}  // namespace

namespace detail {

// The description is built mutable and then handed to View as a pointer to const, so it cannot be
// changed once it is shared.
View makeView(NodeKind kind, std::any spec, std::vector<View> children) {
    auto desc = std::make_shared<ViewDesc>();
    desc->kind = kind;
    desc->spec = std::move(spec);
    desc->children = std::move(children);
    return View(std::shared_ptr<const ViewDesc>(std::move(desc)));
}

// Made during constant initialization, so its defaults are in place even for code that runs during
// other static initialization.
constinit const Attributes AttributesBox::kDefaults{};

// Copy on write. A box with no attributes gets fresh defaults. A box that shares them with another
// description (use count above 1) first takes its own copy, so the edit never shows in the view it
// was copied from. A box that holds the only reference is changed in place.
Attributes& AttributesBox::edit() {
    if (!_attrs) {
        _attrs = std::make_shared<Attributes>();
    } else if (_attrs.use_count() > 1) {
        _attrs = std::make_shared<Attributes>(*_attrs);
    }
    return *_attrs;
}

const ViewDesc& descOf(const View& view) { return view.desc() ? *view.desc() : *emptyDesc(); }

// Copies the whole description, including the attributes pointer, so the copy shares the
// attributes until change calls edit(). The View passed in keeps its old description.
View modified(const View& view, const std::function<void(ViewDesc&)>& change) {
    auto copy = std::make_shared<ViewDesc>(descOf(view));
    change(*copy);
    return View(std::shared_ptr<const ViewDesc>(std::move(copy)));
}

}  // namespace detail

View::View() : _desc(emptyDesc()) {}

std::shared_ptr<const detail::ViewDesc> View::makeCustom(std::shared_ptr<AnyCustomView> custom) {
    auto desc = std::make_shared<ViewDesc>();
    desc->kind = NodeKind::custom;
    desc->custom = std::move(custom);
    return desc;
}

// Layout.
View View::padding(double length) const { return padding(EdgeInsets{length, length, length, length}); }
// Edges that are not named keep EdgeInsets' defaults; for example, padding(top | bottom, 8) sets
// only top and bottom to 8.
View View::padding(Edges edges, double length) const {
    EdgeInsets insets;
    if (contains(edges, Edges::top)) insets.top = length;
    if (contains(edges, Edges::leading)) insets.leading = length;
    if (contains(edges, Edges::bottom)) insets.bottom = length;
    if (contains(edges, Edges::trailing)) insets.trailing = length;
    return padding(insets);
}
View View::padding(EdgeInsets insets) const {
    return makeView(NodeKind::padding, detail::PaddingSpec{insets}, {*this});
}
// Each given length becomes the minimum, ideal and maximum at once, and an absent one leaves all
// three empty on that axis. The flag is true here and false in the FrameSpec overload, so the spec
// records which overload made it.
View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    FrameSpec spec;
    spec.minWidth = spec.idealWidth = spec.maxWidth = width;
    spec.minHeight = spec.idealHeight = spec.maxHeight = height;
    spec.alignment = alignment;
    return makeView(NodeKind::frame, detail::FrameLayoutSpec{spec, true}, {*this});
}
View View::frame(const FrameSpec& spec) const {
    return makeView(NodeKind::frame, detail::FrameLayoutSpec{spec, false}, {*this});
}
View View::fixedSize(bool horizontal, bool vertical) const {
    return makeView(NodeKind::fixedSize, detail::FixedSizeSpec{horizontal, vertical}, {*this});
}
View View::layoutPriority(double priority) const {
    // Layout priority and z order are attributes of this node, not wrapper nodes, so the tree
    // keeps its shape.
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().layoutPriority = priority; });
}
View View::offset(double x, double y) const { return makeView(NodeKind::offset, detail::OffsetSpec{x, y}, {*this}); }
// Shares OffsetSpec with offset(); only the node kind tells the two apart.
View View::position(double x, double y) const {
    return makeView(NodeKind::position, detail::OffsetSpec{x, y}, {*this});
}
View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
    return makeView(NodeKind::aspectRatio, detail::AspectSpec{ratio, mode}, {*this});
}
View View::zIndex(double order) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().zIndex = order; });
}
View View::background(View decoration, Alignment alignment) const {
    // The decorated view is child 0 and the decoration child 1. overlay, mask and safeAreaInset
    // keep the same order.
    return makeView(NodeKind::background, detail::DecorationSpec{alignment}, {*this, std::move(decoration)});
}
View View::background(Paint paint) const {
    // The paint becomes a shape node that fills a rectangle, used as a background decoration at
    // the default alignment.
    return background(makeView(NodeKind::shape, detail::ShapeSpec{Shape::rectangle(), paint, {}, {}, false}));
}
View View::background(Paint paint, Shape shape) const {
    return background(makeView(NodeKind::shape, detail::ShapeSpec{std::move(shape), paint, {}, {}, false}));
}
View View::overlay(View decoration, Alignment alignment) const {
    return makeView(NodeKind::overlay, detail::DecorationSpec{alignment}, {*this, std::move(decoration)});
}
View View::mask(View maskView, Alignment alignment) const {
    return makeView(NodeKind::mask, detail::DecorationSpec{alignment}, {*this, std::move(maskView)});
}
View View::safeAreaInset(Edge edge, View inset, double spacing, HorizontalAlignment alignment) const {
    return makeView(NodeKind::safeAreaInset, detail::SafeAreaSpec{edge, spacing, alignment}, {*this, std::move(inset)});
}
View View::coordinateSpace(std::string name) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().coordinateSpace = std::move(name); });
}
View View::safeAreaBar(Edge edge, View bar, double spacing, HorizontalAlignment alignment) const {
    // The bar fills the width at the given alignment and gets `spacing` on its side that faces the
    // content: top for a bottom bar, bottom for any other edge. It lies on the window background
    // at 0.92 opacity. The inset node is given spacing 0 because the padding already holds it, and
    // the extra true sets its spec apart from safeAreaInset's.
    constexpr double kBandOpacity = 0.92;
    Paint band(SystemColor::windowBackground);
    band.opacity = kBandOpacity;
    const Edges facing = edge == Edge::bottom ? Edges::top : Edges::bottom;
    View pocket =
        bar.frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment{alignment, VerticalAlignment::center}})
            .padding(facing, spacing)
            .background(band);
    return makeView(NodeKind::safeAreaInset, detail::SafeAreaSpec{edge, 0, alignment, true},
                    {*this, std::move(pocket)});
}

View View::contentMargins(Edges edges, double length) const {
    // Edges that are not named get -1 rather than 0, so a margin of 0 stays distinct from one
    // never set; for example, contentMargins(leading, 16) stores {-1, 16, -1, -1}.
    EdgeInsets insets{contains(edges, Edges::top) ? length : -1, contains(edges, Edges::leading) ? length : -1,
                      contains(edges, Edges::bottom) ? length : -1, contains(edges, Edges::trailing) ? length : -1};
    return withKey<detail::ContentMarginsKey>(*this, insets);
}
View View::environmentLayoutDirection(LayoutDirection direction) const {
    return withKey<LayoutDirectionKey>(*this, direction);
}

// Drawing.
View View::opacity(double value) const {
    // Multiplies instead of setting, so stacked calls compound: opacity(0.5).opacity(0.5) scales
    // the stored value by 0.25.
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().opacity *= value; });
}
View View::blendMode(BlendMode mode) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().blendMode = mode; });
}
View View::clipped() const { return clipShape(Shape::rectangle()); }
View View::clipShape(Shape shape) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().clipShape = std::move(shape); });
}
View View::contentShape(Shape shape) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().contentShape = std::move(shape); });
}
View View::hidden(bool isHidden) const {
    return modified(*this, [&](ViewDesc& d) {
        auto& attrs = d.attrs.edit();
        // Combined with a logical or, so hidden(false) never shows a view that an earlier call
        // hid.
        attrs.hidden = attrs.hidden || isHidden;
    });
}
View View::resizable() const {
    return modified(*this, [](ViewDesc& d) {
        // Only an image's spec has this flag. On any other view the result is an unchanged copy,
        // and renderingMode behaves the same way.
        if (auto* image = std::any_cast<detail::ImageSpec>(&d.spec)) image->resizable = true;
    });
}
View View::renderingMode(ImageRendering rendering) const {
    return modified(*this, [&](ViewDesc& d) {
        if (auto* image = std::any_cast<detail::ImageSpec>(&d.spec)) image->rendering = rendering;
    });
}

// Style.
View View::font(Font value) const { return withKey<detail::FontKey>(*this, value); }
View View::fontWeight(FontWeight weight) const { return withKey<detail::FontWeightKey>(*this, weight); }
View View::foregroundStyle(Paint paint) const { return withKey<detail::ForegroundKey>(*this, paint); }
View View::tint(Paint paint) const { return withKey<detail::TintKey>(*this, paint); }
View View::lineLimit(int lines) const { return withKey<detail::LineLimitKey>(*this, lines); }
View View::truncationMode(TruncationMode mode) const { return withKey<detail::TruncationKey>(*this, mode); }
View View::multilineTextAlignment(TextAlignment alignment) const {
    return withKey<detail::TextAlignmentKey>(*this, alignment);
}
// A built-in style carries no body; the overload below stores a custom body under
// ButtonStyleKind::custom.
View View::buttonStyle(ButtonStyleKind style) const { return withKey<detail::ButtonStyleKey>(*this, {style, nullptr}); }
View View::buttonStyle(ButtonStyleBody style) const {
    return withKey<detail::ButtonStyleKey>(*this, {ButtonStyleKind::custom, std::move(style)});
}
View View::buttonBorderShapeCapsule() const { return withKey<detail::CapsuleButtonKey>(*this, true); }
View View::buttonSizingFlexible() const { return withKey<detail::FlexibleButtonKey>(*this, true); }
View View::toggleStyle(ToggleStyleKind style) const { return withKey<detail::ToggleStyleKey>(*this, style); }
View View::pickerStyle(PickerStyleKind style) const { return withKey<detail::PickerStyleKey>(*this, style); }
View View::labelsHidden() const { return withKey<detail::LabelsHiddenKey>(*this, true); }
View View::disabled(bool isDisabled) const {
    return modified(*this, [&](ViewDesc& d) {
        auto& attrs = d.attrs.edit();
        // Combined with a logical or, as in hidden(), so disabled(false) cannot enable a view
        // disabled further out in the chain.
        attrs.disabled = attrs.disabled || isDisabled;
    });
}
View View::colorScheme(ColorScheme scheme) const { return withKey<ColorSchemeKey>(*this, scheme); }
View View::colorSchemeContrast(ColorSchemeContrast contrast) const {
    return withKey<ColorSchemeContrastKey>(*this, contrast);
}
View View::withEnvironmentValue(std::type_index key, std::any value,
                                bool (*equal)(const std::any&, const std::any&)) const {
    return withEnvironment(*this, key, std::move(value), equal);
}

// Identity and accessibility.
View View::id(ViewId identity) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().id = std::move(identity); });
}
View View::accessibilityLabel(std::string label) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().accessibilityLabel = std::move(label); });
}
View View::accessibilityIdentifier(std::string identifier) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().accessibilityIdentifier = std::move(identifier); });
}
View View::accessibilityHidden(bool isHidden) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().accessibilityHidden = isHidden; });
}
View View::accessibilityCombined() const {
    return modified(*this, [](ViewDesc& d) { d.attrs.edit().accessibilityCombined = true; });
}
View View::accessibilityAddTraits(AccessibilityTrait traits) const {
    return modified(*this, [&](ViewDesc& d) {
        auto& attrs = d.attrs.edit();
        // Traits accumulate as a union; no call removes a trait added before.
        attrs.traits = attrs.traits | traits;
    });
}
View View::help(std::string text) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().help = std::move(text); });
}

// Lifecycle.
View View::onAppear(std::function<void()> action) const {
    // Appended, so every action from repeated calls is kept, in call order, and onDisappear does
    // the same.
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().onAppear.push_back(std::move(action)); });
}
View View::onDisappear(std::function<void()> action) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().onDisappear.push_back(std::move(action)); });
}
View View::withChangeHandler(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                             std::function<void(const std::any&, const std::any&)> action, bool initial) const {
    return modified(*this, [&](ViewDesc& d) {
        // Each handler keeps the value it watches, its comparison, its action, and whether it also
        // runs at first appearance.
        d.attrs.edit().onChange.push_back({std::move(value), std::move(equal), std::move(action), initial});
    });
}
View View::task(std::function<runtime::Async<void>()> body) const {
    // Without a restart id. The overload below stores one with the body.
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().tasks.push_back({std::nullopt, std::move(body)}); });
}
View View::task(ViewId restartId, std::function<runtime::Async<void>()> body) const {
    return modified(*this, [&](ViewDesc& d) {
        d.attrs.edit().tasks.push_back({std::move(restartId), std::move(body)});
    });
}

// Input.
View View::onHover(std::function<void(bool)> action) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().onHover.push_back(std::move(action)); });
}
View View::onTapGesture(std::function<void()> action, int count) const {
    // Each tap handler keeps its count, so one view can hold single and double tap actions side by
    // side.
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().taps.emplace_back(count, std::move(action)); });
}
View View::gesture(DragGesture gesture) const {
    // A single drag gesture per node: a later call replaces an earlier one.
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().drag = std::move(gesture); });
}
View View::allowsHitTesting(bool enabled) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().hitTesting = enabled; });
}
View View::focusable(bool isFocusable) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().focusable = isFocusable; });
}
View View::focused(Binding<bool> isFocused) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().focusBinding = std::move(isFocused); });
}
View View::onCommand(std::string selector, std::function<void()> action) const {
    return modified(*this, [&](ViewDesc& d) {
        d.attrs.edit().commands.push_back({std::move(selector), std::move(action)});
    });
}
View View::onSubmit(std::function<void()> action) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().onSubmit.push_back(std::move(action)); });
}
View View::keyboardShortcut(KeyboardShortcut shortcut) const {
    return modified(*this, [&](ViewDesc& d) { d.attrs.edit().shortcut = std::move(shortcut); });
}
View View::contextMenu(std::function<View()> items, std::function<void()> primaryAction) const {
    // Each call sets both fields, so a later call with an empty items function removes an earlier
    // menu.
    return modified(*this, [&](ViewDesc& d) {
        auto& attrs = d.attrs.edit();
        // An empty function stands for none.
        attrs.contextMenu = items ? std::optional(std::move(items)) : std::nullopt;
        attrs.contextPrimaryAction = primaryAction ? std::optional(std::move(primaryAction)) : std::nullopt;
    });
}

// Presentation.
namespace {
// Presentations are appended to this node's list, so one view can carry, for example, both a sheet
// and an alert.
View present(const View& view, detail::PresentationSpec spec) {
    return modified(view, [&](ViewDesc& d) { d.attrs.edit().presentations.push_back(std::move(spec)); });
}
}  // namespace

View View::sheet(Binding<bool> isPresented, std::function<void()> onDismiss, std::function<View()> content) const {
    // Each presentation fills only the fields its kind uses and leaves the others at
    // PresentationSpec's defaults.
    detail::PresentationSpec spec;
    spec.kind = detail::PresentationKind::sheet;
    spec.isPresented = std::move(isPresented);
    spec.onDismiss = std::move(onDismiss);
    spec.content = std::move(content);
    return present(*this, std::move(spec));
}
View View::alert(Binding<bool> isPresented, AlertSpec alertSpec) const {
    detail::PresentationSpec spec;
    spec.kind = detail::PresentationKind::alert;
    spec.isPresented = std::move(isPresented);
    spec.alert = std::move(alertSpec);
    return present(*this, std::move(spec));
}
View View::confirmationDialog(Binding<bool> isPresented, AlertSpec alertSpec) const {
    detail::PresentationSpec spec;
    spec.kind = detail::PresentationKind::confirmationDialog;
    spec.isPresented = std::move(isPresented);
    spec.alert = std::move(alertSpec);
    return present(*this, std::move(spec));
}
View View::popover(Binding<bool> isPresented, std::function<View()> content, Edge arrowEdge, bool passesClicks) const {
    // passesClicks and arrowEdge are stored only for a popover; no other presentation sets them.
    detail::PresentationSpec spec;
    spec.kind = detail::PresentationKind::popover;
    spec.isPresented = std::move(isPresented);
    spec.content = std::move(content);
    spec.arrowEdge = arrowEdge;
    spec.passesClicks = passesClicks;
    return present(*this, std::move(spec));
}
View View::fileImporter(Binding<bool> isPresented, std::vector<std::string> allowedTypes,
                        std::function<void(const FileResult&)> completion) const {
    detail::PresentationSpec spec;
    spec.kind = detail::PresentationKind::fileImporter;
    spec.isPresented = std::move(isPresented);
    spec.allowedTypes = std::move(allowedTypes);
    spec.completion = std::move(completion);
    return present(*this, std::move(spec));
}
View View::fileExporter(Binding<bool> isPresented, std::shared_ptr<const FileDocument> document,
                        std::string contentType, std::string defaultFilename,
                        std::function<void(const FileResult&)> completion) const {
    detail::PresentationSpec spec;
    spec.kind = detail::PresentationKind::fileExporter;
    spec.isPresented = std::move(isPresented);
    spec.document = std::move(document);
    spec.contentType = std::move(contentType);
    spec.defaultFilename = std::move(defaultFilename);
    spec.completion = std::move(completion);
    return present(*this, std::move(spec));
}
View View::toolbar(ToolbarPlacement placement, View item) const {
    // Chained toolbar calls build one toolbar node. The first call wraps the view as child 0, and
    // each later one appends its placement and item together, so placements[i] goes with
    // children[i + 1]. A toolbar node that has an id is wrapped in a new bar instead of extended.
    const auto& d = detail::descOf(*this);
    if (d.kind == NodeKind::toolbar && !d.attrs->id) {
        // Further items join the same bar.
        return modified(*this, [&](ViewDesc& bar) {
            std::any_cast<detail::ToolbarSpec&>(bar.spec).placements.push_back(placement);
            bar.children.push_back(std::move(item));
        });
    }
    return makeView(NodeKind::toolbar, detail::ToolbarSpec{{placement}}, {*this, std::move(item)});
}

// Preferences.
View View::withPreference(std::type_index key, std::any value, std::function<void(std::any&, const std::any&)> reduce,
                          std::any) const {
    // The final argument is ignored. Each key's value and reducer are appended in call order.
    return modified(*this, [&](ViewDesc& d) {
        d.attrs.edit().preferences.push_back({key, std::move(value), std::move(reduce)});
    });
}
View View::withPreferenceHandler(std::type_index key, std::function<void(const std::any&)> action,
                                 std::function<bool(const std::any&, const std::any&)> equal,
                                 std::any defaultValue) const {
    // The handler is stored with its comparison and a default value for when no view under it
    // gives one.
    return modified(*this, [&](ViewDesc& d) {
        d.attrs.edit().preferenceHandlers.push_back(
            {key, std::move(action), std::move(equal), std::move(defaultValue)});
    });
}

}  // namespace zentra
