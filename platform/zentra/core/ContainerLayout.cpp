#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/LayoutEngine.h"
#include "platform/zentra/core/TextLayout.h"

#include <algorithm>

// Forms, sections, lists, tables, labeled rows, group boxes, grids and labels.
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
            if (!any) box = child->frame;
            else {
                const double minX = std::min(box.minX(), child->frame.minX()), minY = std::min(box.minY(), child->frame.minY());
                const double maxX = std::max(box.maxX(), child->frame.maxX()), maxY = std::max(box.maxY(), child->frame.maxY());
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

double rowPaddingV(const Node& section) { return section.style.inForm ? kRowVerticalPadding : kListRowVerticalPadding; }
double rowPaddingH(const Node& section) { return section.style.inForm ? kRowHorizontalPadding : kListRowHorizontalPadding; }

}  // namespace

Size LayoutEngine::measureContainer(Node& node, ProposedSize p) {
    switch (node.kind) {
        case NodeKind::form:
        case NodeKind::list: {
            const EdgeInsets margins = node.kind == NodeKind::form ? formMargins(node) : EdgeInsets{};
            std::vector<Node*> items, transparent;
            collect(node, items, transparent);
            const std::optional<double> inner = finite(p.width) ? std::optional(std::max(*p.width - margins.leading - margins.trailing, 0.0))
                                                                : std::nullopt;
            double height = margins.top + margins.bottom, width = 0;
            bool first = true;
            for (Node* item : items) {
                const Size s = measure(*item, {inner, std::nullopt});
                if (s.height <= 0) continue;
                height += s.height + (first ? 0 : (node.kind == NodeKind::form ? kSectionSpacing : 0));
                width = std::max(width, s.width);
                first = false;
            }
            return {finite(p.width).value_or(width + margins.leading + margins.trailing), finite(p.height).value_or(height)};
        }
        case NodeKind::section: {
            SectionParts parts = partsOf(node);
            if (parts.rows.empty() && !parts.header && !parts.footer) return {};
            const double padH = rowPaddingH(node), padV = rowPaddingV(node);
            const std::optional<double> w = finite(p.width);
            std::optional<double> rowWidth = w;
            if (rowWidth) rowWidth = std::max(*rowWidth - 2 * padH, 0.0);
            double height = 0, width = 0;
            if (parts.header) {
                const Size s = measure(*parts.header, {w, std::nullopt});
                height += s.height + kSectionHeaderGap;
                width = std::max(width, s.width);
            }
            for (Node* row : parts.rows) {
                const Size s = measure(*row, {rowWidth, std::nullopt});
                height += s.height + 2 * padV;
                width = std::max(width, s.width + 2 * padH);
            }
            if (parts.footer) {
                const Size s = measure(*parts.footer, {w, std::nullopt});
                height += s.height + kSectionHeaderGap;
                width = std::max(width, s.width);
            }
            return {w.value_or(width), height};
        }
        case NodeKind::table: {
            const auto* table = node.as<TableContent>();
            double width = 0;
            for (const auto& title : table->columnTitles) {
                TextContent text;
                text.text = title;
                width += measureText(text, node.style.font, -1).size.width + 2 * kTableCellPadding;
            }
            const double rows = double(node.children.size()) * kTableRowHeight;
            return {finite(p.width).value_or(width), finite(p.height).value_or(kTableHeaderHeight + rows)};
        }
        case NodeKind::labeledContent: {
            if (node.children.size() < 2) return {};
            const Size label = measure(*node.children[0], {});
            const Size content = measure(*node.children[1], {});
            const double gap = node.style.inForm ? kFormRowGap : kLabelGap;
            const double ideal = label.width + gap + content.width;
            const double width = node.style.inForm ? finite(p.width).value_or(ideal) : ideal;
            return {width, std::max(label.height, content.height)};
        }
        case NodeKind::groupBox: {
            std::optional<double> inner = p.width;
            if (inner) inner = std::max(*inner - 2 * kRowHorizontalPadding, 0.0);
            const Size s = node.children.empty() ? Size{} : measure(*node.children[0], {inner, std::nullopt});
            return {s.width + 2 * kRowHorizontalPadding, finite(p.height).value_or(s.height + 2 * kRowHorizontalPadding)};
        }
        case NodeKind::grid: {
            const auto* spec = node.behaviors->spec<detail::GridSpec>();
            const double spacing = spec->spacing.value_or(8);
            const double width = finite(p.width).value_or(spec->columns * spec->minimumWidth + (spec->columns - 1) * spacing);
            const double column = std::max((width - (spec->columns - 1) * spacing) / spec->columns, spec->minimumWidth);
            double height = 0;
            for (std::size_t row = 0; row * spec->columns < node.children.size(); ++row) {
                double rowHeight = 0;
                for (std::size_t c = 0; c < std::size_t(spec->columns) && row * spec->columns + c < node.children.size(); ++c) {
                    rowHeight = std::max(rowHeight, measure(*node.children[row * spec->columns + c], {column, std::nullopt}).height);
                }
                height += rowHeight + (row > 0 ? spacing : 0);
            }
            return {width, height};
        }
        case NodeKind::label: {
            if (node.children.size() < 2) return {};
            const Size icon = measure(*node.children[0], {});
            std::optional<double> rest = p.width;
            if (rest) rest = std::max(*rest - icon.width - kIconGap, 0.0);
            const Size title = measure(*node.children[1], {rest, std::nullopt});
            return {icon.width + (icon.width > 0 ? kIconGap : 0) + title.width, std::max(icon.height, title.height)};
        }
        default: {
            // Table rows stand alone only in dumps; their cells side by side.
            Size total;
            for (auto& child : node.children) {
                const Size s = measure(*child, {});
                total.width += s.width;
                total.height = std::max(total.height, s.height);
            }
            return total;
        }
    }
}

