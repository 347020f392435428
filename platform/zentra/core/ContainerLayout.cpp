#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/LayoutEngine.h"
#include "platform/zentra/core/TextLayout.h"

#include <algorithm>

// Forms, sections, lists, tables, labeled rows, group boxes, grids and labels. Each kind has
// one layout: for a proposed size, the size the container answers and where each child
// goes. measure answers that size; place puts the children where that same layout says.
namespace zentra {

using layout::finite;
using namespace metrics;

namespace {

// Custom views and groups inside forms and sections are transparent: their sections and
// rows count as the container's own.
bool isTransparent(const Node& node) {
    return node.kind == NodeKind::custom || (node.kind == NodeKind::empty && !node.children.empty());
}

void collect(Node& node, std::vector<Node*>& out, std::vector<Node*>& transparent) {
    for (auto& child : node.children) {
        if (isTransparent(*child)) {
            transparent.push_back(child.get());
            collect(*child, out, transparent);
        } else if (!layout::isEmpty(*child)) {
            out.push_back(child.get());
        }
    }
}

// A transparent node's frame is the box around what it holds.
void frameTransparent(const std::vector<Node*>& transparent, std::optional<Rect> clip) {
    for (auto it = transparent.rbegin(); it != transparent.rend(); ++it) {
        Node& node = **it;
        bool any = false;
        Rect box;
        for (auto& child : node.children) {
            if (child->frame.width <= 0 && child->frame.height <= 0) continue;
            if (!any)
                box = child->frame;
            else {
                const double minX = std::min(box.minX(), child->frame.minX()),
                             minY = std::min(box.minY(), child->frame.minY());
                const double maxX = std::max(box.maxX(), child->frame.maxX()),
                             maxY = std::max(box.maxY(), child->frame.maxY());
                box = {minX, minY, maxX - minX, maxY - minY};
            }
            any = true;
        }
        node.frame = node.controlFrame = box;
        node.clip = clip;
    }
}

EdgeInsets formMargins(const Node& node) {
    EdgeInsets margins{kFormMargin, kFormMargin, kFormMargin, kFormMargin};
    if (auto set = node.behaviors->environment.get<detail::ContentMarginsKey>()) {
        if (set->top >= 0) margins.top = set->top;
        if (set->leading >= 0) margins.leading = set->leading;
        if (set->bottom >= 0) margins.bottom = set->bottom;
        if (set->trailing >= 0) margins.trailing = set->trailing;
    }
    return margins;
}

struct SectionParts {
    Node* header = nullptr;
    Node* footer = nullptr;
    std::vector<Node*> rows;
    std::vector<Node*> transparent;
};

SectionParts partsOf(Node& section) {
    SectionParts parts;
    const auto* content = section.as<SectionContent>();
    std::size_t first = 0, last = section.children.size();
    if (content && content->hasHeader && !section.children.empty()) parts.header = section.children[first++].get();
    if (content && content->hasFooter && last > first) parts.footer = section.children[--last].get();
    for (std::size_t i = first; i < last; ++i) {
        Node* child = section.children[i].get();
        if (isTransparent(*child)) {
            parts.transparent.push_back(child);
            collect(*child, parts.rows, parts.transparent);
        } else if (!layout::isEmpty(*child)) {
            parts.rows.push_back(child);
        }
    }
    return parts;
}

// A menu's sections are groups of its rows, which span the menu as every row does.
double rowPaddingV(const Node& section) {
    if (section.style->inMenu) return 0;
    return section.style->inForm ? kRowVerticalPadding : kListRowVerticalPadding;
}
double rowPaddingH(const Node& section) {
    if (section.style->inMenu) return 0;
    return section.style->inForm ? kRowHorizontalPadding : kListRowHorizontalPadding;
}
// A group's header in a menu stands over the rows' titles, past the check column.
double headerInset(const Node& section) { return section.style->inMenu ? kMenuCheckColumn : 0; }

// Where one child goes, in window points.
struct Slot {
    enum class How {
        exact,      // placed at `rect`
        aligned,    // measured for `proposal`, then aligned inside `rect`
        frameOnly,  // only the child's frame and clip are set; its children have slots of their own
    };
    Node* node = nullptr;
    Rect rect;
    How how = How::exact;
    Alignment alignment;
    ProposedSize proposal;
    bool keepsWidth = false;  // the frame keeps the slot's width whatever width the child took
    EdgeInsets band;          // a list row's frame reaches this far past its content (its band)

