/*
 * Builds the descriptions of the built-in views. Each factory packs its arguments into a spec for
 * its node kind and passes that, with any child views, to makeView. The overloads that take
 * strings wrap them in Text or SystemImage and forward to the general overload. Structural facts,
 * such as whether a header or footer is present, become flags in the spec so that later stages can
 * find children by position. MarkdownText parses bold runs, and closureView wraps a plain closure
 * as a custom view.
 */
#include "platform/zentra/core/Containers.h"
#include "platform/zentra/core/Controls.h"
#include "platform/zentra/core/Scrolling.h"
#include "platform/zentra/core/Shapes.h"
#include "platform/zentra/core/Stacks.h"
#include "platform/zentra/core/Text.h"
#include "platform/zentra/core/ViewDesc.h"

// The factory functions of the built-in views: each records its inputs in a description;
// evaluation and layout give them meaning.
namespace zentra {

using detail::makeView;

namespace {

// Replaces only '&', '<' and '>' with entities, so "a<b" becomes "a&lt;b". Every other byte is
// copied unchanged, including the bytes of multi-byte UTF-8 characters.
std::string escapeMarkup(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

// Stacks and structure.
View VStack(std::vector<View> children) {
    // Centred, and with std::nullopt the spec records no explicit spacing.
    return VStack(HorizontalAlignment::center, std::nullopt, std::move(children));
}
// Only the horizontal alignment is set; the spec's other alignment fields keep their defaults.
View VStack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<View> children) {
    detail::StackSpec spec;
    spec.horizontal = alignment;
    spec.spacing = spacing;
    return makeView(NodeKind::vstack, spec, std::move(children));
}
View HStack(std::vector<View> children) { return HStack(VerticalAlignment::center, std::nullopt, std::move(children)); }
View HStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<View> children) {
    detail::StackSpec spec;
    spec.vertical = alignment;
    spec.spacing = spacing;
    return makeView(NodeKind::hstack, spec, std::move(children));
}
View ZStack(std::vector<View> children) { return ZStack(Alignment::center(), std::move(children)); }
View ZStack(Alignment alignment, std::vector<View> children) {
    detail::StackSpec spec;
    spec.alignment = alignment;
    return makeView(NodeKind::zstack, spec, std::move(children));
}
View LazyVGrid(int columns, double minimumWidth, std::optional<double> spacing, std::vector<View> children) {
    // The column count is clamped to at least one, so 0 or -3 both become 1.
    return makeView(NodeKind::grid, detail::GridSpec{std::max(columns, 1), minimumWidth, spacing}, std::move(children));
}
View GroupBox(View content) { return makeView(NodeKind::groupBox, {}, {std::move(content)}); }
View Spacer(std::optional<double> minLength) { return makeView(NodeKind::spacer, detail::SpacerSpec{minLength}); }
View Divider() { return makeView(NodeKind::divider, {}); }
// Form and Section treat a footer or header whose description has kind empty as absent.
View EmptyView() { return View(); }
// Group has kind empty like EmptyView, but isGroup marks it. Form therefore counts a Group footer
// as present. Section checks only the kind, so a Group passed as a Section header or footer is
// dropped.
View Group(std::vector<View> children) {
    return detail::modified(makeView(NodeKind::empty, {}, std::move(children)),
                            [](detail::ViewDesc& d) { d.isGroup = true; });
}

// Text and images.
View Text(std::string text) {
    TextContent content;
    content.text = std::move(text);
    return makeView(NodeKind::text, detail::TextSpec{std::move(content)});
}

// The arguments are substituted into the format now, by formattedText; the spec keeps only the
// result.
View Text(std::string_view format, std::vector<TextArgument> arguments) {
    return makeView(NodeKind::text, detail::TextSpec{formattedText(format, arguments)});
}

// Recognises only "**" toggles. The plain text and the escaped markup are built side by side. For
// example, "a **b<**" gives the text "a b<" and the markup "a <b>b&lt;</b>".
View MarkdownText(const std::string& source) {
    TextContent content;
    bool bold = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Near the end, compare checks fewer than two characters, so a single trailing '*' is kept
        // as a literal character.
        if (source.compare(i, 2, "**") == 0) {
            content.markup += bold ? "</b>" : "<b>";
            bold = !bold;
            // Skips the second asterisk of the pair.
            ++i;
            continue;
        }
        content.text += source[i];
        // Escaping one byte at a time is enough, because escapeMarkup only rewrites ASCII bytes.
        content.markup += escapeMarkup(std::string_view(&source[i], 1));
    }
    // Closes a bold run that was left open, so the markup stays balanced.
    if (bold) content.markup += "</b>";
    return makeView(NodeKind::text, detail::TextSpec{std::move(content)});
}

