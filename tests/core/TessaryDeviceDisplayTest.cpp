/*
 * Checks how a `TessaryDeviceDisplay` answers from the device and linked display it is built on.
 * The fixture builds a linked display (ID 7 unless edited) and wraps it as the only display of a
 * device with a fixed ID, name and model and an optional type. It then makes the display from
 * both. Most tests run a table of edits under `SCOPED_TRACE`, so a failure names its row.
 */
#include "core/TessaryDeviceDisplay.h"
#include "core/DisplayModule.h"
#include "core/DisplaysManager.h"
#include "tests/support/MachineTest.h"

#include "platform/Crossdeck.h"
#include "platform/Kindrel.h"
#include "platform/halcyra/ZqImage.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace displays {
namespace {

class TessaryDeviceDisplayTest : public MachineTest {
protected:
    // The ID is set before `edit`, so an edit can replace it, as the tablet test does with ID 1.
    static std::shared_ptr<const CrossdeckDisplay> linkedDisplay(void (*edit)(CrossdeckDisplay::Values&)) {
        CrossdeckDisplay::Values values;
        values.id = CrossdeckDisplayID(7);
        edit(values);
        return std::make_shared<const CrossdeckDisplay>(values);
    }
    static std::shared_ptr<const CrossdeckDevice> device(std::optional<std::string> typeIdentifier,
                                                         std::shared_ptr<const CrossdeckDisplay> display) {
        // A fixed UUID gives every built device the same ID.
        auto id = CrossdeckDeviceID::fromUUID(*ZqUUID::fromString("6F1D2C3B-8A4E-4F5D-9C2B-1E0A7B6C5D4E"));
        std::optional<KrType> type;
        // Without an identifier the device has no type; the last tablet case depends on this.
        if (typeIdentifier) type = KrType::typeWithIdentifier(*typeIdentifier);
        return std::make_shared<const CrossdeckDevice>(id, "Studio Tablet", "Pellin8,1", type, std::vector{display});
    }
    // By default the display is not mirrored (mirror ID 0) and its device has the tablet type.
    static TessaryDeviceDisplayRef make(std::shared_ptr<const CrossdeckDisplay> display, DisplayID mirrorID = 0,
                                        std::optional<std::string> type = "com.tavrel.pellin.8") {
        return TessaryDeviceDisplay::make(device(std::move(type), display), display, mirrorID, -1);
    }
};

struct NameCase {
    std::string_view name;
    void (*edit)(CrossdeckDisplay::Values&);
    std::string_view expected;
};

// The display name is used only when the display is not built in. Both a built-in display and an
// unnamed one read "Built-in Display".
const NameCase kNameCases[] = {
    {"named external display", [](CrossdeckDisplay::Values& v) { v.displayName = "Reference Monitor"; },
     "Reference Monitor"},
    {"built-in display, named or not",
     [](CrossdeckDisplay::Values& v) {
         v.isBuiltIn = true;
         v.displayName = "Panel";
     },
     "Built-in Display"},
    {"unnamed display that is not built in", [](CrossdeckDisplay::Values&) {}, "Built-in Display"},
};

TEST_F(TessaryDeviceDisplayTest, IsNamedFromItsLinkedDisplay) {
    for (const auto& c : kNameCases) {
        SCOPED_TRACE(c.name);
        const auto display = make(linkedDisplay(c.edit));
        EXPECT_EQ(display->localizedName(), c.expected);
        // The device name always comes from the device, whatever the row changes.
        EXPECT_EQ(display->deviceName(), "Studio Tablet");
    }
}

struct MirrorCase {
    std::string_view name;
    void (*edit)(CrossdeckDisplay::Values&);
    bool isMirrored;
    bool isMirrorMaster;
};

// `isMirror` with a primary is a mirrored non-source. `isMirror` without one makes the display the
// source of its set.
const MirrorCase kMirrorCases[] = {
    {"a mirror with a primary",
     [](CrossdeckDisplay::Values& v) {
         v.isMirror = true;
         v.mirrorPrimary = CrossdeckDisplayID(8);
     },
     true, false},
    {"the source of a set", [](CrossdeckDisplay::Values& v) { v.isMirror = true; }, true, true},
    {"outside any set", [](CrossdeckDisplay::Values&) {}, false, false},
};

TEST_F(TessaryDeviceDisplayTest, AnswersMirroringFromItsLinkedDisplay) {
    for (const auto& c : kMirrorCases) {
        SCOPED_TRACE(c.name);
        const auto display = make(linkedDisplay(c.edit), -2);
        EXPECT_EQ(display->isMirrored(), c.isMirrored);
        EXPECT_EQ(display->isMirrorMaster(), c.isMirrorMaster);
        // In every row the master is the display itself, and its ID is the -2 given to `make`. The
        // linked display's primary (8) has no effect on either.
        EXPECT_EQ(display->mirrorMaster(), display);
        EXPECT_EQ(display->mirrorMasterDisplayID(), -2);
    }
}

// The type a linked display stands for decides (core/TabletDisplay.h): its own, else for a
// built-in display its connected device's.
TEST_F(TessaryDeviceDisplayTest, IsATabletScreenWhenTheTypeItStandsForIsATablets) {
    // The default machine's connected tablet ("com.tavrel.pellin.8") carries the built-in
    // linked display 1.
    const auto builtIntoTheTablet = linkedDisplay([](CrossdeckDisplay::Values& v) {
        v.id = CrossdeckDisplayID(1);
        v.isBuiltIn = true;
    });
    const auto tabletTyped = linkedDisplay(
        [](CrossdeckDisplay::Values& v) { v.typeIdentifier = KrType::typeWithIdentifier("com.tavrel.pellin.8"); });
    const auto computerTyped = linkedDisplay(
        [](CrossdeckDisplay::Values& v) { v.typeIdentifier = KrType::typeWithIdentifier("com.tavrel.computer"); });
    const auto plain = linkedDisplay([](CrossdeckDisplay::Values&) {});
    // The display has no type of its own, so, being built in, it takes its tablet device's type.
    EXPECT_TRUE(make(builtIntoTheTablet)->isPellin());
    // The display's own tablet type wins over its device's computer type.
    EXPECT_TRUE(make(tabletTyped, 0, "com.tavrel.computer")->isPellin());
    // Likewise, its own computer type wins over the device's tablet type.
    EXPECT_FALSE(make(computerTyped, 0, "com.tavrel.pellin.8")->isPellin());
    // A display of a tablet that is not its own screen, with no type of its own.
    EXPECT_FALSE(make(plain, 0, "com.tavrel.pellin.8")->isPellin());
    // With no type on either the display or its device, nothing marks it as a tablet.
    EXPECT_FALSE(make(plain, 0, std::nullopt)->isPellin());
}

// The desktop image is always the system hero image; a write neither sticks nor creates a
// snapshotter.
TEST_F(TessaryDeviceDisplayTest, ShowsTheHeroPictureAndIgnoresWrites) {
    const auto display = make(linkedDisplay([](CrossdeckDisplay::Values&) {}));
    EXPECT_EQ(display->snapshotter(), nullptr);
    EXPECT_EQ(display->desktopImage(), DisplaysManager::shared()->osHeroImage());
    display->setDesktopImage(ZqImage::make());
    EXPECT_EQ(display->desktopImage(), DisplaysManager::shared()->osHeroImage());

    // Without a snapshot provider, monitoring only logs.
    display->monitorDesktopImage(true);
    // Advancing the clock lets any monitoring work run; even so, no snapshotter appears.
    advance(std::chrono::seconds(1));
    EXPECT_EQ(display->snapshotter(), nullptr);
}

// Even a main, built-in linked display gets nothing but the mode picker.
TEST_F(TessaryDeviceDisplayTest, GetsOnlyTheRolePicker) {
    const auto display = make(linkedDisplay([](CrossdeckDisplay::Values& v) {
        v.isMain = true;
        v.isBuiltIn = true;
    }));
    display->updateModules();
    // `ASSERT` stops the test here, so the `contains` check below runs only on a map of one entry.
    ASSERT_EQ(display->typeToModule().size(), 1u);
    EXPECT_TRUE(display->typeToModule().contains(ModuleType::modePicker));
    EXPECT_FALSE(display->wantsColorProfile());
    EXPECT_FALSE(display->wantsAmbitintUI());
}

}  // namespace
}  // namespace displays