    static Slot at(Node* node, Rect rect) {
        Slot slot;
        slot.node = node;
        slot.rect = rect;
        return slot;
    }
    static Slot aligned(Node* node, Rect rect, Alignment alignment, ProposedSize proposal) {
        Slot slot = at(node, rect);
        slot.how = How::aligned;
        slot.alignment = alignment;
        slot.proposal = proposal;
        return slot;
    }
    static Slot frameOnly(Node* node, Rect rect) {
        Slot slot = at(node, rect);
        slot.how = How::frameOnly;
        return slot;
    }
};

// One container's layout for one proposal.
struct ContainerArrangement {
    Size size;                // what measure answers
    std::vector<Slot> slots;  // in placing order
    // Content that scrolls vertically under a viewport: the slots move up by the scroll
    // offset and are clipped to the viewport.
    struct Scroll {
        Rect viewport;
        double contentHeight = 0;
        bool reportsContent = false;  // the node's ScrollContent carries the offset and content size
    };
    std::optional<Scroll> scroll;
    std::vector<Node*> transparent;                   // framed round their content once placed
    std::optional<Rect> sectionBox;                   // the box behind a section's rows
    std::optional<std::vector<double>> columnWidths;  // a table's
};

// The rectangle a container lays its children out in: the proposal where it is given (the
// frame, when placing), else the container's own size.
Rect boxFor(ProposedSize p, Size size, Point origin) {
    return {origin.x, origin.y, finite(p.width).value_or(size.width), finite(p.height).value_or(size.height)};
}

using Arrange = ContainerArrangement (*)(LayoutEngine& engine, Node& node, ProposedSize p, Point origin);

// Forms and lists: their items (sections, rows) stacked under margins, scrolling vertically.
// A form puts space between its sections; a list's rows take the whole width.
ContainerArrangement arrangeFormOrList(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    ContainerArrangement result;
    const bool form = node.kind == NodeKind::form;
    const EdgeInsets margins = form ? formMargins(node) : EdgeInsets{};
    std::vector<Node*> items;
    collect(node, items, result.transparent);
    const std::optional<double> inner =
        finite(p.width) ? std::optional(std::max(*p.width - margins.leading - margins.trailing, 0.0)) : std::nullopt;
    std::vector<Size> sizes;
    double height = margins.top + margins.bottom, width = 0;
    bool first = true;
    const double rowInsetH = form ? 0 : 2 * kListRowHorizontalPadding,
                 rowInsetV = form ? 0 : 2 * kListRowVerticalPadding;
    const std::optional<double> rowWidth = inner ? std::optional(std::max(*inner - rowInsetH, 0.0)) : std::nullopt;
    for (Node* item : items) {
        sizes.push_back(engine.measure(*item, {rowWidth, std::nullopt}));
        const Size s = sizes.back();
        if (s.height <= 0) continue;
        height += s.height + rowInsetV + (first ? 0 : (form ? kSectionSpacing : 0));
        width = std::max(width, s.width + rowInsetH);
        first = false;
    }
    result.size = {finite(p.width).value_or(width + margins.leading + margins.trailing),
                   finite(p.height).value_or(height)};

    const Rect box = boxFor(p, result.size, origin);
    const double itemWidth = inner.value_or(std::max(box.width - margins.leading - margins.trailing, 0.0));
    double y = box.y + margins.top;
    first = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (sizes[i].height <= 0) {
            result.slots.push_back(Slot::at(items[i], {box.x + margins.leading, y, itemWidth, 0}));
            continue;
        }
        if (!first && form) y += kSectionSpacing;
        // List rows take the whole width so that the selection reads as a band, with their
        // content inset in it.
        const double padH = form ? 0 : kListRowHorizontalPadding, padV = form ? 0 : kListRowVerticalPadding;
        Slot slot = Slot::at(
            items[i], {box.x + margins.leading + padH, y + padV, std::max(itemWidth - 2 * padH, 0.0), sizes[i].height});
        slot.keepsWidth = !form;
        slot.band = {padV, padH, padV, padH};
        result.slots.push_back(slot);
        y += sizes[i].height + 2 * padV;
        first = false;
    }
    result.scroll = ContainerArrangement::Scroll{box, height, true};
    return result;
}

// A section: its header, its rows inside a box (padded), its footer; custom views and groups
// among the rows count as rows of their own.
ContainerArrangement arrangeSection(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    ContainerArrangement result;
    SectionParts parts = partsOf(node);
    result.transparent = parts.transparent;
    const double padH = rowPaddingH(node), padV = rowPaddingV(node);
    const std::optional<double> w = finite(p.width);
    std::optional<double> rowWidth = w;
    if (rowWidth) rowWidth = std::max(*rowWidth - 2 * padH, 0.0);
    Size header, footer;
    std::vector<Size> rows;
    double height = 0, width = 0;
    const double inset = headerInset(node);
    if (parts.header) {
        header =
            engine.measure(*parts.header, {w ? std::optional<double>(std::max(*w - inset, 0.0)) : w, std::nullopt});
        height += header.height + kSectionHeaderGap;
        width = std::max(width, header.width + (node.style->inMenu ? inset + kMenuTrailingPadding : 0));
    }
    for (Node* row : parts.rows) {
        rows.push_back(engine.measure(*row, {rowWidth, std::nullopt}));
        height += rows.back().height + 2 * padV;
        width = std::max(width, rows.back().width + 2 * padH);
    }
    if (parts.footer) {
        footer = engine.measure(*parts.footer, {w, std::nullopt});
        height += footer.height + kSectionHeaderGap;
        width = std::max(width, footer.width);
    }
    const bool nothing = parts.rows.empty() && !parts.header && !parts.footer;
    result.size = nothing ? Size{} : Size{w.value_or(width), height};

    const Rect box = boxFor(p, result.size, origin);
    double y = box.y;
    if (parts.header) {
        result.slots.push_back(Slot::at(parts.header, {box.x + inset, y, header.width, header.height}));
        y += header.height + kSectionHeaderGap;
    }
    const double boxTop = y;
    for (std::size_t i = 0; i < parts.rows.size(); ++i) {
        Node* row = parts.rows[i];
        const Size s = rows[i];
        // A form's row is offered the row's width; one that takes less stands at the leading
        // edge, where the labels of the rows beside it begin.
        result.slots.push_back(Slot::at(row, {box.x + padH, y + padV, s.width, s.height}));
        y += s.height + 2 * padV;
    }
    result.sectionBox = Rect{box.x, boxTop, box.width, y - boxTop};
    if (parts.footer) {
        y += kSectionHeaderGap;
        result.slots.push_back(Slot::at(parts.footer, {box.x, y, footer.width, footer.height}));
    }
    for (auto& child : node.children) {
        if (layout::isEmpty(*child)) result.slots.push_back(Slot::at(child.get(), {box.x, boxTop, 0, 0}));
    }
    return result;
}

// A table: a header row of column titles over rows of cells, the rows scrolling under the
// header. A column is as wide as its set width (never narrower than its title), else its
// title, and the columns without a set width share what is left of the table's width.
ContainerArrangement arrangeTable(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    ContainerArrangement result;
    const auto* table = node.as<TableContent>();
    const auto* spec = node.behaviors->spec<detail::TableSpec>();
    const std::size_t columns = table->columnTitles.size();
    auto isSet = [&](std::size_t c) { return c < spec->widths.size() && spec->widths[c].has_value(); };
    std::vector<double> widths(columns, 0);
    double fixed = 0;
    std::size_t flexible = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        TextContent text;
        text.text = table->columnTitles[c];
        const double title = std::ceil(measureText(text, node.style->font, -1).size.width) + 2 * kTableCellPadding;
        // A set width never cuts the column's title.
        widths[c] = isSet(c) ? std::max(*spec->widths[c], title) : title;
        if (!isSet(c)) ++flexible;
        fixed += widths[c];
    }
    const double rowsHeight = double(node.children.size()) * kTableRowHeight;
    result.size = {finite(p.width).value_or(fixed), finite(p.height).value_or(kTableHeaderHeight + rowsHeight)};