View Image(std::string assetName) {
    return makeView(NodeKind::image, detail::ImageSpec{NamedImage{std::move(assetName)}});
}
View SystemImage(std::string symbolName) {
    return makeView(NodeKind::image, detail::ImageSpec{SymbolImage{std::move(symbolName)}});
}
View Image(std::shared_ptr<const Bitmap> bitmap) {
    return makeView(NodeKind::image, detail::ImageSpec{std::move(bitmap)});
}

View Label(std::string title, std::string systemImage) {
    return Label(Text(std::move(title)), SystemImage(std::move(systemImage)));
}
// The children go in a fixed order: icon at index 0, then title.
View Label(View title, View icon) { return makeView(NodeKind::label, {}, {std::move(icon), std::move(title)}); }
View LabelGroup(std::string title, std::string description) {
    // Title and description are stacked leading-aligned with 2 points of spacing; the description
    // is subheadline and secondary.
    return VStack(HorizontalAlignment::leading, 2,
                  {Text(std::move(title)),
                   Text(std::move(description)).font(Font::subheadline).foregroundStyle(HierarchicalLevel::secondary)});
}

// Shapes and drawing.
View Fill(Shape shape, Paint paint) {
    // Fill puts its paint in the second slot and leaves the stroke paint and style empty. Stroke
    // uses the third and fourth slots instead, and StrokeBorder differs from Stroke only in
    // setting the last flag to true.
    return makeView(NodeKind::shape, detail::ShapeSpec{std::move(shape), std::move(paint), {}, {}, false});
}
View Stroke(Shape shape, Paint paint, StrokeStyle style) {
    return makeView(NodeKind::shape,
                    detail::ShapeSpec{std::move(shape), {}, std::move(paint), std::move(style), false});
}
View StrokeBorder(Shape shape, Paint paint, StrokeStyle style) {
    return makeView(NodeKind::shape, detail::ShapeSpec{std::move(shape), {}, std::move(paint), std::move(style), true});
}
// A filled rectangle, which layout sizes like any other shape.
View ColorView(Paint paint) { return Fill(Shape::rectangle(), std::move(paint)); }
View Canvas(std::function<void(GraphicsContext&, Size)> renderer) {
    return makeView(NodeKind::canvas, detail::CanvasSpec{std::move(renderer)});
}

// Controls.
View Button(std::string title, std::function<void()> action, ButtonRole role) {
    return Button(Text(std::move(title)), std::move(action), role);
}
View Button(View label, std::function<void()> action, ButtonRole role) {
    return makeView(NodeKind::button, detail::ButtonSpec{std::move(action), role}, {std::move(label)});
}
View Toggle(std::string title, Binding<bool> isOn) { return Toggle(Text(std::move(title)), std::move(isOn)); }
View Toggle(View label, Binding<bool> isOn) {
    return makeView(NodeKind::toggle, detail::ToggleSpec{std::move(isOn)}, {std::move(label)});
}
View ErasedPicker::Entry::shownLabel() const {
    // Chooses the label in order of preference: an explicit non-empty label, then the makeLabel
    // closure, then a Text of the entry's title.
    if (detail::descOf(label).kind != NodeKind::empty) return label;
    if (makeLabel) return makeLabel();
    return Text(info.title);
}
View Picker(View label, ErasedPicker picker) {
    // The picker is moved into a shared pointer to const, so copies of the description share one
    // picker.
    return makeView(NodeKind::picker, detail::PickerSpec{std::make_shared<const ErasedPicker>(std::move(picker))},
                    {std::move(label)});
}
View Slider(Binding<double> value, double minimum, double maximum, SliderOptions options) {
    // There are always three children, in the order label, minimum label, maximum label, even when
    // some of them are empty views. They are copied out of options before options is moved into
    // the spec.
    std::vector<View> children{options.label, options.minimumValueLabel, options.maximumValueLabel};
    return makeView(NodeKind::slider, detail::SliderSpec{std::move(value), minimum, maximum, std::move(options)},
                    std::move(children));
}
View Menu(View label, std::function<View()> content) {
    // A menu with a view label stores an empty title. The string overload below stores the title
    // and also shows it as a Text child.
    return makeView(NodeKind::menu, detail::MenuSpec{std::move(content), ""}, {std::move(label)});
}
View Menu(std::string title, std::function<View()> content) {
    return makeView(NodeKind::menu, detail::MenuSpec{std::move(content), title}, {Text(title)});
}
View TextField(std::string placeholder, Binding<std::string> text, std::optional<TextFormatter> formatter,
               TextFieldAxis axis) {
    return makeView(NodeKind::textField,
                    detail::TextFieldSpec{std::move(placeholder), std::move(text), std::move(formatter), axis});
}
View DatePicker(std::string title, Binding<TimeOfDay> time) {
    // The label is built before title is moved into the spec; reversing the two would read a
    // moved-from string.
    View label = Text(title);
    return makeView(NodeKind::datePicker, detail::DatePickerSpec{std::move(title), std::move(time)},
                    {std::move(label)});
}
View Link(std::string title, std::string url) {
    return makeView(NodeKind::link, detail::LinkSpec{std::move(url), false}, {Text(std::move(title))});
}
View HelpLink(std::string anchor) {
    // There are no children, and the URL is derived from the anchor: the anchor "x" gives
    // "help:anchor=x". The true flag is what separates this from Link, and the accessibility label
    // "Help" stands in for the missing visible title.
    return makeView(NodeKind::link, detail::LinkSpec{"help:anchor=" + anchor, true}, {}).accessibilityLabel("Help");
}
View ProgressView(std::optional<double> fraction) {
    return makeView(NodeKind::progress, detail::ProgressSpec{fraction});
}

