/*
 * Tests the simulated display machine through the window-server calls, the display manager and
 * display objects, and the screen list, starting from the SimTest default scenario: three local
 * displays plus a linked tablet. Origin transactions stage moves that land only on completion.
 * Hot-plug, unplug and outside mode changes post fixed notification sequences, which the fixture
 * records in `notifications`. Mode and orientation writes land only after
 * `advance(sim::kReconfigurationDelay)`. The ModeCatalogue tests call makeModeCatalogue directly
 * without the fixture, and the enclosure-preview tests compare rendered pixels with
 * sim::drawEnclosure output and sim::enclosureLayout geometry.
 */
#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/halcyra/ZqScreen.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/morvane/EnclosureArtwork.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/morvane/Reconfiguration.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "platform/sim/ModeCatalogue.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/windowserver/Jvs.h"
#include "platform/windowserver/Wqs.h"
#include "tests/platform/sim/SimFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Expected order after a completed transaction, a delayed setMode or an outside mode change. Tests
// compare whole vectors with ==, so both the order and the count of notices are checked.
const std::vector<ZqNotificationName> kReconfiguration{kXwDisplaysWillReconfigureNotification,
                                                       kXwDisplaysReconfigureNotification,
                                                       ZqApplicationDidChangeScreenParametersNotification};
// Same shape as kReconfiguration, except that a plug or unplug opens with the hardware-change
// notice instead of will-reconfigure.
const std::vector<ZqNotificationName> kHardwareChange{kXwDisplaysHardwareChangeNotification,
                                                      kXwDisplaysReconfigureNotification,
                                                      ZqApplicationDidChangeScreenParametersNotification};

// Returns the IDs in the manager's list order, so comparisons against {1, 2, 3, 7} also check
// where a newcomer lands in the list.
std::vector<std::int32_t> displayIDs() {
    std::vector<std::int32_t> ids;
    for (const auto& display : XwDisplayMgr::sharedMgr()->displays()) ids.push_back(display->displayID());
    return ids;
}

// Default scenario: 1 (0, 0, 1512 x 982) with the menu bar, 2 at (1512, -98), 3 at (-1920, 0).
class Transactions : public SimTest {};

// Display 3's staged move to y=100 keeps its right edge at x=0 against the main display, so
// completion keeps it as given. Display 2 moves from y=-98 to 0. Both the raw bounds call and a
// fresh XwDisplay object must see the new origins.
TEST_F(Transactions, CompletingMovesTheStagedOriginsAndThenReconfigures) {
    JvsDisplayConfigRef config = 0;
    ASSERT_EQ(JvsBeginDisplayConfiguration(&config), kJvsErrorSuccess);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config, 2, 1512, 0), kJvsErrorSuccess);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config, 3, -1920, 100), kJvsErrorSuccess);
    EXPECT_EQ(boundsOf(2), JvRectMake(1512, -98, 1920, 1080)) << "staged origins wait for completion";
    EXPECT_TRUE(notifications.names().empty());

    EXPECT_EQ(JvsCompleteDisplayConfiguration(config), kJvsErrorSuccess);
    EXPECT_EQ(boundsOf(2), JvRectMake(1512, 0, 1920, 1080));
    EXPECT_EQ(boundsOf(3), JvRectMake(-1920, 100, 1920, 1080));
    EXPECT_EQ(XwDisplay::initWithJvsDisplayID(3)->displayBounds(), JvRectMake(-1920, 100, 1920, 1080));
    EXPECT_EQ(notifications.names(), kReconfiguration);
}

// Every display is moved by (-1512, +98), which keeps their relative layout: display 1 goes to
// (-1512, 98), display 2 reaches (0, 0), and display 3 goes to -1512-1920 = -3432. The display
// that ends at the origin becomes main, gets the menu bar and is first in ZqScreen::screens().
TEST_F(Transactions, TheMenuBarGoesToTheDisplayAtTheOrigin) {
    JvsDisplayConfigRef config = 0;
    ASSERT_EQ(JvsBeginDisplayConfiguration(&config), kJvsErrorSuccess);
    JvsConfigureDisplayOrigin(config, 1, -1512, 98);
    JvsConfigureDisplayOrigin(config, 2, 0, 0);
    JvsConfigureDisplayOrigin(config, 3, -3432, 98);
    JvsCompleteDisplayConfiguration(config);

    EXPECT_EQ(XwDisplayMgr::sharedMgr()->mainDisplay()->displayID(), 2);
    EXPECT_TRUE(XwDisplay::initWithJvsDisplayID(2)->hasMenuBar());
    EXPECT_FALSE(XwDisplay::initWithJvsDisplayID(1)->hasMenuBar());
    EXPECT_EQ(ZqScreen::screens().front()->displayID(), 2);
}

