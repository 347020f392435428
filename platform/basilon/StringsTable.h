#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace basilon {

// One entry of a strings table: the text shown for a key and the note for translators.
struct LocalizedEntry {
    std::string value;
    std::string comment;
    friend bool operator==(const LocalizedEntry&, const LocalizedEntry&) = default;
};

// A strings table keyed by the literal text of the program. A plain value, read-only once
// loaded, so any thread may read it.
using StringsTable = std::map<std::string, LocalizedEntry, std::less<>>;

// The result of reading a table source: the table, or why it could not be read.
struct StringsTableLoad {
    std::optional<StringsTable> table;
    std::string error;
};

// Reads a table source: a JSON object mapping each key to {"comment": text, "value": text}.
// "comment" is required (it may be empty when the text needs no note); "value" defaults to
// the key itself. Any other shape fails whole, with the key at fault named in the error.
StringsTableLoad parseStringsTable(std::string_view source);

}  // namespace basilon
