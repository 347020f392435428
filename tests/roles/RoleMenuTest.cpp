/*
 * Checks the role-menu rules with no manager or machine behind them. Each case builds
 * RoleMenuFacts by hand from small RoleMenuDisplay records, runs roleMenuItems and compares the
 * rendered texts with an expected list. A second test looks up the same rows by name and checks
 * the DisplayMode values their items carry. The remaining tests cover the label choice, name
 * filling, Optimize-for rows, picker visibility, and the add-display menu's sorting, name matching
 * and visibility rules.
 */
#include "roles/RoleMenu.h"
#include "roles/AddDisplayMenuView.h"

#include "platform/basilon/LocalizedCompare.h"
#include "platform/crossdeck/CrossdeckDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace displays {
namespace {

// Device identifier shared by the linked-display and tablet cases. The value checks compare it by
// value, so the facts and the expected DisplayMode must use the same constant.
const ZqUUID kDevice = *ZqUUID::fromString("5D1E7A43-2B9C-4E8F-9A6D-3C2B1A0F9E8D");

// A plain local display: only the ID and title are assigned, and every other field keeps the
// RoleMenuDisplay default.
RoleMenuDisplay local(DisplayID id, std::string name) {
    RoleMenuDisplay display;
    display.displayID = id;
    display.titleName = std::move(name);
    return display;
}

// A display reached through a linked device is both linked and remote. hasMenuBar lets the rules
// pick one of a device's displays: the linked cases pass two displays with the same name, and only
// one of them has the bar.
RoleMenuDisplay linkedDisplay(DisplayID id, std::string name, bool hasMenuBar) {
    auto display = local(id, std::move(name));
    display.isLinked = true;
    display.isRemote = true;
    display.hasMenuBar = hasMenuBar;
    return display;
}

// D is displays[index] of `displays`.
RoleMenuFacts factsFor(std::vector<RoleMenuDisplay> displays, std::size_t index, bool isMain) {
    // facts.display is copied from displays[index] before the vector is moved into facts.displays;
    // in the other order it would read a moved-from vector. The index is not checked, so it must
    // lie inside the list.
    RoleMenuFacts facts;
    facts.display = displays[index];
    facts.isMainDisplay = isMain;
    facts.displays = std::move(displays);
    return facts;
}

// Items as "text", "--" for a divider, "[s]" before a text shown with the streaming symbol.
std::vector<std::string> rendered(const std::vector<RoleMenuItem>& items) {
    std::vector<std::string> texts;
    // The divider test comes first, so a divider renders as "--" even with hasSymbol set. An item
    // with hasSymbol and the text "Main display" renders as "[s]Main display".
    for (const auto& item : items) texts.push_back(item.isDivider ? "--" : (item.hasSymbol ? "[s]" : "") + item.text);
    return texts;
}

// One row of the case table. Its name goes into failure messages and is also the key itemsOf
// searches for, so names must stay unique and match those strings exactly.
struct MenuCase {
    const char* name;
    RoleMenuFacts facts;
    std::vector<std::string> items;
};

// Builds the table anew on each call, so both table-driven tests work from equal facts.
std::vector<MenuCase> menuCases() {
    const auto builtIn = local(1, "Built-in Display");
    const auto desk = local(2, "Desk Monitor");
    const auto tv = local(3, "Hall TV");
    std::vector<MenuCase> cases;

    // With only two displays, the main one still lists Extended display.
    cases.push_back({"two displays, the main one",
                     factsFor({builtIn, desk}, 0, true),
                     {"Main display", "Extended display", "Mirror for Desk Monitor"}});
    cases.push_back({"two displays, the other one",
                     factsFor({builtIn, desk}, 1, false),
                     {"Main display", "Extended display", "Mirror for Built-in Display"}});
    // With three displays the main one drops Extended display and lists one Mirror item per other
    // display, in list order, while another display in the next row keeps Extended display.
    cases.push_back({"three displays, the main one",
                     factsFor({builtIn, desk, tv}, 0, true),
                     {"Main display", "Mirror for Desk Monitor", "Mirror for Hall TV"}});
    cases.push_back({"three displays, another one",
                     factsFor({builtIn, desk, tv}, 1, false),
                     {"Main display", "Extended display", "Mirror for Built-in Display", "Mirror for Hall TV"}});

    {  // 2 mirrors 1 (the source, with the menu bar).
        // The source is flagged both mirrored and its own mirror source, while the mirror is only
        // mirrored, so the rules tell the two apart by isOwnMirrorSource.
        auto source = builtIn;
        source.isMirrored = source.isOwnMirrorSource = true;
        auto mirror = desk;
        mirror.isMirrored = true;
        // Facts for display 2, the mirror. mirrorSourceTitleName and mirrorSourceID name the
        // source, and the value test expects the first item to target 1 from this ID.
        auto facts = factsFor({source, mirror, tv}, 1, false);
        facts.mirrorSourceTitleName = "Built-in Display";
        facts.mirrorSourceID = 1;
        cases.push_back({"a mirror, without a header", facts, {"Mirror for Built-in Display", "--", "Stop Mirroring"}});
        // The same facts with a header, outside the settings view, collapse to one item whose text
        // is "Mirror <name>" without "for".
        facts.needsHeader = true;
        facts.settingsView = false;
        cases.push_back({"a mirror in a tile menu with a header", facts, {"Mirror Built-in Display"}});
        // As the main display without a header, the mirror item gives way to Main display, while
        // the divider and Stop Mirroring stay.
        auto main = facts;
        main.isMainDisplay = true;
        main.needsHeader = false;
        cases.push_back({"a mirror with the menu bar", main, {"Main display", "--", "Stop Mirroring"}});

        auto ofSource = factsFor({source, mirror, tv}, 0, true);
        // The source's own facts: isMirrorMaster adds a divider and Stop Mirroring after the two
        // mirror targets it still offers.
        ofSource.isMirrorMaster = true;
        cases.push_back({"the source of a mirror set",
                         ofSource,
                         {"Main display", "Mirror for Desk Monitor", "Mirror for Hall TV", "--", "Stop Mirroring"}});
        // Display 3 sees the mirrored source and its mirror, and the expected list leaves out the
        // source, Built-in Display, while keeping Desk Monitor.
        cases.push_back({"another display never mirrors onto a source",
                         factsFor({source, mirror, tv}, 2, false),
                         {"Main display", "Extended display", "Mirror for Desk Monitor"}});
    }

    // Two linked displays share one name, and only the one with hasMenuBar yields an item. Linked
    // items carry the symbol and read "Mirror or extend" rather than "Mirror for".
    cases.push_back(
        {"a linked device offers only the display with its menu bar",
         factsFor({builtIn, linkedDisplay(-2, "Sketch Pellin", false), linkedDisplay(-1, "Sketch Pellin", true)}, 0,
                  true),
         {"Main display", "[s]Mirror or extend Sketch Pellin"}});
    // With a linked display as the only other display, the main display lists no Extended display,
    // although there are two displays as in the first row.
    cases.push_back({"the main display with a linked display as the only other offers no extending",
                     factsFor({builtIn, linkedDisplay(-1, "Sketch Pellin", true)}, 0, true),
                     {"Main display", "[s]Mirror or extend Sketch Pellin"}});
    // Extended display comes back once a second local display is present beside the linked one.
    cases.push_back(
        {"two local displays and a linked one: the main display can hand over the menu bar",
         factsFor({builtIn, desk, linkedDisplay(-1, "Sketch Pellin", true)}, 0, true),
         {"Main display", "Extended display", "Mirror for Desk Monitor", "[s]Mirror or extend Sketch Pellin"}});
    {
        // Facts for the linked display itself. With deviceUUID set, only the keyboard-and-mouse
        // item shows; setting offersStreaming below appends a divider and the streaming item.
        auto facts = factsFor({builtIn, linkedDisplay(-1, "Sketch Pellin", true)}, 1, false);
        facts.deviceUUID = kDevice;
        cases.push_back({"a linked display without a tablet or receiver", facts, {"Linked keyboard and mouse"}});
        facts.offersStreaming = true;
        cases.push_back({"a linked display that is also a tablet or receiver",
                         facts,
                         {"Linked keyboard and mouse", "--", "[s]Extended or mirrored display"}});
    }
    {
        // A local tablet display that is remote but not linked, with linkedDeviceID set. The link
        // item leads its menu, and Main and Extended carry the symbol while the local mirror
        // target does not.
        auto tablet = local(20, "Sketch Pellin");
        tablet.isRemote = true;
        auto facts = factsFor({builtIn, tablet}, 1, false);
        facts.linkedDeviceID = kDevice;
        cases.push_back({"a tablet display that is also a linked device",
                         facts,
                         {"[s]Linked keyboard and mouse", "--", "[s]Main display", "[s]Extended display",
                          "Mirror for Built-in Display"}});
        // Seen from the built-in display, only the remote mirror target carries the symbol.
        auto other = factsFor({builtIn, tablet}, 0, true);
        cases.push_back({"a mirror target carries the symbol when it is remote itself",
                         other,
                         {"Main display", "Extended display", "[s]Mirror for Sketch Pellin"}});
    }
    {
        auto facts = factsFor({builtIn, desk}, 1, false);
        // Leaving the settings view switches to title case ("Main Display"), yet the Mirror item
        // keeps a lowercase "for".
        facts.settingsView = false;
        cases.push_back({"a tile menu uses title case",
                         facts,
                         {"Main Display", "Extended Display", "Mirror for Built-in Display"}});
    }
    {  // The main display of a mirror set with two displays offers no extended item.
        auto source = builtIn;
        source.isMirrored = source.isOwnMirrorSource = true;
        auto mirror = desk;
        mirror.isMirrored = true;
        // In a pair whose main display is the source, the single other display leaves no Extended
        // item, and Stop Mirroring follows a divider.
        auto facts = factsFor({source, mirror}, 0, true);
        facts.isMirrorMaster = true;
        facts.display.isMirrored = true;
        cases.push_back(
            {"the main source of a pair", facts, {"Main display", "Mirror for Desk Monitor", "--", "Stop Mirroring"}});
    }
    return cases;
}

// EXPECT_EQ lets the loop go on after a mismatch, and the streamed case name tells which row
// failed.
TEST(RoleMenuTest, ItemsFollowTheCaseTable) {
    for (const auto& menuCase : menuCases()) {
        EXPECT_EQ(rendered(roleMenuItems(menuCase.facts)), menuCase.items) << menuCase.name;
    }
}

TEST(RoleMenuTest, ItemsCarryTheValuesTheModelDerives) {
    const auto cases = menuCases();
    // An unknown name records a failure that names it and yields an empty list.
    auto itemsOf = [&](std::string_view name) {
        for (const auto& menuCase : cases)
            if (menuCase.name == name) return roleMenuItems(menuCase.facts);
        ADD_FAILURE() << name;
        return std::vector<RoleMenuItem>{};
    };
    // Indices follow the row's expected list: 0 is the Mirror item targeting source 1, 1 is the
    // divider, and 2 is Stop Mirroring.
    const auto mirror = itemsOf("a mirror, without a header");
    EXPECT_EQ(mirror[0].value, (DisplayMode{DisplayModeType::mirrorDisplay, 1, std::nullopt}));
    EXPECT_EQ(mirror[2].value, (DisplayMode{DisplayModeType::actionStopMirroring, std::nullopt, std::nullopt}));
    const auto linked = itemsOf("a linked display that is also a tablet or receiver");
    // The linked item targets display -1, the one with the menu bar, and no device.
    EXPECT_EQ(linked[0].value, (DisplayMode{DisplayModeType::tessary, -1, std::nullopt}));
    // The streaming item carries the UUID given as facts.deviceUUID and no display.
    EXPECT_EQ(linked[2].value, (DisplayMode{DisplayModeType::actionStartBeamora, std::nullopt, kDevice}));
    const auto tablet = itemsOf("a tablet display that is also a linked device");
    // On a tablet the link item targets the device and no display, the reverse of the linked
    // display's item.
    EXPECT_EQ(tablet[0].value, (DisplayMode{DisplayModeType::tessary, std::nullopt, kDevice}));
    EXPECT_EQ(tablet[4].value, (DisplayMode{DisplayModeType::mirrorDisplay, 1, std::nullopt}));
    // A link item on a local display never equals a derived role, so it never shows selected.
    EXPECT_NE(tablet[0].value, (DisplayMode{DisplayModeType::tessary, 20, std::nullopt}));
}

// Only a source title is given and mirrorSourceID is left unset, so the first item is a mirror
// with neither a display nor a device target.
TEST(RoleMenuTest, AMirrorWhoseSourceMatchesNoDisplayCarriesNoTarget) {
    auto facts = factsFor({local(1, "A"), local(2, "B")}, 1, false);
    facts.display.isMirrored = true;
    facts.mirrorSourceTitleName = "A";
    const auto items = roleMenuItems(facts);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].value, (DisplayMode{DisplayModeType::mirrorDisplay, std::nullopt, std::nullopt}));
}