    const Rect box = boxFor(p, result.size, origin);
    if (flexible > 0 && fixed < box.width) {
        const double extra = (box.width - fixed) / double(flexible);
        for (std::size_t c = 0; c < columns; ++c) {
            if (!isSet(c)) widths[c] += extra;
        }
    }
    const Rect body{box.x, box.y + kTableHeaderHeight, box.width, std::max(box.height - kTableHeaderHeight, 0.0)};
    result.scroll = ContainerArrangement::Scroll{body, rowsHeight, false};
    double y = body.y;
    for (auto& row : node.children) {
        result.slots.push_back(Slot::frameOnly(row.get(), {box.x, y, box.width, kTableRowHeight}));
        double x = box.x;
        for (std::size_t c = 0; c < row->children.size(); ++c) {
            const double w = c < widths.size() ? widths[c] : 0;
            const Rect cell{x + kTableCellPadding, y, std::max(w - 2 * kTableCellPadding, 0.0), kTableRowHeight};
            Node& content = *row->children[c];
            const Size s = engine.measure(content, {cell.width, kTableRowHeight});
            result.slots.push_back(Slot::at(
                &content, {cell.x, cell.y + (cell.height - s.height) / 2, std::min(s.width, cell.width), s.height}));
            x += w;
        }
        y += kTableRowHeight;
    }
    result.columnWidths = std::move(widths);
    return result;
}

