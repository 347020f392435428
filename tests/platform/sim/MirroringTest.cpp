/*
 * Tests the shared display manager's mirror sets on a simulated row of four displays. Sets are
 * built with createMirrorSet, then changed by moving the source or stopping one display. The tests
 * check member order, per-display flags, bounds, which display is main, and the notifications
 * posted. The helpers turn display objects into IDs and read the three mirror flags from a fresh
 * object for an ID, so each check sees the current configuration. Every test begins with the
 * fixture's SetUp, which loads the four-display scenario before any manager call is made.
 */
#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "tests/platform/sim/SimFixture.h"

#include <gtest/gtest.h>

namespace {

// Keeps the set's order, so a test can check that the source comes first.
std::vector<std::int32_t> idsOf(const std::vector<XwDisplayRef>& displays) {
    std::vector<std::int32_t> ids;
    for (const auto& display : displays) ids.push_back(display->displayID());
    return ids;
}

// Builds a new object from the ID on each call; a later test shows that an object made before a
// reconfiguration no longer equals a new one for the same ID.
XwDisplayRef display(std::int32_t id) { return XwDisplay::initWithJvsDisplayID(id); }

// The three mirror properties as one value; the defaulted == compares all three, so one EXPECT_EQ
// checks them together.
struct Flags {
    bool mirrored;
    bool source;
    std::int32_t sourceID;
    bool operator==(const Flags&) const = default;
};

// Reads through a fresh object, so the flags reflect the configuration at the time of the call.
Flags flagsOf(std::int32_t id) {
    auto object = display(id);
    return {object->isMirrored(), object->isMirrorMaster(), object->mirrorMasterDisplayID()};
}

// Displays 1 to 4 side by side; display 1 carries the menu bar.
class Mirroring : public SimTest {
protected:
    // The base SetUp runs first, so the scenario loads onto the machine the base fixture has
    // prepared.
    void SetUp() override {
        SimTest::SetUp();
        useScenario(rowOfDisplays(4));
    }
    // Taken when the fixture is built, before SetUp loads the scenario.
    std::shared_ptr<XwDisplayMgr> manager = XwDisplayMgr::sharedMgr();