// The main display stays pinned at (0, 0), so its staged +100 acts on the others as a -100 shift.
// That would put display 2 at x=1412, inside display 1's 0 to 1512 span, and display 3 at x=-2020.
TEST_F(Transactions, MovingTheMainDisplayAloneKeepsTheSpaceAnchoredOnIt) {
    JvsDisplayConfigRef config = 0;
    ASSERT_EQ(JvsBeginDisplayConfiguration(&config), kJvsErrorSuccess);
    JvsConfigureDisplayOrigin(config, 1, 100, 0);
    JvsCompleteDisplayConfiguration(config);

    EXPECT_EQ(boundsOf(1), JvRectMake(0, 0, 1512, 982));
    // Shifted with the others, the monitor would overlap the main display: it is pushed clear;
    // the TV, left 100 points short of it, comes back against it.
    EXPECT_EQ(boundsOf(2), JvRectMake(1512, -98, 1920, 1080));
    EXPECT_EQ(boundsOf(3), JvRectMake(-1920, 0, 1920, 1080));
}

// After a cancel the reference is dead: completing it answers invalid-operation and still moves
// nothing. The staged (0, 982) never shows.
TEST_F(Transactions, CancellingDiscardsEveryStagedOrigin) {
    JvsDisplayConfigRef config = 0;
    ASSERT_EQ(JvsBeginDisplayConfiguration(&config), kJvsErrorSuccess);
    JvsConfigureDisplayOrigin(config, 2, 0, 982);
    EXPECT_EQ(JvsCancelDisplayConfiguration(config), kJvsErrorSuccess);

    EXPECT_EQ(boundsOf(2), JvRectMake(1512, -98, 1920, 1080));
    EXPECT_EQ(JvsCompleteDisplayConfiguration(config), kJvsErrorInvalidOperation) << "the transaction is gone";
    EXPECT_TRUE(notifications.names().empty());
}

// The injected fault refuses only display 3's origin call. Display 2's accepted staging is dropped
// by the cancel, and isEqual still holding shows that no new configuration object generation began
// (contrast ObjectsOfANewConfiguration...).
TEST_F(Transactions, ARefusedOriginLeavesTheMachineUnchanged) {
    machine()->faults().inject(
        {"JvsConfigureDisplayOrigin", 3, sim::FaultAnswer::withStatus(kJvsErrorIllegalArgument)});
    auto before = XwDisplay::initWithJvsDisplayID(2);
    JvsDisplayConfigRef config = 0;
    ASSERT_EQ(JvsBeginDisplayConfiguration(&config), kJvsErrorSuccess);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config, 2, 1512, 0), kJvsErrorSuccess);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config, 3, -1920, 300), kJvsErrorIllegalArgument);
    JvsCancelDisplayConfiguration(config);

    EXPECT_EQ(boundsOf(2), JvRectMake(1512, -98, 1920, 1080));
    EXPECT_EQ(boundsOf(3), JvRectMake(-1920, 0, 1920, 1080));
    EXPECT_TRUE(before->isEqual(*XwDisplay::initWithJvsDisplayID(2))) << "still the same configuration";
    EXPECT_TRUE(notifications.names().empty());
}

// Two distinct refusals: an unknown display ID on a live transaction gives illegal-argument, while
// a reference that was never handed out (config + 1) gives invalid-operation.
TEST_F(Transactions, AnOriginForAnUnknownDisplayIsRefused) {
    JvsDisplayConfigRef config = 0;
    ASSERT_EQ(JvsBeginDisplayConfiguration(&config), kJvsErrorSuccess);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config, -1, 0, 0), kJvsErrorIllegalArgument);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config + 1, 2, 0, 0), kJvsErrorInvalidOperation);
}

class HotPlug : public SimTest {};