// Equality and hashing include the targets, while description() gives only the type's text, so
// modes with equal descriptions can still be distinct keys.
TEST(RoleMenuTest, DisplayModesDifferByTheirTargetsButPrintTheSame) {
    const DisplayMode a{DisplayModeType::tessary, std::nullopt, kDevice};
    const DisplayMode b{DisplayModeType::tessary, std::nullopt, std::nullopt};
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<DisplayMode>{}(a), std::hash<DisplayMode>{}(b));
    EXPECT_EQ(a.description(), "crossdeck");
    EXPECT_EQ(b.description(), a.description());
}

// The first flag yields "Use as", the second flag alone yields the name passed in, and with
// neither there is no label.
TEST(RoleMenuTest, LabelIsUseAsOnThePageTheDisplayInAHeaderAndElseNone) {
    EXPECT_EQ(roleMenuLabel(true, false, "Desk"), "Use as");
    EXPECT_EQ(roleMenuLabel(false, true, "Desk"), "Desk");
    EXPECT_EQ(roleMenuLabel(false, false, "Desk"), std::nullopt);
}

// A display name is text, never a format: percent signs and "%@" in it stay as they are.
TEST(RoleMenuTest, NamesFillTitlesAsPlainText) {
    // A name containing percent signs and "%@" lands verbatim in the Mirror item. fillName
    // replaces only the template's %@ and leaves any format-like text inside the inserted name
    // untouched.
    auto facts = factsFor({local(1, "Built-in Display"), local(2, "100% %@ %d Room")}, 0, true);
    const auto items = rendered(roleMenuItems(facts));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2], "Mirror for 100% %@ %d Room");
    EXPECT_EQ(fillName("Mirror %@", "%s%n%@"), "Mirror %s%n%@");
}