// A label and its content side by side, both at their ideal sizes and centred vertically.
// In a form the row takes the width offered and the content stands at its trailing edge.
// Content too wide to stand beside its label goes under it, wrapped from the leading edge.
ContainerArrangement arrangeLabeledContent(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    ContainerArrangement result;
    if (node.children.size() < 2) return result;
    const Size label = engine.measure(*node.children[0], {});
    const Size content = engine.measure(*node.children[1], {});
    const double gap = node.style->inForm ? kFormRowGap : kLabelGap;
    const double ideal = label.width + gap + content.width;
    if (const auto offered = finite(p.width); offered && ideal > *offered) {
        const Size under = engine.measure(*node.children[1], {*offered, std::nullopt});
        result.size = {*offered, label.height + kSectionHeaderGap + under.height};
        const Rect box = boxFor(p, result.size, origin);
        result.slots.push_back(Slot::at(node.children[0].get(), {box.x, box.y, label.width, label.height}));
        result.slots.push_back(Slot::at(node.children[1].get(),
                                        {box.x, box.y + label.height + kSectionHeaderGap, under.width, under.height}));
        return result;
    }
    const double width = node.style->inForm ? finite(p.width).value_or(ideal) : ideal;
    result.size = {width, std::max(label.height, content.height)};

    const Rect box = boxFor(p, result.size, origin);
    result.slots.push_back(
        Slot::at(node.children[0].get(), {box.x, box.y + (box.height - label.height) / 2, label.width, label.height}));
    const double x = node.style->inForm ? box.maxX() - content.width : box.x + label.width + kLabelGap;
    result.slots.push_back(Slot::at(node.children[1].get(),
                                    {x, box.y + (box.height - content.height) / 2, content.width, content.height}));
    return result;
}