// The spec sets only id, name and projector flag, so placement comes from the overlap rule. The
// tablet spans 3432 to 3432+1366 = 4798, so the projector goes to x=4798 and takes the tablet's
// top y of -98.
TEST_F(HotPlug, ConnectingPostsHardwareChangeThenReconfigure) {
    sim::DisplaySpec projector;
    projector.id = 7;
    projector.name = "Hall Projector";
    projector.isProjector = true;
    ASSERT_TRUE(sim::hotPlug(projector));

    EXPECT_EQ(notifications.names(), kHardwareChange);
    EXPECT_EQ(displayIDs(), (std::vector<std::int32_t>{1, 2, 3, 7}));
    // The linked tablet's display (1366 wide, at 3432, -98) reaches farthest right.
    EXPECT_EQ(boundsOf(7), JvRectMake(4798, -98, 1920, 1080))
        << "an overlapping newcomer joins against the display farthest right, top-aligned with it";
    EXPECT_TRUE(XwDisplay::initWithJvsDisplayID(7)->isProjector());
}

// The bounds query passes no out pointer; only its non-success status for the removed ID is
// checked.
TEST_F(HotPlug, DisconnectingPostsHardwareChangeThenReconfigure) {
    ASSERT_TRUE(sim::unplug(3));
    EXPECT_EQ(notifications.names(), kHardwareChange);
    EXPECT_EQ(displayIDs(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_NE(JvsGetDisplayBounds(3, nullptr), kJvsErrorSuccess);
}

// Display 2 becomes main and shifts by (-1512, +98) to (0, 0). Display 3 would then sit at (-3432,
// 98), 1512 points clear of display 2, and is pulled right to x=-1920.
TEST_F(HotPlug, DisconnectingTheMainDisplayGivesTheMenuBarToTheFirstOneLeft) {
    ASSERT_TRUE(sim::unplug(1));
    EXPECT_EQ(XwDisplayMgr::sharedMgr()->mainDisplay()->displayID(), 2);
    EXPECT_EQ(boundsOf(2), JvRectMake(0, 0, 1920, 1080));
    EXPECT_EQ(boundsOf(3), JvRectMake(-1920, 98, 1920, 1080)) << "the TV closes the gap the built-in display left";
}

// Each control returns false when nothing changes, and none of them posts anything. The cases are
// re-plugging an existing ID, unplugging ID 42, which no display has, setting display 2's current
// mode again, and setting mode number 999.
TEST_F(HotPlug, AControlThatChangesNothingPostsNothing) {
    sim::DisplaySpec again;
    again.id = 2;
    EXPECT_FALSE(sim::hotPlug(again));
    EXPECT_FALSE(sim::unplug(42));
    EXPECT_FALSE(sim::changeMode(2, XwDisplay::initWithJvsDisplayID(2)->currentMode()->modeNumber()));
    EXPECT_FALSE(sim::changeMode(2, 999));
    EXPECT_TRUE(notifications.names().empty());
}

// A scenario gives a machine at most kMaxScenarioDisplays displays, its own and the linked
// devices' together; a plug past them is refused as well, logged the first time.
TEST_F(HotPlug, NoDisplayJoinsPastTheMostAMachineDrives) {
    // IDs start at 100 and the loop plugs until the machine reports it is full. The ASSERT_LT
    // stops the loop if more than kMaxScenarioDisplays plugs never reach the limit.
    std::int32_t next = 100;
    while (!sim::drivesMostDisplays()) {
        sim::DisplaySpec display;
        display.id = next++;
        ASSERT_TRUE(sim::hotPlug(display));
        ASSERT_LT(next, 100 + std::int32_t(sim::kMaxScenarioDisplays));
    }
    // Cleared so that only the refused plugs could add notices.
    notifications.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        sim::DisplaySpec more;
        more.id = next;
        EXPECT_FALSE(sim::hotPlug(more));
    }
    EXPECT_TRUE(notifications.names().empty());
    std::size_t refusals = 0;
    // starts_with yields a bool, which adds as 0 or 1.
    for (const auto& line : capturedLines()) refusals += line.text.starts_with("Refused to connect display");
    EXPECT_EQ(refusals, 1u);
    EXPECT_LE(XwDisplayMgr::sharedMgr()->displays().size(), sim::kMaxScenarioDisplays);
    // One leaves: one may join.
    ASSERT_TRUE(sim::unplug(100));
    sim::DisplaySpec more;
    more.id = next;
    EXPECT_TRUE(sim::hotPlug(more));
}

// The flag is set twice to the same value, yet only one screen-parameters notice is posted, with
// no reconfigure notices around it.
TEST_F(HotPlug, AThermalLimitChangeIsFollowedByScreenParameters) {
    sim::setThermallyLimited(1, true);
    sim::setThermallyLimited(1, true);
    EXPECT_TRUE(WqsDisplayIsThermallyLimited(1));
    EXPECT_EQ(notifications.names(),
              (std::vector<ZqNotificationName>{ZqApplicationDidChangeScreenParametersNotification}));
}

// A display object from the first configuration equals the manager's second entry (display 2).
// After an unplug, a fresh object for the same ID is unequal, but the old one still answers
// queries.
TEST_F(HotPlug, ObjectsOfANewConfigurationNoLongerEqualTheOldOnes) {
    auto before = XwDisplay::initWithJvsDisplayID(2);
    EXPECT_TRUE(before->isEqual(*XwDisplayMgr::sharedMgr()->displays()[1]));
    sim::unplug(3);
    auto after = XwDisplay::initWithJvsDisplayID(2);
    EXPECT_FALSE(before->isEqual(*after));
    EXPECT_EQ(before->displayName(), after->displayName()) << "an old object still reads its display";
}

class Modes : public SimTest {};

// setMode is deferred: until the delay passes, the current mode still equals the old one and
// nothing is posted. Afterwards the origin stays at (1512, -98) while the size becomes 2560 x
// 1440.
TEST_F(Modes, SetModeTakesEffectAfterADelayAndReconfigures) {
    auto monitor = XwDisplay::initWithJvsDisplayID(2);
    auto target = monitor->modesForResolution("2560 x 1440")->front();
    auto before = monitor->currentMode();
    monitor->setMode(target);
    EXPECT_TRUE(monitor->currentMode()->isEqual(*before));
    EXPECT_TRUE(notifications.names().empty());

    advance(sim::kReconfigurationDelay);
    EXPECT_TRUE(monitor->currentMode()->isEqual(*target));
    EXPECT_EQ(boundsOf(2), JvRectMake(1512, -98, 2560, 1440));
    EXPECT_EQ(notifications.names(), kReconfiguration);
}

// sim::changeMode takes effect with no advance, and the existing object sees the new mode number.
// The TV's right edge stays at 0: width 1280 puts its origin at -1280.
TEST_F(Modes, AModeChangedFromOutsideShowsAtOnce) {
    auto tv = XwDisplay::initWithJvsDisplayID(3);
    auto small = tv->modesForResolution("1280 x 720")->front();
    ASSERT_TRUE(sim::changeMode(3, small->modeNumber()));
    EXPECT_EQ(tv->currentMode()->modeNumber(), small->modeNumber());
    // Left of the main display, the TV keeps touching it: it shrinks towards it.
    EXPECT_EQ(boundsOf(3), JvRectMake(-1280, 0, 1280, 720));
    EXPECT_EQ(notifications.names(), kReconfiguration);
}

// A 90-degree turn, once the delay passes, swaps width and height in the bounds, the current
// mode's string and the listed resolutions. The first kind-0 entry reads 2160 x 3840, the 4K size
// turned.
TEST_F(Modes, AQuarterTurnSwapsTheBoundsAndEveryMode) {
    auto monitor = XwDisplay::initWithJvsDisplayID(2);
    monitor->setOrientation(90);
    advance(sim::kReconfigurationDelay);
    EXPECT_EQ(monitor->orientation(), 90);
    EXPECT_EQ(boundsOf(2), JvRectMake(1512, -98, 1080, 1920));
    EXPECT_EQ(monitor->currentMode()->resolutionString(), "1080 x 1920");
    EXPECT_EQ(monitor->resolutionsOfType(0).front(), "2160 x 3840");
}

// Reads the raw description: width from bytes 8 to 11 and height from bytes 12 to 15, copied into
// int32 in host byte order. Both must equal the current mode's 1512 x 982, not the panel's 3024 x
// 1964.
TEST_F(Modes, TheModeDescriptionCarriesTheModesSize) {
    auto current = XwDisplay::initWithJvsDisplayID(1)->currentMode();
    std::int32_t number = 0;
    ASSERT_EQ(JvsGetCurrentDisplayMode(1, &number), kJvsErrorSuccess);
    EXPECT_EQ(number, current->modeNumber());
    std::uint8_t bytes[kJvsModeDescriptionLength];
    ASSERT_EQ(JvsGetDisplayModeDescriptionOfLength(1, number, bytes, sizeof bytes), kJvsErrorSuccess);
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::memcpy(&width, bytes + 8, 4);
    std::memcpy(&height, bytes + 12, 4);
    EXPECT_EQ(width, 1512);
    EXPECT_EQ(height, 982);
}

// ID -1 gives an object whose queries return empty answers rather than failing. The sentinel rect
// (1, 2, 3, 4) shows that the refused bounds call writes nothing.
TEST_F(Modes, AnUnknownOrLinkedDisplayIDAnswersDefaults) {
    auto linked = XwDisplay::initWithJvsDisplayID(-1);
    EXPECT_FALSE(linked->isBuiltIn());
    EXPECT_EQ(linked->displayName(), std::nullopt);
    EXPECT_EQ(linked->currentMode(), nullptr);
    EXPECT_TRUE(linked->modesOfType(0).empty());
    JvRect untouched = JvRectMake(1, 2, 3, 4);
    EXPECT_EQ(JvsGetDisplayBounds(-1, &untouched), kJvsErrorIllegalArgument);
    EXPECT_EQ(untouched, JvRectMake(1, 2, 3, 4));
}

// kind0 holds the expected kind-0 resolutions in catalogue order, allResolutions is how many modes
// carry allKind, and defaultResolution is the isDefault mode's string.
struct CatalogueCase {
    std::string_view name;
    sim::PanelSpec panel;
    std::vector<std::string> kind0;
    std::size_t allResolutions;  // kind 5, or kind 2 on a 4K panel
    std::int32_t allKind;
    std::string defaultResolution;
};

// Walks each catalogue once: it gathers kind-0 strings in order, counts modes tagged allKind, and
// checks the default mode and native modes. For example, the 3024 x 1964 panel defaults to half
// its size, 1512 x 982, and has 8 modes of kind 5.
TEST(ModeCatalogue, GivesEachKindOfPanelItsScaledSizes) {
    const CatalogueCase cases[] = {
        {"high-density built-in panel",
         {3024, 1964, true, {60}},
         {"1814 x 1178", "1724 x 1120", "1512 x 982", "1360 x 884", "1150 x 746"},
         8,
         5,
         "1512 x 982"},
        {"4K monitor",
         {3840, 2160, false, {60}},
         {"3840 x 2160", "3200 x 1800", "2560 x 1440", "1920 x 1080", "1280 x 720"},
         9,
         2,
         "1920 x 1080"},
        {"full-HD TV", {1920, 1080, false, {60}}, {"1920 x 1080", "1680 x 946", "1280 x 720"}, 5, 5, "1920 x 1080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto modes = sim::makeModeCatalogue(c.panel);
        std::vector<std::string> kind0;
        std::size_t all = 0;
        for (const auto& mode : modes) {
            if (std::find(mode.kinds.begin(), mode.kinds.end(), 0) != mode.kinds.end())
                kind0.push_back(mode.resolutionString);
            if (std::find(mode.kinds.begin(), mode.kinds.end(), c.allKind) != mode.kinds.end()) ++all;
            if (mode.isDefault) {
                EXPECT_EQ(mode.resolutionString, c.defaultResolution);
            }
            // Only modes at scale 1 and native width are checked for the native flag; the flag on
            // other modes is left unchecked.
            if (mode.scale == 1.0f && mode.width == c.panel.nativeWidth) {
                EXPECT_TRUE(mode.isNative);
            }
        }
        EXPECT_EQ(kind0, c.kind0);
        EXPECT_EQ(all, c.allResolutions);
    }
}

// With rates {60, 50}, one resolution appears as two adjacent entries, 60 Hz first, and only the
// 60 Hz entry is default. A fractional rate keeps its decimals in the text.
TEST(ModeCatalogue, ListsEachResolutionOncePerRateHighestFirst) {
    auto modes = sim::makeModeCatalogue({1920, 1080, false, {60, 50}});
    ASSERT_GE(modes.size(), 2u);
    EXPECT_EQ(modes[0].resolutionString, modes[1].resolutionString);
    EXPECT_EQ(modes[0].refreshString, "60 Hertz");
    EXPECT_EQ(modes[1].refreshString, "50 Hertz");
    EXPECT_TRUE(modes[0].isDefault);
    EXPECT_FALSE(modes[1].isDefault);
    EXPECT_EQ(sim::refreshText(59.94), "59.94 Hertz");
}

}  // namespace

namespace {

class EnclosurePreviews : public SimTest {};

// Lookups by type, by a numeric pair and by local display. The pellin type has a large turned
// preview. The monitor type resolves but has no preview. The pair 4268/41337 has one, but 0/41337
// has none. Display 3 has one, but the linked ID -1 has none.
TEST_F(EnclosurePreviews, TheCatalogueKnowsTheMakersTypesVendorPairsAndEveryLocalDisplay) {
    using Size = XwDisplayEnclosurePreviewSize;
    auto monitorType = KrType::typeWithIdentifier("com.example.monitor");
    ASSERT_TRUE(monitorType.has_value());
    EXPECT_NE(XwDisplay::displayEnclosurePreview(Size::small, KrType::display(), 0), nullptr);
    EXPECT_NE(
        XwDisplay::displayEnclosurePreview(Size::large, *KrType::typeWithIdentifier("com.tavrel.pellin.8"), 90, false),
        nullptr);
    EXPECT_EQ(XwDisplay::displayEnclosurePreview(Size::large, *monitorType, 0, false), nullptr);
    EXPECT_NE(XwDisplay::displayEnclosurePreview(Size::large, 4268, 41337, 0, false), nullptr);
    EXPECT_EQ(XwDisplay::displayEnclosurePreview(Size::large, 0, 41337, 0, false), nullptr);
    EXPECT_NE(XwDisplay::initWithJvsDisplayID(3)->displayEnclosurePreview(Size::large), nullptr);
    EXPECT_EQ(XwDisplay::initWithJvsDisplayID(-1)->displayEnclosurePreview(Size::small), nullptr);
}

// sim::leaveOutLargePreview removes only the large picture: the large lookup gives null while the
// small one still comes back sized small.
TEST_F(EnclosurePreviews, ADisplayCanLackItsLargePreviewOnly) {
    using Size = XwDisplayEnclosurePreviewSize;
    sim::leaveOutLargePreview(2);
    auto monitor = XwDisplay::initWithJvsDisplayID(2);
    EXPECT_EQ(monitor->displayEnclosurePreview(Size::large, false), nullptr);
    auto small = monitor->displayEnclosurePreview(Size::small);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->size(), Size::small);
}

// For count n the last representation is 160·n pixels wide over a fixed 160 x 120 point size. For
// example, n = 3 gives 480 pixels.
TEST_F(EnclosurePreviews, ImagesCarryTheChosenNumberOfRepresentations) {
    using Size = XwDisplayEnclosurePreviewSize;
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        sim::setPreviewRepresentations(count);
        auto preview = XwDisplay::initWithJvsDisplayID(1)->displayEnclosurePreview(Size::large);
        ASSERT_NE(preview, nullptr);
        const auto& representations = preview->image()->representations();
        ASSERT_EQ(representations.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(representations.back().pixelsWide, 160 * count);
        EXPECT_EQ(preview->image()->size(), (JvSize{160, 120}));
    }
}

// Returns the bytes of the first representation's bitmap. It returns an empty vector when there is
// no representation or no bitmap, and callers treat empty as no picture.
std::vector<std::byte> pixelBytes(const XwDisplayEnclosurePreviewRef& preview) {
    const auto& reps = preview->image()->representations();
    if (reps.empty() || !reps.front().bitmap) return {};
    auto bytes = reps.front().bitmap->dataProvider()->bytes();
    return {bytes.begin(), bytes.end()};
}

// The picture at one pixel a point is drawn ahead of its first read; readers that come while
// it is being drawn get the same pixels as a drawing made for them alone.
TEST_F(EnclosurePreviews, ThePictureDrawnAheadIsThePictureDrawnWhenRead) {
    // The arguments to drawEnclosure mirror the preview's: large, turned because of the 270
    // rotation, and scale 1. Three threads read the drawn-ahead bitmap at once, and each copy must
    // match that independent drawing byte for byte.
    auto preview = sim::makeEnclosurePreview(XwDisplayEnclosurePreviewSize::large, 270, 3, sim::EnclosureKind::tv);
    const auto& drawnAhead = preview->image()->representations().front().bitmap;
    ASSERT_NE(drawnAhead, nullptr);
    std::vector<std::vector<std::byte>> read(3);
    std::vector<std::thread> readers;
    for (auto& bytes : read)
        readers.emplace_back([&] {
            const auto span = drawnAhead->dataProvider()->bytes();
            bytes.assign(span.begin(), span.end());
        });
    // All readers are joined before any comparison reads `read`.
    for (auto& reader : readers) reader.join();
    const auto alone = sim::drawEnclosure(sim::EnclosureKind::tv, true, true, 1);
    ASSERT_NE(alone, nullptr);
    const auto expected = alone->dataProvider()->bytes();
    for (const auto& bytes : read)
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()));
}