// Input order is kept, and 99, which is missing from the known map, is dropped. The built-in
// display (first flag) is named by its device; the tablet display (second flag) is named by its
// device and marked; the streamed one (third flag) keeps its own name and is marked.
TEST(OptimizeForTest, RowsNameBuiltInAndTabletByDeviceAndMarkStreamedOnes) {
    const std::map<DisplayID, OptimizeForMember> known{
        {1, {true, false, false, "Studio Workstation", "Built-in Display"}},
        {2, {false, false, false, "Studio Workstation", "Desk Monitor"}},
        {20, {false, true, false, "Sketch Pellin", "Built-in Display"}},
        {30, {false, false, true, "Studio Workstation", "Living Room"}},
    };
    const std::vector<OptimizeForRow> rows = optimizeForRows({2, 1, 99, 20, 30}, known);
    const std::vector<OptimizeForRow> expected{
        {2, "Desk Monitor", false},
        {1, "Studio Workstation", false},
        {20, "Sketch Pellin", true},
        {30, "Living Room", true},
    };
    EXPECT_EQ(rows, expected);
}

// The role picker needs at least two displays. Optimize for needs the first flag set and a
// non-empty member list.
TEST(OptimizeForTest, PickersShowWithTwoDisplaysAndOptimizeOnlyForASet) {
    EXPECT_FALSE(showsRolePicker(1));
    EXPECT_TRUE(showsRolePicker(2));
    EXPECT_FALSE(showsOptimizeFor(true, {}));
    EXPECT_TRUE(showsOptimizeFor(true, {1, 2}));
    EXPECT_FALSE(showsOptimizeFor(false, {1, 2}));
}