    // The first ID given is the one the tests expect to become the set's source.
    void mirror(std::vector<std::int32_t> ids) {
        std::vector<XwDisplayRef> objects;
        for (auto id : ids) objects.push_back(display(id));
        XwDisplayMgr::sharedMgr()->createMirrorSet(objects);
    }
};

TEST_F(Mirroring, ADisplayOutsideAnySetHasAnEmptySetAndNoSource) {
    EXPECT_TRUE(manager->mirrorSetForDisplay(display(2)).empty());
    EXPECT_EQ(manager->mirrorMasterForDisplay(display(2)), nullptr);
    EXPECT_FALSE(manager->isAnyDisplayMirrored());
    EXPECT_EQ(flagsOf(2), (Flags{false, false, 0}));
}

TEST_F(Mirroring, TheFirstDisplayOfANewSetIsItsSourceAndEveryMemberIsMirrored) {
    mirror({2, 1});
    EXPECT_EQ(idsOf(manager->mirrorSetForDisplay(display(1))), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(manager->mirrorMasterForDisplay(display(1))->displayID(), 2);
    EXPECT_EQ(flagsOf(2), (Flags{true, true, 0}));
    EXPECT_EQ(flagsOf(1), (Flags{true, false, 2}));
    EXPECT_EQ(boundsOf(2).origin, (JvPoint{0, 0})) << "a set that takes in the main display stays at the origin";
    EXPECT_EQ(boundsOf(1), boundsOf(2));
    EXPECT_EQ(manager->mainDisplay()->displayID(), 2) << "the set's source carries the menu bar";
    EXPECT_EQ(notifications.names(), (std::vector<ZqNotificationName>{
                                         kXwDisplaysWillReconfigureNotification, kXwDisplaysReconfigureNotification,
                                         ZqApplicationDidChangeScreenParametersNotification}));
}

TEST_F(Mirroring, AMirrorShowsAtItsSourcesPlace) {
    mirror({3, 4});
    // Displays are 1920 wide, so display 3 starts at 2 × 1920 = 3840; its mirror 4 moves onto that
    // place, and display 1 keeps the menu bar.
    EXPECT_EQ(boundsOf(4).origin, (JvPoint{3840, 0}));
    EXPECT_EQ(boundsOf(3).origin, (JvPoint{3840, 0}));
    EXPECT_EQ(manager->mainDisplay()->displayID(), 1);
}

TEST_F(Mirroring, JoiningASetThatAlreadyMirrorsKeepsItsSource) {
    // A (1) becomes a mirror of B (2), which already mirrors to C (3): the pane asks for [B, A, C].
    mirror({2, 3});
    mirror({2, 1, 3});
    EXPECT_EQ(idsOf(manager->mirrorSetForDisplay(display(3))), (std::vector<std::int32_t>{2, 1, 3}));
    EXPECT_EQ(flagsOf(1), (Flags{true, false, 2}));
    EXPECT_EQ(flagsOf(3), (Flags{true, false, 2}));
}

TEST_F(Mirroring, ASourceThatJoinsAnotherSetBringsItsOwnMembers) {
    // A (1), the source of a set with D (4), becomes a mirror of B (2): the pane asks for [B, A, D].
    mirror({1, 4});
    mirror({2, 1, 4});
    EXPECT_EQ(idsOf(manager->mirrorSetForDisplay(display(4))), (std::vector<std::int32_t>{2, 1, 4}));
    EXPECT_EQ(flagsOf(1), (Flags{true, false, 2}));
    EXPECT_EQ(flagsOf(4), (Flags{true, false, 2}));
}

TEST_F(Mirroring, AskingForTheSetThatIsAlreadyThereChangesAndPostsNothing) {
    mirror({2, 1, 3});
    notifications.clear();
    mirror({2, 1, 3});
    EXPECT_TRUE(notifications.names().empty());
}

TEST_F(Mirroring, ObjectsFromAnEarlierConfigurationAreResolvedByTheirIDs) {
    // Taken before the reconfiguration that mirror({2, 1}) causes.
    auto stale = display(3);
    mirror({2, 1});
    EXPECT_FALSE(stale->isEqual(*display(3)));
    // The stale object is matched by its ID 3 and appended to the existing set [2, 1].
    XwDisplayMgr::sharedMgr()->createMirrorSet({display(2), stale});
    EXPECT_EQ(idsOf(manager->mirrorSetForDisplay(display(2))), (std::vector<std::int32_t>{2, 1, 3}));
}

TEST_F(Mirroring, ObjectsOfOneConfigurationMatchTheSetsMembers) {
    mirror({2, 1});
    auto listed = manager->displays();
    auto set = manager->mirrorSetForDisplay(listed[0]);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_TRUE(set[0]->isEqual(*listed[1]));
    EXPECT_TRUE(set[1]->isEqual(*listed[0]));
}

TEST_F(Mirroring, AMemberCanBecomeTheSourceInItsSourcesPlace) {
    mirror({2, 1, 3});
    auto place = boundsOf(2).origin;
    // Display 3 takes the front of the set and the old source 2 moves to the end, giving [3, 1,
    // 2]; display 3 also takes 2's origin.
    manager->setMirrorMaster(display(3), true);
    EXPECT_EQ(idsOf(manager->mirrorSetForDisplay(display(1))), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(flagsOf(3), (Flags{true, true, 0}));
    EXPECT_EQ(flagsOf(2), (Flags{true, false, 3}));
    EXPECT_EQ(boundsOf(3).origin, place);
}

TEST_F(Mirroring, AMemberThatStopsLeavesAloneForTheRightEdge) {
    mirror({2, 1, 3});
    manager->stopMirroringForDisplay(display(3));
    EXPECT_EQ(idsOf(manager->mirrorSetForDisplay(display(2))), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(flagsOf(3), (Flags{false, false, 0}));
    // Beside display 4, the one farthest right, which closed the gap the set left.
    EXPECT_EQ(boundsOf(4).origin, (JvPoint{1920, 0}));
    EXPECT_EQ(boundsOf(3).origin, (JvPoint{3840, 0}));
}

TEST_F(Mirroring, ASourceThatStopsEndsItsWholeSet) {
    mirror({2, 1, 3});
    manager->stopMirroringForDisplay(display(2));
    EXPECT_FALSE(manager->isAnyDisplayMirrored());
    EXPECT_TRUE(manager->mirrorSetForDisplay(display(2)).empty());
}

TEST_F(Mirroring, StoppingADisplayOutsideAnySetPostsNothing) {
    // Neither call changes anything for a display outside every set, so nothing is posted.
    manager->stopMirroringForDisplay(display(4));
    manager->setMirrorMaster(display(4), false);
    EXPECT_TRUE(notifications.names().empty());
}

}  // namespace