// Covers every kind, both sizes and both turns. Image size and screen rect must match
// enclosureLayout. The last of two representations must be exactly twice the point size. The
// screen's centre must be transparent, while one point past its top edge, or its right edge when
// turned, must be drawn.
TEST_F(EnclosurePreviews, EachKindOfDeviceIsDrawnWithItsScreenLeftClear) {
    using sim::EnclosureKind;
    for (auto kind : {EnclosureKind::laptop, EnclosureKind::monitor, EnclosureKind::tv, EnclosureKind::projector,
                      EnclosureKind::tablet, EnclosureKind::streamed}) {
        for (bool large : {true, false}) {
            for (bool turned : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << int(kind) << (large ? " large" : " small") << (turned ? " turned" : ""));
                const auto layout = sim::enclosureLayout(kind, large, turned);
                auto preview = sim::makeEnclosurePreview(
                    large ? XwDisplayEnclosurePreviewSize::large : XwDisplayEnclosurePreviewSize::small,
                    turned ? 90 : 0, 2, kind);
                const JvSize size = preview->image()->size();
                EXPECT_EQ(size, layout.image);
                EXPECT_EQ(preview->rect(), layout.screen);
                ASSERT_EQ(preview->image()->representations().size(), 2u);
                const auto& bitmap = preview->image()->representations().back().bitmap;
                ASSERT_NE(bitmap, nullptr);
                EXPECT_EQ(bitmap->width(), std::size_t(size.width * 2));
                EXPECT_EQ(bitmap->height(), std::size_t(size.height * 2));
                // The middle of the screen is clear; the middle of its frame's top edge is drawn.
                const JvRect r = preview->rect();
                // Converts points measured up from the bottom into pixel row and column at scale
                // 2. For example, with a height of 120, y = 30 maps to row (120 - 30) * 2 = 180.
                const auto at = [&](double x, double yFromBottom) {
                    return JvImageGetPixel(*bitmap, std::size_t(x * 2), std::size_t((size.height - yFromBottom) * 2));
                };
                auto middle = at(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
                ASSERT_TRUE(middle.has_value());
                EXPECT_EQ(middle->alpha, 0);
                auto frame = turned ? at(r.origin.x + r.size.width + 1, r.origin.y + r.size.height / 2)
                                    : at(r.origin.x + r.size.width / 2, r.origin.y + r.size.height + 1);
                ASSERT_TRUE(frame.has_value());
                EXPECT_GT(frame->alpha, 0);
            }
        }
    }
}

