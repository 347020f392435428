/*
 * Checks the rules the display chooser uses to turn orientations into preview angles, to pick a
 * display's rotation and type identifier, and to decide whether a linked display belongs to a
 * tablet. The tests are table-driven, and each case is named through SCOPED_TRACE. MachineTest
 * supplies the simulated machine, whose default scenario has a connected tablet carrying linked
 * display 1. The last test also runs a preview refresh against the simulated platform with a fault
 * injected, then reads the call journal to see which preview requests the first pass makes.
 */
#include "shell/DisplayNavigationRules.h"

#include "core/Display.h"
#include "core/TabletDisplay.h"
#include "core/TessaryDeviceDisplay.h"
#include "shell/ChooserOrder.h"
#include "shell/DisplayNavigationPreviews.h"
#include "tests/support/Displays.h"
#include "tests/support/MachineTest.h"
#include "tests/support/Scenarios.h"

#include "platform/Kindrel.h"
#include "platform/Morvane.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace displays {
namespace {

using Orientation = CrossdeckDisplayOrientation;

// A linked display's orientation maps up to 0, left to 90, right to 180 and down to 270, and an
// absent orientation gives 0, the same as up.
TEST(DisplayNavigationOrientation, TurnsLinkedOrientationsIntoDegrees) {
    struct Case {
        std::string_view name;
        std::optional<Orientation> orientation;
        XwDisplayEnclosurePreviewOrientation degrees;
    };
    const Case cases[] = {
        {"none", std::nullopt, 0},          {"up", Orientation::up, 0},       {"left", Orientation::left, 90},
        {"right", Orientation::right, 180}, {"down", Orientation::down, 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(degrees(c.orientation), c.degrees);
    }
}

// Only exact quarter turns from 0 to 270 pass through. A 45 is not a quarter turn, 360 is not
// folded back modulo 360, and -90 is not normalised to 270, so each of these gives 0.
TEST(DisplayNavigationOrientation, KeepsOnlyQuarterTurnsOfALocalDisplay) {
    const std::pair<std::int32_t, XwDisplayEnclosurePreviewOrientation> cases[] = {
        {0, 0}, {45, 0}, {90, 90}, {180, 180}, {270, 270}, {360, 0}, {-90, 0},
    };
    for (const auto& [degrees, expected] : cases) {
        SCOPED_TRACE(degrees);
        EXPECT_EQ(previewOrientation(degrees), expected);
    }
}

class DisplayNavigationRulesTest : public MachineTest {};

TEST_F(DisplayNavigationRulesTest, RotationFollowsTheLinkedDisplayElseTheLocalOne) {
    // The scenario entry at index 1 is expected to be display 2: rotation(local(2)) reads its 90,
    // while display 1 keeps 0.
    useScenario([](sim::Scenario& scenario) { scenario.displays[1].orientation = 90; });
    EXPECT_EQ(rotation(*local(2)), 90);
    EXPECT_EQ(rotation(*local(1)), 0);
    // A linked display's own orientation decides its rotation (right gives 180). With no
    // orientation set, the rotation is 0.
    EXPECT_EQ(rotation(*linked([](auto& v) { v.orientation = Orientation::right; })), 180);
    EXPECT_EQ(rotation(*linked([](auto&) {})), 0);
}

// The device lookup is expected only for a built-in display whose ID some connected device
// carries. ID 99 matches no device, and ID 1 without isBuiltIn gets no type either.
TEST_F(DisplayNavigationRulesTest, TypeIdentifierIsTheDisplaysOwnElseItsConnectedDevicesForABuiltInDisplay) {
    struct Case {
        std::string_view name;
        void (*edit)(CrossdeckDisplay::Values&);
        std::optional<std::string> type;
    };
    // The default machine has a connected tablet of type "com.tavrel.pellin.8" whose
    // built-in display has the linked display ID 1.
    const Case cases[] = {
        {"its own type",
         [](CrossdeckDisplay::Values& v) { v.typeIdentifier = KrType::typeWithIdentifier("com.tavrel.korvo"); },
         "com.tavrel.korvo"},
        {"built in, owned by a connected device",
         [](CrossdeckDisplay::Values& v) {
             v.id = CrossdeckDisplayID(1);
             v.isBuiltIn = true;
         },
         "com.tavrel.pellin.8"},
        {"built in, owned by no device",
         [](CrossdeckDisplay::Values& v) {
             v.id = CrossdeckDisplayID(99);
             v.isBuiltIn = true;
         },
         std::nullopt},
        {"not built in", [](CrossdeckDisplay::Values& v) { v.id = CrossdeckDisplayID(1); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from default Values, so only the fields its edit sets differ between
        // cases.
        CrossdeckDisplay::Values values;
        c.edit(values);
        const auto type = typeIdentifier(CrossdeckDisplay(values));
        // Both sides become optional strings, so an absent type compares equal to a nullopt
        // expectation.
        EXPECT_EQ(type ? std::optional(type->identifier()) : std::nullopt, c.type);
    }
}

// Three places ask whether a linked display is a tablet's: the display model (isPellin), the
// chooser's names (isLinkedPellin, showsDeviceName) and its first preview pass (a tablet
// without a large picture takes the small one). They ask the one rule, so they agree.
TEST_F(DisplayNavigationRulesTest, EveryTabletQuestionAgreesWithTheOneRule) {
    struct Case {
        std::string_view name;
        std::optional<std::string> ownType;
        void (*edit)(CrossdeckDisplay::Values&);
        bool tablet;
    };
    auto none = [](CrossdeckDisplay::Values&) {};
    // The default machine's connected tablet ("com.tavrel.pellin.8") carries the built-in
    // linked display 1.
    auto carriedByTheTablet = [](CrossdeckDisplay::Values& v) {
        v.id = CrossdeckDisplayID(1);
        v.isBuiltIn = true;
    };
    // The look-alike case expects false for an identifier that merely starts with the tablet
    // type's text, so a plain string-prefix test would not satisfy these cases.
    const Case cases[] = {
        {"a tablet model's own type", "com.tavrel.pellin.8", none, true},
        {"the tablet type itself", "com.tavrel.pellin", none, true},
        {"a look-alike name, not under the tablet type", "com.tavrel.pellinx", none, false},
        {"a computer's type", "com.tavrel.korvo", none, false},
        {"no type of its own, built into the connected tablet", std::nullopt, carriedByTheTablet, true},
        {"its own type wins over the device that carries it", "com.tavrel.korvo", carriedByTheTablet, false},
        {"no type, built into no known device", std::nullopt,
         [](CrossdeckDisplay::Values& v) {
             v.id = CrossdeckDisplayID(99);
             v.isBuiltIn = true;
         },
         false},
        {"no type, not built in", std::nullopt, [](CrossdeckDisplay::Values& v) { v.id = CrossdeckDisplayID(1); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto display = linked(c.edit, c.ownType);
        EXPECT_EQ(isTabletDisplay(*display->display()), c.tablet);
        EXPECT_EQ(display->isPellin(), c.tablet);
        EXPECT_EQ(isLinkedPellin(*display), c.tablet);
        // The device name is expected to show exactly when the display is not a tablet's, with the
        // second argument true.
        EXPECT_EQ(showsDeviceName(*display, true), !c.tablet);

        // The first pass asks for the small picture by type only for a tablet.
        auto state = DisplayNavigationState::make();
        auto& faults = sim::Machine::shared()->faults();
        faults.clear();
        // With every preview request answered by nothing, the journal records which requests the
        // first pass makes, whatever pictures would have come back.
        faults.inject({"displayEnclosurePreview", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::none)});
        // The journal is cleared per case, so only this case's refresh is counted.
        clearJournal();
        refreshDisplayPreviews(state, {display});
        const auto calls = journalArguments("displayEnclosurePreview");
        // A small picture asked for by type appears in the journal as "size=0, type=…" with
        // fallback=false. Only such a call counts.
        const bool smallByType = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.starts_with("size=0, type=") && call.find("fallback=false") != std::string::npos;
        });
        EXPECT_EQ(smallByType, c.tablet) << ::testing::PrintToString(calls);
        // Clearing the faults keeps the injection from reaching the next case or test.
        faults.clear();
    }
}

}  // namespace
}  // namespace displays