// A group box: its content inset on every side, at the top leading corner.
ContainerArrangement arrangeGroupBox(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    ContainerArrangement result;
    std::optional<double> inner = p.width;
    if (inner) inner = std::max(*inner - 2 * kRowHorizontalPadding, 0.0);
    const Size s = node.children.empty() ? Size{} : engine.measure(*node.children[0], {inner, std::nullopt});
    result.size = {s.width + 2 * kRowHorizontalPadding,
                   finite(p.height).value_or(s.height + 2 * kRowHorizontalPadding)};
    if (node.children.empty()) return result;

    const Rect box = boxFor(p, result.size, origin);
    const Rect content{box.x + kRowHorizontalPadding, box.y + kRowHorizontalPadding,
                       std::max(box.width - 2 * kRowHorizontalPadding, 0.0),
                       std::max(box.height - 2 * kRowHorizontalPadding, 0.0)};
    result.slots.push_back(
        Slot::aligned(node.children[0].get(), content, Alignment::topLeading(), ProposedSize::of(content.size())));
    return result;
}

// A grid: equal columns at least the minimum width, rows as tall as their tallest cell,
// each cell centred in its place.
ContainerArrangement arrangeGrid(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    ContainerArrangement result;
    const auto* spec = node.behaviors->spec<detail::GridSpec>();
    const double spacing = spec->spacing.value_or(8);
    const double width = finite(p.width).value_or(spec->columns * spec->minimumWidth + (spec->columns - 1) * spacing);
    const double column = std::max((width - (spec->columns - 1) * spacing) / spec->columns, spec->minimumWidth);
    std::vector<double> rowHeights;
    double height = 0;
    for (std::size_t row = 0; row * spec->columns < node.children.size(); ++row) {
        const std::size_t start = row * spec->columns;
        const std::size_t end = std::min(start + spec->columns, node.children.size());
        double rowHeight = 0;
        for (std::size_t i = start; i < end; ++i)
            rowHeight = std::max(rowHeight, engine.measure(*node.children[i], {column, std::nullopt}).height);
        height += rowHeight + (row > 0 ? spacing : 0);
        rowHeights.push_back(rowHeight);
    }
    result.size = {width, height};

    const Rect box = boxFor(p, result.size, origin);
    double y = box.y;
    for (std::size_t row = 0; row < rowHeights.size(); ++row) {
        const std::size_t start = row * spec->columns;
        const std::size_t end = std::min(start + spec->columns, node.children.size());
        for (std::size_t i = start; i < end; ++i) {
            const Rect cell{box.x + double(i - start) * (column + spacing), y, column, rowHeights[row]};
            result.slots.push_back(
                Slot::aligned(node.children[i].get(), cell, Alignment::center(), {column, std::nullopt}));
        }
        y += rowHeights[row] + spacing;
    }
    return result;
}

// A label: its icon, a gap when there is an icon, then its title in the width left; both
// centred vertically.
ContainerArrangement arrangeLabel(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    ContainerArrangement result;
    if (node.children.size() < 2) return result;
    const Size icon = engine.measure(*node.children[0], {});
    const double gap = icon.width > 0 ? kIconGap : 0;
    const double titleX = origin.x + icon.width + gap;
    // The title's width is what the proposal leaves after the icon and gap.
    std::optional<double> rest = p.width;
    if (finite(p.width)) rest = std::max(origin.x + *p.width - titleX, 0.0);
    const Size title = engine.measure(*node.children[1], {rest, std::nullopt});
    result.size = {icon.width + gap + title.width, std::max(icon.height, title.height)};

    const Rect box = boxFor(p, result.size, origin);
    result.slots.push_back(
        Slot::at(node.children[0].get(), {box.x, box.y + (box.height - icon.height) / 2, icon.width, icon.height}));
    result.slots.push_back(
        Slot::at(node.children[1].get(), {titleX, box.y + (box.height - title.height) / 2, title.width, title.height}));
    return result;
}

// Anything else, in practice a table row standing alone (only in dumps): its cells side by
// side at their ideal sizes.
ContainerArrangement arrangeInRow(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    ContainerArrangement result;
    std::vector<Size> sizes;
    for (auto& child : node.children) {
        sizes.push_back(engine.measure(*child, {}));
        result.size.width += sizes.back().width;
        result.size.height = std::max(result.size.height, sizes.back().height);
    }
    const Rect box = boxFor(p, result.size, origin);
    double x = box.x;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        result.slots.push_back(Slot::at(node.children[i].get(), {x, box.y, sizes[i].width, sizes[i].height}));
        x += sizes[i].width;
    }
    return result;
}