// Compares the three local displays' pictures and the pellin type's picture. None may be empty and
// no two may match, so each stands for a different device drawing.
TEST_F(EnclosurePreviews, TheDefaultScenariosFourDisplaysAreFourDifferentDevices) {
    using Size = XwDisplayEnclosurePreviewSize;
    std::vector<std::vector<std::byte>> pictures;
    for (int id : {1, 2, 3})
        pictures.push_back(pixelBytes(XwDisplay::initWithJvsDisplayID(id)->displayEnclosurePreview(Size::large)));
    pictures.push_back(pixelBytes(
        XwDisplay::displayEnclosurePreview(Size::large, *KrType::typeWithIdentifier("com.tavrel.pellin.8"), 0, false)));
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        ASSERT_FALSE(pictures[a].empty()) << a;
        for (std::size_t b = a + 1; b < pictures.size(); ++b) EXPECT_NE(pictures[a], pictures[b]) << a << " and " << b;
    }
}

// Each case loads a one-display scenario with ID 5 and a single flag set. The is4K case sets none,
// so a display with no flags must draw exactly as a monitor. Pixels and screen rect must match the
// large, upright, scale-1 drawing of the mapped kind.
TEST_F(EnclosurePreviews, ALocalDisplayIsDrawnAsTheDeviceItsFlagsName) {
    struct Case {
        const char* flag;
        sim::EnclosureKind kind;
    };
    const Case cases[] = {{"builtIn", sim::EnclosureKind::laptop},      {"tv", sim::EnclosureKind::tv},
                          {"projector", sim::EnclosureKind::projector}, {"tandel", sim::EnclosureKind::tablet},
                          {"beamora", sim::EnclosureKind::streamed},    {"is4K", sim::EnclosureKind::monitor}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        sim::Scenario scenario;
        sim::DisplaySpec display;
        display.id = 5;
        display.isBuiltIn = std::string(c.flag) == "builtIn";
        display.isTV = std::string(c.flag) == "tv";
        display.isProjector = std::string(c.flag) == "projector";
        display.isTandel = std::string(c.flag) == "tandel";
        display.isBeamora = std::string(c.flag) == "beamora";
        scenario.displays.push_back(display);
        useScenario(scenario);
        sim::setPreviewRepresentations(1);
        auto preview =
            XwDisplay::initWithJvsDisplayID(5)->displayEnclosurePreview(XwDisplayEnclosurePreviewSize::large);
        ASSERT_NE(preview, nullptr);
        auto drawn = sim::drawEnclosure(c.kind, true, false, 1);
        ASSERT_NE(drawn, nullptr);
        auto expected = drawn->dataProvider()->bytes();
        EXPECT_EQ(pixelBytes(preview), std::vector<std::byte>(expected.begin(), expected.end()));
        EXPECT_EQ(preview->rect(), sim::enclosureLayout(c.kind, true).screen);
    }
}

