/*
 * Parses a strings table from JSON without exceptions and checks every entry. It returns either
 * the whole table or the first error, naming the key at fault; it never returns part of a table.
 */
#include "platform/basilon/StringsTable.h"

#include <nlohmann/json.hpp>

namespace basilon {

StringsTableLoad parseStringsTable(std::string_view source) {
    const auto document = nlohmann::json::parse(source, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return {std::nullopt, "the table is not valid JSON"};
    if (!document.is_object()) return {std::nullopt, "the table is not a JSON object"};

    StringsTable table;
    for (const auto& [key, entry] : document.items()) {
        const std::string where = "entry \"" + key + "\"";
        if (!entry.is_object()) return {std::nullopt, where + " is not an object"};
        // The value starts as the key itself, so an entry that has no "value" shows its key.
        LocalizedEntry parsed{key, {}};
        bool hasComment = false;
        for (const auto& [field, value] : entry.items()) {
            // The type is checked before the field name, so an unknown field that is not text is
            // reported as "not a text".
            if (!value.is_string()) return {std::nullopt, where + ": \"" + field + "\" is not a text"};
            if (field == "comment") {
                parsed.comment = value.get<std::string>();
                hasComment = true;
            } else if (field == "value") {
                parsed.value = value.get<std::string>();
            } else {
                return {std::nullopt, where + ": unknown field \"" + field + "\""};
            }
        }
        // "comment" is required, even though it may be empty.
        if (!hasComment) return {std::nullopt, where + " has no \"comment\""};
        table.emplace(key, std::move(parsed));
    }
    return {std::move(table), {}};
}

}  // namespace basilon
