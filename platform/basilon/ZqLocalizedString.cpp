/*
 * Parses every bundled strings table once, on first use, into a map keyed by table name. localized
 * looks up the table, then the key, and falls back to the key's own text; the comment argument
 * plays no part in the look-up.
 */
#include "platform/basilon/ZqLocalizedString.h"

#include <map>

#include "platform/basilon/BundledStrings.h"
#include "platform/basilon/StringsTable.h"
#include "platform/log/LogObject.h"

namespace basilon {

namespace {

using Tables = std::map<std::string, StringsTable, std::less<>>;

Tables loadBundledTables() {
    Tables tables;
    for (const auto& source : bundledTableSources()) {
        auto load = parseStringsTable(source.json);
        if (!load.table) {
            // Every key of a broken table then shows as itself, which is still readable.
            ulog::defaultLog().error("Strings table %{public}s could not be read: %{public}s", source.name, load.error);
            continue;
        }
        // If two sources share a name, emplace keeps the first one.
        tables.emplace(std::string(source.name), std::move(*load.table));
    }
    return tables;
}

const Tables& bundledTables() {
    // A function-local static, so the tables are loaded once under thread-safe initialisation and
    // are only read after that.
    static const Tables tables = loadBundledTables();
    return tables;
}

}  // namespace

std::string localized(std::string_view key, std::string_view comment, std::string_view table) {
    const auto& tables = bundledTables();
    if (const auto found = tables.find(table); found != tables.end())
        if (const auto entry = found->second.find(key); entry != found->second.end()) return entry->second.value;
    return std::string(key);
}

}  // namespace basilon
