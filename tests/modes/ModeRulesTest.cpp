/*
 * Checks the display mode rules as plain functions over plain facts, with no display involved.
 * Small builders make fixed, variable and adaptive ModeFacts. Each test feeds tables of cases to
 * one rule: choosing the closest mode with its log lines, ordering refresh rates into picker rows,
 * tracking switches sent to a display, the low-resolution test, the chiclet capability, kind,
 * group, safe-boot, image and title rules, the default resolution, and the TV policy values.
 */
#include "modes/ModeRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace displays {
namespace {

using ulog::Level;

// Builds a fixed-rate mode at the given resolution; the defaulted resolution makes every candidate
// in a case share one resolution.
ModeFacts fixed(std::int32_t number, float rate, std::string resolution = "1920 x 1080") {
    ModeFacts mode;
    mode.number = number;
    mode.resolutionString = std::move(resolution);
    mode.scanRate = rate;
    // Rate in 16.16 fixed point, truncated: 60.0 gives 3932160, and 59.94 gives about 3928227.
    mode.fixPtRefreshRate = static_cast<std::int32_t>(rate * 65536.0f);
    char text[32];
    // %g drops trailing zeros, so 60.0 reads "60 Hertz" and 59.94 reads "59.94 Hertz", as the
    // expected log lines spell them.
    std::snprintf(text, sizeof text, "%g Hertz", static_cast<double>(rate));
    mode.refreshString = text;
    return mode;
}

// The same rate marked variable, whose refresh string "Variable" is what appears in the "Ignoring
// …" lines.
ModeFacts variable(std::int32_t number, float rate) {
    auto mode = fixed(number, rate);
    mode.isVRR = true;
    mode.refreshString = "Variable";
    return mode;
}

// Keeps its numeric refresh string; the cases show an adaptive mode is matched as variable.
ModeFacts adaptive(std::int32_t number, float rate) {
    auto mode = fixed(number, rate);
    mode.isVelomode = true;
    return mode;
}

// Keeps only the text, so the case tables compare messages while levels are checked in their own
// test.
std::vector<std::string> messages(const std::vector<RuleLogLine>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.message);
    return texts;
}

struct BestModeCase {
    const char* name;
    ModeFacts current;
    std::vector<ModeFacts> candidates;
    // A mode number, not an index; the loop maps the chosen index to its number.
    std::optional<std::int32_t> chosenNumber;
    std::vector<std::string> lines;
};

