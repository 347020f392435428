/*
 * Checks the bundled string lookup, the JSON strings-table reader and the placeholder formatter. A
 * key is looked up in a named table, and a missing key or an unknown table yields the key itself.
 * Each bundled table must parse and be non-empty, and the reader names the fault it finds.
 * formatLocalized replaces only %@ and positional %n$@ directives, leaving printf directives as
 * text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/basilon/BundledStrings.h"
#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/StringsTable.h"
#include "platform/basilon/ZqLocalizedString.h"

namespace {

struct LookupCase {
    std::string_view name;
    std::string_view key;
    std::string_view table;
    std::string_view expected;
};

// The device table's key is missing from the default table, so looking it up there shows the key.
constexpr LookupCase kLookupCases[] = {
    {"default table entry with its own text", "[GAMUT] P3", "Localizable", "P3"},
    {"device table entry", "[GAMUT] Adobe RGB", "Localizable-Q903", "Adobe RGB"},
    {"device table key is not in the default table", "[GAMUT] Adobe RGB", "Localizable", "[GAMUT] Adobe RGB"},
    {"missing key shows as the key", "Gathering displays data…", "Localizable", "Gathering displays data…"},
    {"unknown table shows the key", "[GAMUT] P3", "Localizable-Missing", "[GAMUT] P3"},
};

TEST(LocalizedString, LooksUpTheKeyInItsTableOrShowsTheKey) {
    for (const auto& c : kLookupCases) {
        SCOPED_TRACE(c.name);
        // The two entry points take the table and the comment in opposite order, and both must
        // give the same text.
        EXPECT_EQ(basilon::localized(c.key, "Picker menu item title.", c.table), c.expected);
        EXPECT_EQ(ZqLocalizedStringFromTable(c.key, c.table, "Picker menu item title."), c.expected);
    }
    // The short form finds this key with no table named.
    EXPECT_EQ(ZqLocalizedString("[WHITEPOINT] D65", "Picker menu item title."), "D65");
}

TEST(LocalizedString, EveryBundledTableReadsAndCarriesTranslatorComments) {
    std::set<std::string> names;
    for (const auto& source : basilon::bundledTableSources()) {
        SCOPED_TRACE(std::string(source.name));
        names.insert(std::string(source.name));
        const auto load = basilon::parseStringsTable(source.json);
        ASSERT_TRUE(load.table.has_value()) << load.error;
        EXPECT_FALSE(load.table->empty());
    }
    // Exactly these two table names are bundled, so a new table must be added here.
    EXPECT_EQ(names, (std::set<std::string>{"Localizable", "Localizable-Q903"}));
}

struct TableCase {
    std::string_view name;
    std::string_view source;
    std::string_view error;  // empty when the table reads
};

// The error text is empty when the table reads and is otherwise the exact message for the fault.
// An entry without "value" takes its key as its text.
constexpr TableCase kTableCases[] = {
    {"value defaults to the key", R"({"Built-in Display": {"comment": "Label."}})", ""},
    {"empty comment is allowed", R"({"When connected to TV": {"comment": ""}})", ""},
    {"not JSON", R"({"Done": )", "the table is not valid JSON"},
    {"not an object", R"(["Done"])", "the table is not a JSON object"},
    {"entry is not an object", R"({"Done": "Done"})", "entry \"Done\" is not an object"},
    {"entry without comment", R"({"Done": {"value": "Done"}})", "entry \"Done\" has no \"comment\""},
    {"unknown field", R"({"Done": {"comment": "Button label", "note": "x"}})",
     "entry \"Done\": unknown field \"note\""},
    {"value that is not text", R"({"Done": {"comment": "Button label", "value": 1}})",
     "entry \"Done\": \"value\" is not a text"},
};

TEST(StringsTable, ReadsEntriesOrNamesTheFault) {
    for (const auto& c : kTableCases) {
        SCOPED_TRACE(c.name);
        const auto load = basilon::parseStringsTable(c.source);
        EXPECT_EQ(load.error, c.error);
        EXPECT_EQ(load.table.has_value(), c.error.empty());
    }
    const auto load = basilon::parseStringsTable(R"({"Built-in Display": {"comment": "Label."}})");
    ASSERT_TRUE(load.table.has_value());
    // The entry holds the text, here defaulted to the key, followed by the comment.
    EXPECT_EQ(load.table->at("Built-in Display"), (basilon::LocalizedEntry{"Built-in Display", "Label."}));
}

struct FormatCase {
    std::string_view name;
    std::string_view format;
    std::vector<std::string_view> arguments;
    std::string_view expected;
};

// Arguments fill %@ in order, %2$@ picks by position, %% gives one percent sign, a missing
// argument becomes empty and a lone trailing percent stays as it is. Argument text is inserted as
// it stands, so a %@ inside it is not filled again.
const FormatCase kFormatCases[] = {
    {"one argument", "%@ (Default)", {"3008 × 1692"}, "3008 × 1692 (Default)"},
    {"two arguments in order",
     "Failed to load data from the file “%@”. Error “%@”",
     {"a.plist", "bad"},
     "Failed to load data from the file “a.plist”. Error “bad”"},
    {"positional arguments", "%2$@, %1$@", {"first", "second"}, "second, first"},
    {"printf directives stay text", "%s %n %d %@", {"name"}, "%s %n %d name"},
    {"argument text is not interpreted", "Mirror for %@", {"%@ %n"}, "Mirror for %@ %n"},
    {"percent escape", "100%% %@", {"sure"}, "100% sure"},
    {"missing argument is empty", "“%@” and “%@”", {"one"}, "“one” and “”"},
    {"trailing percent", "50%", {}, "50%"},
};

TEST(LocalizedFormat, SubstitutesArgumentsWithoutPrintf) {
    for (const auto& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(basilon::formatLocalized(c.format, c.arguments), c.expected);
    }
}

}  // namespace