CrossdeckDeviceRef device(std::uint8_t last, std::string name) {
    // Only the last byte is set, so these devices differ in ID through that byte alone; the fixed
    // model and empty display list leave name and ID as the only sort inputs.
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = last;
    return std::make_shared<const CrossdeckDevice>(CrossdeckDeviceID{bytes}, std::move(name), "Korvo1,1", std::nullopt,
                                                   std::vector<CrossdeckDisplayRef>{});
}

// The expected order sorts by name, with lowercase "studio" (3) ahead of "Studio". Only identical
// names fall back to the ID byte (1 before 2), and equal IDs under different names, such as
// "Zimmer" and "Studio" at 1, both stay.
TEST(AddDisplayMenuRulesTest, LinkedDevicesSortByNameThenByID) {
    const auto sorted = sortedLinkedDevices(
        {device(3, "studio"), device(9, "Atelier"), device(1, "Zimmer"), device(2, "Studio"), device(1, "Studio")});
    std::vector<std::pair<std::string, int>> order;
    for (const auto& entry : sorted) order.emplace_back(entry->displayName(), entry->id().bytes[15]);
    const std::vector<std::pair<std::string, int>> expected{
        {"Atelier", 9}, {"studio", 3}, {"Studio", 1}, {"Studio", 2}, {"Zimmer", 1}};
    EXPECT_EQ(order, expected);
}

TEST(AddDisplayMenuRulesTest, NamesMatchUnderCanonicalEquivalence) {
    // A precomposed é and an e with a combining acute compare equal, while a missing accent or a
    // case difference does not.
    EXPECT_TRUE(basilon::canonicallyEqual("Caf\u00e9 Pellin", "Cafe\u0301 Pellin"));
    EXPECT_FALSE(basilon::canonicallyEqual("Cafe Pellin", "Caf\u00e9 Pellin"));
    EXPECT_FALSE(basilon::canonicallyEqual("studio", "Studio"));
}

TEST(AddDisplayMenuRulesTest, TheMenuShowsWhenAnythingIsListed) {
    // The menu shows when either kind of entry is listed, and hides only when both are absent.
    EXPECT_FALSE(showsAddDisplayMenu(false, false));
    EXPECT_TRUE(showsAddDisplayMenu(true, false));
    EXPECT_TRUE(showsAddDisplayMenu(false, true));
}

}  // namespace
}  // namespace displays