// Ties keep the earlier candidate: 59 and 61 are both 1 away from 60, so mode 11 wins. With a
// variable current mode of 144 and only fixed candidates, each is ignored, then the fallback picks
// 120 (24 away) over 60 (84 away). A fixed current mode never falls back to variable ones and ends
// with the "nil" line.
TEST(BestDisplayMode, PicksAnExactRateElseTheClosestOfTheSameVariability) {
    const BestModeCase cases[] = {
        {"an exact 60.0 ends the search",
         fixed(1, 60.0f),
         {fixed(11, 59.94f), fixed(12, 60.0f), fixed(13, 120.0f)},
         12,
         {"Found an exact scan rate match for \u201C60 Hertz\u201D.",
          "Chose mode 12 rate \u201C60 Hertz\u201D as closest to \u201C60 Hertz\u201D."}},
        {"of two equal distances the earlier stays",
         fixed(1, 60.0f),
         {fixed(11, 59.0f), fixed(12, 61.0f)},
         11,
         {"Chose mode 11 rate \u201C59 Hertz\u201D as closest to \u201C60 Hertz\u201D."}},
        {"a variable current mode falls back to fixed rates",
         variable(1, 144.0f),
         {fixed(11, 60.0f), fixed(12, 120.0f)},
         12,
         {"Ignoring \u201C1920 x 1080 (60 Hertz)\u201D (fixed vs. variable rate).",
          "Ignoring \u201C1920 x 1080 (120 Hertz)\u201D (fixed vs. variable rate).",
          "No matching variable refresh rate mode found. Checking fixed refresh rate...",
          "Fall back to fixed refresh rate with mode 12 rate \u201C120 Hertz\u201D as closest to \u201CVariable\u201D.",
          "Chose mode 12 rate \u201C120 Hertz\u201D as closest to \u201CVariable\u201D."}},
        {"a fixed current mode never takes a variable one",
         fixed(1, 60.0f),
         {variable(11, 60.0f), adaptive(12, 120.0f)},
         std::nullopt,
         {"Ignoring \u201C1920 x 1080 (Variable)\u201D (fixed vs. variable rate).",
          "Ignoring \u201C1920 x 1080 (120 Hertz)\u201D (fixed vs. variable rate).",
          "Chose mode nil rate \u201C(nil)\u201D as closest to \u201C60 Hertz\u201D."}},
        {"an adaptive current mode counts as variable",
         adaptive(1, 120.0f),
         {fixed(11, 60.0f), adaptive(12, 100.0f)},
         12,
         {"Ignoring \u201C1920 x 1080 (60 Hertz)\u201D (fixed vs. variable rate).",
          "Chose mode 12 rate \u201C100 Hertz\u201D as closest to \u201C120 Hertz\u201D."}},
        {"no candidates",
         fixed(1, 60.0f),
         {},
         std::nullopt,
         {"Chose mode nil rate \u201C(nil)\u201D as closest to \u201C60 Hertz\u201D."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // chosen is an optional index into the candidates.
        const auto choice = chooseBestMode(c.current, c.candidates);
        std::optional<std::int32_t> number;
        if (choice.chosen) number = c.candidates[*choice.chosen].number;
        EXPECT_EQ(number, c.chosenNumber);
        EXPECT_EQ(messages(choice.lines), c.lines);
    }
}

// One variable current mode and one fixed candidate give exactly four lines: the ignored candidate
// at debug, then the no-match, fallback and choice lines at the default level.
TEST(BestDisplayMode, FallbackAndChoiceLinesAreAtDefaultLevelAndIgnoringAtDebug) {
    const auto choice = chooseBestMode(variable(1, 144.0f), {fixed(11, 60.0f)});
    ASSERT_EQ(choice.lines.size(), 4u);
    EXPECT_EQ(choice.lines[0].level, Level::debug);
    EXPECT_EQ(choice.lines[1].level, Level::defaultLevel);
    EXPECT_EQ(choice.lines[2].level, Level::defaultLevel);
    EXPECT_EQ(choice.lines[3].level, Level::defaultLevel);
}

TEST(RefreshRates, ListsRunFromTheHighestRateWithEqualRatesReversed) {
    // Fixed rates 120, 60, 48 and a second 60, in the platform's order.
    const std::vector<ModeFacts> modes{fixed(1, 120.0f),    fixed(2, 60.0f),     fixed(3, 48.0f),   fixed(4, 60.0f),
                                       variable(5, 144.0f), adaptive(6, 120.0f), variable(7, 60.0f)};
    // The result holds index lists into the input, one per kind.
    const auto lists = sortRefreshRates(modes);
    // Highest rate first; the two 60 Hz modes at indexes 1 and 3 come out as 3 then 1, the reverse
    // of their input order.
    EXPECT_EQ(lists.standard, (std::vector<std::size_t>{0, 3, 1, 2}));
    EXPECT_EQ(lists.vrr, (std::vector<std::size_t>{4, 6}));
    EXPECT_EQ(lists.velomode, (std::vector<std::size_t>{5}));
}

// The arguments are counts in the order adaptive, variable, fixed. Only the first row of each
// variable kind is shown, whatever its count, while every fixed rate gets a row. A divider goes
// between each two non-empty groups, so a lone group has none.
TEST(RefreshRates, PickerRowsShowTheFirstVariableRatesWithDividersBeforeFixedOnes) {
    using enum RefreshRowKind;
    struct Case {
        const char* name;
        std::size_t velomode, vrr, standard;
        std::vector<RefreshRow> rows;
    };
    const Case cases[] = {
        {"two variable and three fixed",
         0,
         2,
         3,
         {{vrr, 0}, {divider, 0}, {standard, 0}, {standard, 1}, {standard, 2}}},
        {"variable alone needs no divider", 0, 2, 0, {{vrr, 0}}},
        {"adaptive alone needs no divider", 3, 0, 0, {{velomode, 0}}},
        {"all three kinds", 1, 1, 1, {{velomode, 0}, {divider, 0}, {vrr, 0}, {divider, 0}, {standard, 0}}},
        {"fixed only", 0, 0, 2, {{standard, 0}, {standard, 1}}},
        {"nothing", 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refreshRows(c.velomode, c.vrr, c.standard), c.rows);
    }
}

// What a display was sent and has not shown yet: a value is sent unless the display ends up
// showing it anyway, and a rebuild that finds a value shown has seen everything before it.
TEST(SwitchesUnderWay, SendsWhatTheDisplayWouldNotEndUpShowing) {
    // sent is the order of values sent; shown is what the display shows now.
    struct Case {
        std::vector<std::int32_t> sent;
        std::int32_t shown;
        std::int32_t value;
        bool needsSending;
        bool doneAtValue;  // a display showing the value has carried out all it was sent
    };
    // A value needs sending unless it is the last value sent, or nothing is under way and it is
    // shown already. doneAt holds when the value is the last sent or nothing is under way.
    const Case cases[] = {
        {{}, 60, 60, false, true},           // shown, nothing on its way
        {{}, 60, 120, true, true},           // a new value
        {{120}, 60, 60, true, false},        // back to the value still shown: sent again
        {{120}, 60, 120, false, true},       // already on its way
        {{60, 144}, 144, 144, false, true},  // on its way last (144 shown now only in passing)
        {{60, 144}, 60, 60, true, false},    // 144 comes after it
    };
    for (const auto& c : cases) {
        SwitchesUnderWay underWay;
        for (auto value : c.sent) underWay.sent(value);
        EXPECT_EQ(underWay.needsSending(c.value, c.shown), c.needsSending) << c.shown << " " << c.value;
        EXPECT_EQ(underWay.doneAt(c.value), c.doneAtValue) << c.shown << " " << c.value;
    }
    // seen drops every value up to and including the one seen: seeing 120 drops 60 and 120 and
    // leaves 144.
    SwitchesUnderWay underWay;
    underWay.sent(60);
    underWay.sent(120);
    underWay.sent(144);
    underWay.seen(120);
    EXPECT_EQ(underWay.values(), (std::vector<std::int32_t>{144}));
    // 60 is no longer listed, so seeing it changes nothing.
    underWay.seen(60);
    EXPECT_EQ(underWay.values(), (std::vector<std::int32_t>{144}));
    EXPECT_TRUE(underWay.doneAt(144));
    underWay.seen(144);
    EXPECT_TRUE(underWay.empty());
}

// Width under 1024 or height under 720, with the two swapped at 90 and 270 degrees. So 720 × 1024
// at 90 reads as 1024 × 720 and is not low, while at 0 its width of 720 is low, and 719 × 1200 at
// 90 reads as 1200 × 719 and is low.
TEST(LowResolution, IsUnder1024By720TurnedWithTheDisplay) {
    struct Case {
        std::int32_t width, height, orientation;
        bool low;
    };
    const Case cases[] = {
        {1024, 720, 0, false},  {1023, 900, 0, true},    {1280, 719, 0, true},
        {1023, 900, 180, true}, {720, 1024, 90, false},  {719, 1200, 90, true},
        {800, 1023, 270, true}, {720, 1024, 270, false}, {720, 1024, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                     std::to_string(c.orientation));
        EXPECT_EQ(isLowResolution(c.width, c.height, c.orientation), c.low);
    }
}

TEST(ChicletCapability, FourKNeedsFourOrFiveGridModesWithNativeFullSizeModes) {
    // native is full size (1.0) and native; nonNative is full size but not native; scaled is 2.0
    // and not native.
    const GridModeFacts native{1.0f, true}, nonNative{1.0f, false}, scaled{2.0f, false};
    struct Case {
        const char* name;
        bool is4K;
        std::vector<GridModeFacts> modes;
        bool capable;
    };
    // Capable only when the display is 4K, there are four or five modes, and the first is native
    // at full size; three or six modes, or a non-native first mode, fail.
    const Case cases[] = {
        {"five modes", true, {native, scaled, scaled, scaled, scaled}, true},
        {"four modes", true, {native, scaled, scaled, scaled}, true},
        {"three modes", true, {native, scaled, scaled}, false},
        {"six modes", true, {native, scaled, scaled, scaled, scaled, scaled}, false},
        {"a non-native full-size mode", true, {nonNative, scaled, scaled, scaled}, false},
        {"not 4K", false, {native, scaled, scaled, scaled, scaled}, false},
        {"no modes", true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is4KChicletCapable(c.is4K, c.modes), c.capable);
    }
    // The general test holds when either argument is true.
    EXPECT_TRUE(isChicletCapable(true, false));
    EXPECT_TRUE(isChicletCapable(false, true));
    EXPECT_FALSE(isChicletCapable(false, false));
}

TEST(ChicletCapability, KindTableFollowsGridListCapabilityAndShowAll) {
    struct Case {
        bool prefer, list, fourK, all;
        std::int32_t kind;
    };
    // Arguments in order: prefer, list, fourK, all. With prefer set and list clear the kind is 0
    // whatever else holds. Otherwise a 4K display gives 1, or 2 with all set, and a display that
    // is not 4K gives 5 with all set and 0 without.
    const Case cases[] = {
        {true, false, true, false, 0}, {true, false, true, true, 0},    {true, false, false, true, 0},
        {true, true, true, false, 1},  {true, true, true, true, 2},     {false, false, true, false, 1},
        {false, false, true, true, 2}, {false, false, false, false, 0}, {false, false, false, true, 5},
        {true, true, false, true, 5},  {true, true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prefer << c.list << c.fourK << c.all);
        EXPECT_EQ(resolutionKind(c.prefer, c.list, c.fourK, c.all), c.kind);
    }
}

// An external capable display takes the mini 4K group with four modes and the 4K group with five;
// an external display that is not capable gets no group. A built-in panel with two modes takes
// altCrisplane. With five, the last two facts choose mini, mini alt, alt or no change. Each chosen
// group comes with a line naming it, and no group means no line.
TEST(ActiveGroup, FollowsTheBuiltInPanelAndTheFourKModeCount) {
    using enum ResolutionActiveGroup;
    struct Case {
        const char* name;
        GroupFacts facts;
        std::optional<ResolutionActiveGroup> group;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"external 4K with four", {false, true, 4}, activeGroupMini4K, "Active display group is mini4KGroup"},
        {"external 4K with five", {false, true, 5}, activeGroup4K, "Active display group is fourKGroup"},
        {"external not capable", {false, false, 5}, std::nullopt, std::nullopt},
        {"built-in with two", {true, false, 2}, activeGroupAltCrisplane, "Active display group is altCrisplaneGroup"},
        {"small, third default",
         {true, false, 5, true, true},
         activeGroupMiniCrisplane,
         "Active display group is miniCrisplaneGroup"},
        {"small, third not default",
         {true, false, 5, false, true},
         activeGroupMiniAltCrisplane,
         "Active display group is miniAltCrisplaneGroup"},
        {"large, third not default",
         {true, false, 5, false, false},
         activeGroupAltCrisplane,
         "Active display group is altCrisplaneGroup"},
        {"large, third default keeps the group", {true, false, 5, true, false}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = chooseActiveGroup(c.facts);
        EXPECT_EQ(choice.group, c.group);
        EXPECT_EQ(choice.line, c.line);
    }
}

TEST(SafeBoot, DisablesTheLargerSpaceChicletsByGroupAndCount) {
    using enum ResolutionActiveGroup;
    struct Case {
        const char* name;
        ResolutionActiveGroup group;
        std::size_t count;
        std::vector<bool> disabled;  // by index 0...
    };
    // The mini groups disable indexes 2 and 3 only at a count of four; 4K with five disables 3 and
    // 4, and alt with four disables 3.
    const Case cases[] = {
        {"mini with four", activeGroupMiniCrisplane, 4, {false, false, true, true}},
        {"mini alt with four", activeGroupMiniAltCrisplane, 4, {false, false, true, true}},
        {"mini with five", activeGroupMiniCrisplane, 5, {false, false, false, false, false}},
        {"mini with three", activeGroupMiniCrisplane, 3, {false, false, false}},
        {"mini with two", activeGroupMiniCrisplane, 2, {false, false}},
        {"4K with five", activeGroup4K, 5, {false, false, false, true, true}},
        {"alt with four", activeGroupAltCrisplane, 4, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.disabled.size(); ++i)
            EXPECT_EQ(isChicletDisabledInSafeBoot(c.group, c.count, static_cast<std::int64_t>(i)), c.disabled[i])
                << "index " << i;
    }
}

// Counts back from the last string: with three strings "C" is 0 and "A" is 2. A string not in the
// list, or an empty list, gives -1.
TEST(Resolutions, DefaultIndexCountsFromTheEnd) {
    const std::vector<std::string> strings{"A", "B", "C"};
    EXPECT_EQ(defaultResolutionIndex(strings, "C"), 0);
    EXPECT_EQ(defaultResolutionIndex(strings, "A"), 2);
    EXPECT_EQ(defaultResolutionIndex(strings, "D"), -1);
    EXPECT_EQ(defaultResolutionIndex(strings, ""), -1);
    EXPECT_EQ(defaultResolutionIndex({}, "A"), -1);
}

// " (Default)" is added only when the two strings match exactly.
TEST(Resolutions, LabelMarksOnlyTheDefault) {
    EXPECT_EQ(labelForResolution("3008 \u00D7 1692", "3008 \u00D7 1692"), "3008 \u00D7 1692 (Default)");
    EXPECT_EQ(labelForResolution("2560 \u00D7 1440", "3008 \u00D7 1692"), "2560 \u00D7 1440");
    // Without a default mode the default string is empty and no listed resolution is marked.
    EXPECT_EQ(labelForResolution("1920 x 1080", ""), "1920 x 1080");
}

// Images run from Resolution5 down to Resolution1, starting at the count when it is under five:
// count 4 begins at Resolution4. A count over five shows five images and leaves later indexes
// without one, and index -1 or an index at or past the count gives nothing. visibleChiclets caps
// at five.
TEST(ChicletImages, StayWithinTheFiveImagesForAnyCount) {
    struct Case {
        std::int64_t count;
        std::vector<std::optional<std::string>> names;  // indexes 0...
    };
    const Case cases[] = {
        {5, {"Resolution5", "Resolution4", "Resolution3", "Resolution2", "Resolution1", std::nullopt}},
        {4, {"Resolution4", "Resolution3", "Resolution2", "Resolution1", std::nullopt}},
        {7, {"Resolution5", "Resolution4", "Resolution3", "Resolution2", "Resolution1", std::nullopt, std::nullopt}},
        {1, {"Resolution1", std::nullopt}},
        {0, {std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(chicletImageName(c.count, static_cast<std::int64_t>(i)), c.names[i]) << "index " << i;
        EXPECT_EQ(chicletImageName(c.count, -1), std::nullopt);
    }
    EXPECT_EQ(visibleChiclets(0), 0);
    EXPECT_EQ(visibleChiclets(9), 5);
}

// A row has n cells, starting with largerText and ending with moreSpace. A default inside the row
// becomes defaultTitle, with a fade line on each side spanning the cells to the ends: n = 5 and d
// = 2 give spans of 1 and 1. A default at an end, or -1, leaves one fade line spanning 3, then
// spacers.
TEST(ChicletTitles, RowTableForEachDefaultPosition) {
    using enum TitleCellKind;
    struct Case {
        const char* name;
        std::int64_t n, d;
        std::vector<TitleCell> row;
    };
    const Case cases[] = {
        {"five, default at 2",
         5,
         2,
         {{largerText}, {fadeLineLeft, 1}, {defaultTitle}, {fadeLineRight, 1}, {moreSpace}}},
        {"five, default at 0", 5, 0, {{largerText}, {fadeLineRight, 3}, {spacer}, {spacer}, {moreSpace}}},
        {"five, default at 4", 5, 4, {{largerText}, {fadeLineLeft, 3}, {spacer}, {spacer}, {moreSpace}}},
        {"four, default at 1", 4, 1, {{largerText}, {defaultTitle}, {fadeLineRight, 1}, {moreSpace}}},
        {"five, no default", 5, -1, {{largerText}, {fadeLineRight, 3}, {spacer}, {spacer}, {moreSpace}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chicletTitleRow(c.n, c.d), c.row);
    }
}

// The window server values 0, 1, 2 and 4 map to policies and back again; 3, 5 and the largest
// 32-bit value map to none, so their empty title strings are never compared.
TEST(TVPolicies, WindowServerValuesTitlesAndSubtitles) {
    struct Case {
        std::uint32_t value;
        std::optional<TVPolicy> policy;
        std::string title;
        std::string subtitle;
    };
    const Case cases[] = {
        {0, TVPolicy::ask, "Ask What to Show", "Choose what to show or use the TV as a secondary display."},
        {1, TVPolicy::mirrorDisplay, "Mirror Entire Screen",
         "Everything you can see on your screen will be visible on the TV."},
        {2, TVPolicy::mirrorWindow, "Choose Window or App",
         "Only the window or app you have selected will be visible on the TV."},
        {4, TVPolicy::extend, "Use as Extended Display", "Use this screen as a secondary display to the TV."},
        {3, std::nullopt, "", ""},
        {5, std::nullopt, "", ""},
        {0xFFFFFFFF, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(tvPolicy(c.value), c.policy);
        if (!c.policy) continue;
        EXPECT_EQ(tvPolicyValue(*c.policy), c.value);
        EXPECT_EQ(tvPolicyTitle(*c.policy), c.title);
        EXPECT_EQ(tvPolicySubtitle(*c.policy), c.subtitle);
    }
}

}  // namespace
}  // namespace displays