struct KindLayout {
    NodeKind kind;
    Arrange arrange;
};

const KindLayout kKindLayouts[] = {
    {NodeKind::form, arrangeFormOrList},
    {NodeKind::list, arrangeFormOrList},
    {NodeKind::section, arrangeSection},
    {NodeKind::table, arrangeTable},
    {NodeKind::labeledContent, arrangeLabeledContent},
    {NodeKind::groupBox, arrangeGroupBox},
    {NodeKind::grid, arrangeGrid},
    {NodeKind::label, arrangeLabel},
};

ContainerArrangement arrange(LayoutEngine& engine, Node& node, ProposedSize p, Point origin) {
    for (const auto& entry : kKindLayouts) {
        if (entry.kind == node.kind) return entry.arrange(engine, node, p, origin);
    }
    return arrangeInRow(engine, node, p, origin);
}

}  // namespace

Size LayoutEngine::measureContainer(Node& node, ProposedSize p) { return arrange(*this, node, p, {}).size; }

void LayoutEngine::placeContainer(Node& node, Rect frame) {
    ContainerArrangement layout = arrange(*this, node, ProposedSize::of(frame.size()), frame.origin());
    if (layout.sectionBox) {
        if (auto* section = node.as<SectionContent>()) section->box = *layout.sectionBox;
    }
    if (layout.columnWidths) {
        if (auto* table = node.as<TableContent>()) table->columnWidths = std::move(*layout.columnWidths);
    }
    const std::optional<Rect> outer = _clip;
    double scrolled = 0;
    if (layout.scroll) {
        const FloatingBars bars = takeFloatingBars();
        layout.scroll->contentHeight += bars.top + bars.bottom;
        for (Slot& slot : layout.slots) slot.rect.y += bars.top;
        const auto& scroll = *layout.scroll;
        Point& offset = _graph.scrollOffsets[node.identity];
        offset.x = 0;
        offset.y = std::clamp(offset.y, 0.0, std::max(scroll.contentHeight - scroll.viewport.height, 0.0));
        if (scroll.reportsContent) {
            const Size contentSize{scroll.viewport.width, scroll.contentHeight};
            if (auto* content = node.as<ScrollContent>()) {
                content->offset = offset;
                content->contentSize = contentSize;
                content->coveredTop = bars.top;
                content->coveredBottom = bars.bottom;
            } else {
                node.content = ScrollContent{false, true, true, offset, contentSize, false, bars.top, bars.bottom};
            }
        }
        scrolled = offset.y;
        _clip = outer ? outer->intersection(scroll.viewport) : scroll.viewport;
    }
    for (const Slot& slot : layout.slots) {
        Rect rect = slot.rect;
        rect.y -= scrolled;
        switch (slot.how) {
            case Slot::How::exact: place(*slot.node, rect); break;
            case Slot::How::aligned: placeChildAt(*slot.node, rect, slot.alignment, slot.proposal); break;
            case Slot::How::frameOnly:
                slot.node->frame = slot.node->controlFrame = rect;
                slot.node->clip = _clip;
                break;
        }
        if (slot.keepsWidth) slot.node->frame.width = rect.width;
        // A row's frame reaches across its band, whatever view the row is; a row that is one
        // view without parts (a text) draws in its control part, the content's place in it.
        if (slot.band != EdgeInsets{}) {
            Rect& frame = slot.node->frame;
            if (slot.node->children.empty()) slot.node->controlFrame = frame;
            frame = {frame.x - slot.band.leading, frame.y - slot.band.top,
                     frame.width + slot.band.leading + slot.band.trailing,
                     frame.height + slot.band.top + slot.band.bottom};
        }
    }
    frameTransparent(layout.transparent, _clip);
    _clip = outer;
}

}  // namespace zentra