// Containers.
View Form(std::vector<View> content, View footer) {
    // The footer, when present, is appended after the rows, and hasFooter tells consumers that the
    // last child is the footer.
    const bool hasFooter = detail::descOf(footer).kind != NodeKind::empty || detail::descOf(footer).isGroup;
    if (hasFooter) content.push_back(std::move(footer));
    return makeView(NodeKind::form, detail::FormSpec{hasFooter}, std::move(content));
}
// The children are laid out as header, rows, footer. For example, a header, three rows and no
// footer give four children with the header at index 0; the two flags are how a consumer tells the
// first and last children apart from rows.
View Section(std::vector<View> content, View header, View footer) {
    detail::SectionSpec spec;
    spec.hasHeader = detail::descOf(header).kind != NodeKind::empty;
    spec.hasFooter = detail::descOf(footer).kind != NodeKind::empty;
    std::vector<View> children;
    if (spec.hasHeader) children.push_back(std::move(header));
    for (auto& row : content) children.push_back(std::move(row));
    if (spec.hasFooter) children.push_back(std::move(footer));
    return makeView(NodeKind::section, spec, std::move(children));
}
View Section(std::string header, std::vector<View> content) {
    return Section(std::move(content), Text(std::move(header)));
}
View LabeledContent(std::string label, View content) {
    return LabeledContent(Text(std::move(label)), std::move(content));
}
View LabeledContent(View label, View content) {
    return makeView(NodeKind::labeledContent, {}, {std::move(label), std::move(content)});
}
View List(std::vector<View> rows, std::optional<Binding<std::optional<ViewId>>> selection) {
    return makeView(NodeKind::list, detail::ListSpec{std::move(selection)}, std::move(rows));
}
View Table(ErasedTable table) {
    // The spec copies the titles, widths and row ids, and moves the selection. Each row's cells
    // are moved out of table.cells, and rowIds is indexed in step with cells.
    detail::TableSpec spec{table.titles, table.widths, table.rowIds, std::move(table.selection)};
    std::vector<View> rows;
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        auto row = makeView(NodeKind::tableRow, {}, std::move(table.cells[r]));
        // A row without an id (a section's header row) cannot be selected.
        rows.push_back(table.rowIds[r].isEmpty() ? row : row.id(table.rowIds[r]));
    }
    return makeView(NodeKind::table, std::move(spec), std::move(rows));
}

// Scrolling and geometry.
View ScrollView(View content, ScrollAxes axes, bool showsIndicators) {
    // The third flag is false here; OverflowScrollView sets it true, with vertical-only axes and
    // indicators shown.
    return makeView(NodeKind::scrollView, detail::ScrollSpec{axes, showsIndicators, false}, {std::move(content)});
}
View OverflowScrollView(View content) {
    return makeView(NodeKind::scrollView, detail::ScrollSpec{ScrollAxes::verticalOnly(), true, true},
                    {std::move(content)});
}
View ScrollViewReader(std::function<View(ScrollViewProxy)> content) {
    return makeView(NodeKind::scrollReader, detail::ScrollReaderSpec{std::move(content)});
}
View GeometryReader(std::function<View(const GeometryProxy&)> content) {
    return makeView(NodeKind::geometryReader, detail::GeometryReaderSpec{std::move(content)});
}

namespace detail {
// Holder adapts a ClosureView to AnyCustomView. Its equals always answers false, so a closure view
// never compares equal to another and is never treated as unchanged. It reports ClosureView as its
// type and exposes the stored closure through address and size.
View closureView(std::string name, std::function<View()> make) {
    struct Holder final : AnyCustomView {
        ClosureView closure;
        View body() const override { return closure.make(); }
        bool equals(const AnyCustomView&) const override { return false; }
        std::type_index type() const override { return typeid(ClosureView); }
        const void* address() const override { return &closure; }
        std::size_t size() const override { return sizeof(closure); }
    };
    auto holder = std::make_shared<Holder>();
    holder->closure = ClosureView{std::move(make), std::move(name)};
    // The description is built mutable, then handed over as a pointer to const.
    auto desc = std::make_shared<ViewDesc>();
    desc->kind = NodeKind::custom;
    desc->custom = std::move(holder);
    return View(std::shared_ptr<const ViewDesc>(std::move(desc)));
}
}  // namespace detail

}  // namespace zentra
