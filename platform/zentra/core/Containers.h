#pragma once

#include "platform/zentra/core/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Grouped forms, sections, labeled rows, lists and tables. Built inside bodies on the main
// actor.
namespace zentra {

// A grouped form: scrolls vertically; rows outside a Section form an unnamed section; the
// footer row stands under the last section.
View Form(std::vector<View> content, View footer = View());
// A section of a form or list. A section whose rows all show nothing is left out.
View Section(std::vector<View> content, View header = View(), View footer = View());
View Section(std::string header, std::vector<View> content);
View LabeledContent(std::string label, View content);
View LabeledContent(View label, View content);

// A list with an optional single selection by row id (rows carry .id(...)).
View List(std::vector<View> rows, std::optional<Binding<std::optional<ViewId>>> selection = std::nullopt);

template <class Row>
struct TableColumn {
    std::string title;
    std::function<View(const Row&)> cell;
    std::optional<double> width;  // none: sized to the header, extra space shared
};

struct ErasedTable {
    std::vector<std::string> titles;
    std::vector<std::optional<double>> widths;
    std::vector<ViewId> rowIds;            // an empty id: a row that cannot be selected (a section header)
    std::vector<std::vector<View>> cells;  // per row, per column
    std::optional<Binding<std::optional<ViewId>>> selection;
};
View Table(ErasedTable table);

template <class Row, class IdOf>
View Table(const std::vector<Row>& rows, IdOf idOf, std::vector<TableColumn<Row>> columns,
           std::optional<Binding<std::optional<ViewId>>> selection = std::nullopt) {
    ErasedTable table;
    for (const auto& column : columns) {
        table.titles.push_back(column.title);
        table.widths.push_back(column.width);
    }
    for (const auto& row : rows) {
        table.rowIds.push_back(ViewId(idOf(row)));
        std::vector<View> cells;
        for (const auto& column : columns) cells.push_back(column.cell(row));
        table.cells.push_back(std::move(cells));
    }
    table.selection = std::move(selection);
    return Table(std::move(table));
}

}  // namespace zentra