// Compares the generic display type upright and at 270. The turned picture keeps the upright
// width, and its screen is taller than wide, with an aspect ratio within 0.01 of the upright one
// inverted.
TEST_F(EnclosurePreviews, AQuarterTurnStandsAMonitorOnItsStandAndLaysTheOthersOnTheirSide) {
    auto upright = XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize::large, KrType::display(), 0);
    auto turned = XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize::large, KrType::display(), 270);
    // The monitor's picture keeps the upright one's width (its chooser item and title with it),
    // its screen on its side.
    EXPECT_EQ(turned->image()->size().width, upright->image()->size().width);
    const JvRect screen = turned->rect();
    EXPECT_GT(screen.size.height, screen.size.width);
    EXPECT_NEAR(screen.size.width / screen.size.height, upright->rect().size.height / upright->rect().size.width, 0.01);
    // Its stand stands centred under the screen; nothing sticks out beside the panel.
    const auto& bitmap = turned->image()->representations().front().bitmap;
    ASSERT_NE(bitmap, nullptr);
    // Pixels per point are taken from the bitmap rather than assumed.
    const double scale = double(bitmap->width()) / turned->image()->size().width;
    const double height = turned->image()->size().height;
    // Returns -1 for a probe the bitmap cannot answer, so such a probe fails both the drawn check
    // and the clear check.
    const auto alphaAt = [&](double x, double yFromTop) {
        auto pixel = JvImageGetPixel(*bitmap, std::size_t(x * scale), std::size_t(yFromTop * scale));
        return pixel ? int(pixel->alpha) : -1;
    };
    const double centre = screen.origin.x + screen.size.width / 2;
    // Screen rect y counts up from the bottom, so the screen's bottom edge is height - origin.y
    // from the top, plus one point. For example, a height of 120 and origin.y of 40 give row 81.
    const double belowScreen = height - screen.origin.y + 1;
    for (double y = belowScreen; y < height - 4; y += 1)
        EXPECT_GT(alphaAt(centre, y), 0) << "under the screen at " << y;
    // Every point column left of the panel, stopping 4 short of it, is sampled on every second row
    // and must be fully transparent.
    for (double x = 0; x < screen.origin.x - 4; x += 1) {
        for (double y = 0; y < height; y += 2) EXPECT_EQ(alphaAt(x, y), 0) << "left of the panel at " << x << "," << y;
    }
    // A TV turned a quarter lies on its side: the picture's sides swapped.
    auto tv = sim::makeEnclosurePreview(XwDisplayEnclosurePreviewSize::large, 90, 1, sim::EnclosureKind::tv);
    const auto tvLayout = sim::enclosureLayout(sim::EnclosureKind::tv, true);
    EXPECT_EQ(tv->image()->size(), (JvSize{tvLayout.image.height, tvLayout.image.width}));
    EXPECT_EQ(tv->rect().size, (JvSize{tvLayout.screen.size.height, tvLayout.screen.size.width}));
}

}  // namespace