void LayoutEngine::placeContainer(Node& node, Rect frame) {
    switch (node.kind) {
        case NodeKind::form:
        case NodeKind::list: {
            const EdgeInsets margins = node.kind == NodeKind::form ? formMargins(node) : EdgeInsets{};
            std::vector<Node*> items, transparent;
            collect(node, items, transparent);
            const double inner = std::max(frame.width - margins.leading - margins.trailing, 0.0);
            std::vector<Size> sizes;
            double contentHeight = margins.top + margins.bottom;
            bool first = true;
            for (Node* item : items) {
                sizes.push_back(measure(*item, {inner, std::nullopt}));
                if (sizes.back().height <= 0) continue;
                contentHeight += sizes.back().height + (first ? 0 : (node.kind == NodeKind::form ? kSectionSpacing : 0));
                first = false;
            }
            Point& offset = _graph.scrollOffsets[node.identity];
            offset.x = 0;
            offset.y = std::clamp(offset.y, 0.0, std::max(contentHeight - frame.height, 0.0));
            if (auto* scroll = node.as<ScrollContent>()) {
                scroll->offset = offset;
                scroll->contentSize = {frame.width, contentHeight};
            } else {
                node.content = ScrollContent{false, true, true, offset, {frame.width, contentHeight}};
            }
            const std::optional<Rect> outer = _clip;
            const Rect clipped = outer ? outer->intersection(frame) : frame;
            double y = frame.y + margins.top - offset.y;
            first = true;
            for (std::size_t i = 0; i < items.size(); ++i) {
                _clip = clipped;
                if (sizes[i].height <= 0) {
                    place(*items[i], {frame.x + margins.leading, y, inner, 0});
                    continue;
                }
                if (!first && node.kind == NodeKind::form) y += kSectionSpacing;
                place(*items[i], {frame.x + margins.leading, y, inner, sizes[i].height});
                if (node.kind == NodeKind::list && node.children.size() > 0) {
                    // List rows take the whole width so that the selection reads as a band.
                    items[i]->frame.width = inner;
                }
                y += sizes[i].height;
                first = false;
            }
            _clip = clipped;
            frameTransparent(transparent, clipped);
            _clip = outer;
            return;
        }
        case NodeKind::section: {
            SectionParts parts = partsOf(node);
            const double padH = rowPaddingH(node), padV = rowPaddingV(node);
            double y = frame.y;
            if (parts.header) {
                const Size s = measure(*parts.header, {frame.width, std::nullopt});
                place(*parts.header, {frame.x, y, s.width, s.height});
                y += s.height + kSectionHeaderGap;
            }
            const double boxTop = y;
            for (Node* row : parts.rows) {
                const Size s = measure(*row, {std::max(frame.width - 2 * padH, 0.0), std::nullopt});
                const double rowWidth = row->style.inForm ? std::max(frame.width - 2 * padH, 0.0) : s.width;
                place(*row, {frame.x + padH, y + padV, std::max(rowWidth, s.width), s.height});
                y += s.height + 2 * padV;
            }
            if (auto* section = node.as<SectionContent>()) section->box = {frame.x, boxTop, frame.width, y - boxTop};
            if (parts.footer) {
                y += kSectionHeaderGap;
                const Size s = measure(*parts.footer, {frame.width, std::nullopt});
                place(*parts.footer, {frame.x, y, s.width, s.height});
            }
            for (auto& child : node.children) {
                if (layout::isEmpty(*child)) place(*child, {frame.x, boxTop, 0, 0});
            }
            frameTransparent(parts.transparent, _clip);
            return;
        }
        case NodeKind::table: {
            auto* table = node.as<TableContent>();
            const std::size_t columns = table->columnTitles.size();
            const auto* spec = node.behaviors->spec<detail::TableSpec>();
            std::vector<double> widths(columns, 0);
            double fixed = 0;
            std::size_t flexible = 0;
            for (std::size_t c = 0; c < columns; ++c) {
                if (c < spec->widths.size() && spec->widths[c]) {
                    widths[c] = *spec->widths[c];
                } else {
                    TextContent text;
                    text.text = table->columnTitles[c];
                    widths[c] = measureText(text, node.style.font, -1).size.width + 2 * kTableCellPadding;
                    ++flexible;
                }
                fixed += widths[c];
            }
            if (flexible > 0 && fixed < frame.width) {
                const double extra = (frame.width - fixed) / double(flexible);
                for (std::size_t c = 0; c < columns; ++c) {
                    if (!(c < spec->widths.size() && spec->widths[c])) widths[c] += extra;
                }
            }
            table->columnWidths = widths;
            Point& offset = _graph.scrollOffsets[node.identity];
            const double rowsHeight = double(node.children.size()) * kTableRowHeight;
            const double viewport = std::max(frame.height - kTableHeaderHeight, 0.0);
            offset.y = std::clamp(offset.y, 0.0, std::max(rowsHeight - viewport, 0.0));
            const std::optional<Rect> outer = _clip;
            const Rect body{frame.x, frame.y + kTableHeaderHeight, frame.width, viewport};
            _clip = outer ? outer->intersection(body) : body;
            double y = body.y - offset.y;
            for (auto& row : node.children) {
                row->frame = row->controlFrame = {frame.x, y, frame.width, kTableRowHeight};
                row->clip = _clip;
                double x = frame.x;
                for (std::size_t c = 0; c < row->children.size(); ++c) {
                    const double w = c < widths.size() ? widths[c] : 0;
                    const Rect cell{x + kTableCellPadding, y, std::max(w - 2 * kTableCellPadding, 0.0), kTableRowHeight};
                    const Size s = measure(*row->children[c], {cell.width, kTableRowHeight});
                    place(*row->children[c], {cell.x, cell.y + (cell.height - s.height) / 2, std::min(s.width, cell.width), s.height});
                    x += w;
                }
                y += kTableRowHeight;
            }
            _clip = outer;
            return;
        }
        case NodeKind::labeledContent: {
            if (node.children.size() < 2) return;
            const Size label = measure(*node.children[0], {});
            const Size content = measure(*node.children[1], {});
            place(*node.children[0], {frame.x, frame.y + (frame.height - label.height) / 2, label.width, label.height});
            const double x = node.style.inForm ? frame.maxX() - content.width : frame.x + label.width + kLabelGap;
            place(*node.children[1], {x, frame.y + (frame.height - content.height) / 2, content.width, content.height});
            return;
        }
        case NodeKind::groupBox: {
            if (node.children.empty()) return;
            const Rect inner{frame.x + kRowHorizontalPadding, frame.y + kRowHorizontalPadding,
                             std::max(frame.width - 2 * kRowHorizontalPadding, 0.0),
                             std::max(frame.height - 2 * kRowHorizontalPadding, 0.0)};
            placeChildAt(*node.children[0], inner, Alignment::topLeading(), ProposedSize::of(inner.size()));
            return;
        }
        case NodeKind::grid: {
            const auto* spec = node.behaviors->spec<detail::GridSpec>();
            const double spacing = spec->spacing.value_or(8);
            const double column = std::max((frame.width - (spec->columns - 1) * spacing) / spec->columns, spec->minimumWidth);
            double y = frame.y;
            for (std::size_t row = 0; row * spec->columns < node.children.size(); ++row) {
                double rowHeight = 0;
                const std::size_t start = row * spec->columns;
                const std::size_t end = std::min(start + spec->columns, node.children.size());
                for (std::size_t i = start; i < end; ++i) rowHeight = std::max(rowHeight, measure(*node.children[i], {column, std::nullopt}).height);
                for (std::size_t i = start; i < end; ++i) {
                    const Rect cell{frame.x + double(i - start) * (column + spacing), y, column, rowHeight};
                    placeChildAt(*node.children[i], cell, Alignment::center(), {column, std::nullopt});
                }
                y += rowHeight + spacing;
            }
            return;
        }
        case NodeKind::label: {
            if (node.children.size() < 2) return;
            const Size icon = measure(*node.children[0], {});
            const double titleX = frame.x + icon.width + (icon.width > 0 ? kIconGap : 0);
            const Size title = measure(*node.children[1], {std::max(frame.maxX() - titleX, 0.0), std::nullopt});
            place(*node.children[0], {frame.x, frame.y + (frame.height - icon.height) / 2, icon.width, icon.height});
            place(*node.children[1], {titleX, frame.y + (frame.height - title.height) / 2, title.width, title.height});
            return;
        }
        default: {
            double x = frame.x;
            for (auto& child : node.children) {
                const Size s = measure(*child, {});
                place(*child, {x, frame.y, s.width, s.height});
                x += s.width;
            }
            return;
        }
    }
}

}  // namespace zentra
