#pragma once

#include <string>
#include <string_view>

namespace basilon {

// The name of the main bundle's default strings table.
inline constexpr std::string_view kDefaultStringsTable = "Localizable";

// The text for `key` in the named strings table of the main bundle (English only). A key
// missing from the table, or a table that does not exist, shows as the key itself. The
// comment is the translator's note; it travels with the table and does not affect the
// look-up. Tables load once, on first use; any thread.
std::string localized(std::string_view key, std::string_view comment, std::string_view table = kDefaultStringsTable);

}  // namespace basilon

// The platform's spelling of the same look-ups.
inline std::string ZqLocalizedString(std::string_view key, std::string_view comment) {
    return basilon::localized(key, comment);
}
inline std::string ZqLocalizedStringFromTable(std::string_view key, std::string_view table, std::string_view comment) {
    return basilon::localized(key, comment, table);
}
