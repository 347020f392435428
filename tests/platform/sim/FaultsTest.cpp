/*
 * Checks that each fault injected into the simulated machine reaches the caller as that call's
 * failure answer, and leaves other displays or arguments working. A failure answer can be a status
 * code, a missing or empty result, or an error passed to a completion. Each kFaultCases entry
 * pairs a fault spec with a check, and the table test resets the machine before each case so that
 * no fault carries over. The other tests cover once versus always repetition, clearing, faults
 * declared in a scenario's JSON, and the journal entry a failed call leaves.
 */
#include "platform/halcyra/HalcyraControl.h"
#include "platform/halcyra/ZqEvent.h"
#include "platform/halcyra/ZqWorkspace.h"
#include "platform/kindrel/KrType.h"
#include "platform/morvane/Reconfiguration.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/sysconfa/YcDynamicStore.h"
#include "platform/windowserver/Jvs.h"
#include "platform/windowserver/Wqs.h"
#include "tests/platform/sim/SimFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using sim::FaultAnswer;
using sim::FaultKind;

// Registration needs only some callback; this one ignores everything it is given.
void ignoreNotification(JvsNotificationType, void*, std::size_t, void*) {}

struct FaultCase {
    std::string_view name;
    sim::FaultSpec fault;
    // Makes the faulty call and checks that it answers as the caller expects; runs after
    // the fault is injected, on main.
    std::function<void()> check;
};

// Each fault names a call, then what it hits: a display ID, a notification type, or nullopt for
// every call. The answer is a status, a kind of missing result, or a thrown error.
const FaultCase kFaultCases[] = {
    {"bounds of one display fail with the status",
     {"JvsGetDisplayBounds", 2, FaultAnswer::withStatus(1001)},
     [] {
         // The 7s sentinel shows that the failing call leaves the out rect unwritten, and display
         // 3, which is not targeted, still answers.
         JvRect bounds = JvRectMake(7, 7, 7, 7);
         EXPECT_EQ(JvsGetDisplayBounds(2, &bounds), 1001);
         EXPECT_EQ(bounds, JvRectMake(7, 7, 7, 7));
         EXPECT_EQ(JvsGetDisplayBounds(3, &bounds), kJvsErrorSuccess);
     }},
    {"mode description fails with the status",
     {"JvsGetDisplayModeDescriptionOfLength", 1, FaultAnswer::withStatus(1004)},
     [] {
         std::uint8_t bytes[kJvsModeDescriptionLength]{};
         EXPECT_EQ(JvsGetDisplayModeDescriptionOfLength(1, 1, bytes, sizeof bytes), 1004);
     }},
    {"display list fails with the status",
     {"JvsGetDisplayList", std::nullopt, FaultAnswer::withStatus(1000)},
     [] {
         // The count stays at its sentinel 99 when the list call fails.
         JvsDirectDisplayID ids[15];
         std::uint32_t count = 99;
         EXPECT_EQ(JvsGetDisplayList(15, ids, &count), 1000);
         EXPECT_EQ(count, 99u);
     }},
    {"one display has no driver service",
     {"JvsServiceForDisplayNumber", 2, FaultAnswer::of(FaultKind::none)},
     [] {
         EXPECT_EQ(JvsServiceForDisplayNumber(2), 0u);
         EXPECT_NE(JvsServiceForDisplayNumber(1), 0u);
     }},
    {"registering a notify proc fails for one type only",
     {"JvsRegisterNotifyProc", kJvsNotifyDynamicGeometryWillChange, FaultAnswer::withStatus(1001)},
     [] {
         // The call with 128 receives the injected status, while the one with 129 succeeds.
         EXPECT_EQ(JvsRegisterNotifyProc(ignoreNotification, 128, nullptr), 1001);
         EXPECT_EQ(JvsRegisterNotifyProc(ignoreNotification, 129, nullptr), kJvsErrorSuccess);
     }},
    {"a transaction cannot be opened",
     {"JvsBeginDisplayConfiguration", std::nullopt, FaultAnswer::withStatus(1003)},
     [] {
         // The -5 sentinel shows that a failed begin hands out no reference.
         JvsDisplayConfigRef config = -5;
         EXPECT_EQ(JvsBeginDisplayConfiguration(&config), 1003);
         EXPECT_EQ(config, -5);
     }},
    {"a completion that fails moves nothing",
     {"JvsCompleteDisplayConfiguration", std::nullopt, FaultAnswer::withStatus(1000)},
     [] {
         // The failed completion leaves display 2 at its pre-transaction origin (1512, -98).
         JvsDisplayConfigRef config = 0;
         JvsBeginDisplayConfiguration(&config);
         JvsConfigureDisplayOrigin(config, 2, 1512, 0);
         EXPECT_EQ(JvsCompleteDisplayConfiguration(config), 1000);
         EXPECT_EQ(boundsOf(2).origin, (JvPoint{1512, -98}));
     }},
    {"the TV policy cannot be read",
     {"WqsGetTVConnectDefaultPolicy", std::nullopt, FaultAnswer::withStatus(1000)},
     [] {
         WqsTVConnectDefaultPolicy policy = 77;
         EXPECT_EQ(WqsGetTVConnectDefaultPolicy(JvsMainConnectionID(), &policy), 1000);
         EXPECT_EQ(policy, 77u);
     }},
    {"the TV policy cannot be written",
     {"WqsSetTVConnectDefaultPolicy", std::nullopt, FaultAnswer::withStatus(1000)},
     [] {
         // Only the write is faulted, so the read afterwards works and shows the policy still at
         // ask.
         EXPECT_EQ(WqsSetTVConnectDefaultPolicy(JvsMainConnectionID(), kWqsTVConnectPolicyExtend), 1000);
         WqsTVConnectDefaultPolicy policy = 77;
         WqsGetTVConnectDefaultPolicy(JvsMainConnectionID(), &policy);
         EXPECT_EQ(policy, kWqsTVConnectPolicyAsk);
     }},
    {"no display information",
     {"JvsCopyDisplayInfoDictionary", 2, FaultAnswer::of(FaultKind::none)},
     [] { EXPECT_FALSE(JvsCopyDisplayInfoDictionary(2).has_value()); }},
    {"no mode of a number",
     {"modeWithNumber", 2, FaultAnswer::of(FaultKind::none)},
     [] { EXPECT_EQ(XwDisplay::initWithJvsDisplayID(2)->modeWithNumber(1), nullptr); }},
    {"no modes of a resolution",
     {"modesForResolution", 2, FaultAnswer::of(FaultKind::none)},
     [] { EXPECT_EQ(XwDisplay::initWithJvsDisplayID(2)->modesForResolution("1920 x 1080"), std::nullopt); }},
    {"an empty list of modes of a resolution",
     {"modesForResolution", 2, FaultAnswer::of(FaultKind::empty)},
     [] {
         // An empty answer differs from none: the optional holds a list, but the list has no
         // modes.
         auto modes = XwDisplay::initWithJvsDisplayID(2)->modesForResolution("1920 x 1080");
         ASSERT_TRUE(modes.has_value());
         EXPECT_TRUE(modes->empty());
     }},
    {"no current mode",
     {"currentMode", 3, FaultAnswer::of(FaultKind::none)},
     [] { EXPECT_EQ(XwDisplay::initWithJvsDisplayID(3)->currentMode(), nullptr); }},
    {"no default mode",
     {"defaultMode", 3, FaultAnswer::of(FaultKind::none)},
     [] { EXPECT_EQ(XwDisplay::initWithJvsDisplayID(3)->defaultMode(), nullptr); }},
    {"no display name",
     {"displayName", 2, FaultAnswer::of(FaultKind::none)},
     [] { EXPECT_EQ(XwDisplay::initWithJvsDisplayID(2)->displayName(), std::nullopt); }},
    {"a mode write that does not take effect",
     {"setMode", 3, FaultAnswer::of(FaultKind::noEffect)},
     [] {
         // With noEffect the write is taken, but after the delay the mode number is unchanged.
         auto tv = XwDisplay::initWithJvsDisplayID(3);
         auto before = tv->currentMode()->modeNumber();
         tv->setMode(tv->modesForResolution("1280 x 720")->front());
         runtime::advance(sim::kReconfigurationDelay);
         EXPECT_EQ(tv->currentMode()->modeNumber(), before);
     }},
    {"a rotation that does not take effect",
     {"setOrientation", 2, FaultAnswer::of(FaultKind::noEffect)},
     [] {
         auto monitor = XwDisplay::initWithJvsDisplayID(2);
         monitor->setOrientation(90);
         runtime::advance(sim::kReconfigurationDelay);
         EXPECT_EQ(monitor->orientation(), 0);
     }},
    {"no enclosure preview of one display",
     {"displayEnclosurePreview", 2, FaultAnswer::of(FaultKind::none)},
     [] {
         EXPECT_EQ(XwDisplay::initWithJvsDisplayID(2)->displayEnclosurePreview(XwDisplayEnclosurePreviewSize::large),
                   nullptr);
         EXPECT_NE(XwDisplay::initWithJvsDisplayID(1)->displayEnclosurePreview(XwDisplayEnclosurePreviewSize::large),
                   nullptr);
     }},
    {"no global event monitor",
     {"addGlobalMonitorForEventsMatchingMask", std::nullopt, FaultAnswer::of(FaultKind::none)},
     [] {
         EXPECT_EQ(ZqEvent::addGlobalMonitorForEventsMatchingMask(ZqEventMaskFlagsChanged, [](const ZqEvent&) {}),
                   nullptr);
     }},
    {"no URL for an application",
     {"URLForApplicationWithBundleIdentifier", std::nullopt, FaultAnswer::of(FaultKind::none)},
     [] {
         // The application is installed first, so the lookup has an entry to find and the nullopt
         // comes from the fault.
         sim::installApplication({"com.tavrel.calibrator", "file:///Applications/Calibrator.app"});
         EXPECT_EQ(ZqWorkspace::sharedWorkspace()->URLForApplicationWithBundleIdentifier("com.tavrel.calibrator"),
                   std::nullopt);
     }},
    {"an open that completes with an error",
     {"openURL", std::nullopt, FaultAnswer::thrown("ZqWorkspaceErrorDomain", 4, "The application cannot be opened.")},
     [] {
         // The thrown answer arrives through the completion only once the run loop goes idle,
         // carrying the given description and code.
         ZqErrorRef received;
         ZqWorkspace::sharedWorkspace()->openURL("file:///Applications/Calibrator.app", {},
                                                 [&](auto, ZqErrorRef error) { received = error; });
         runtime::runUntilIdle();
         ASSERT_NE(received, nullptr);
         EXPECT_EQ(received->localizedDescription(), "The application cannot be opened.");
         EXPECT_EQ(received->code(), 4);
     }},
    {"no computer name",
     {"YcDynamicStoreCopyComputerName", std::nullopt, FaultAnswer::of(FaultKind::none)},
     [] { EXPECT_EQ(YcDynamicStoreCopyComputerName(), std::nullopt); }},
};

class Faults : public SimTest {};

// Each case resets the machine, confirms that the call is a declared fault point, injects, and
// then runs its check.
TEST_F(Faults, EachInjectedFaultSurfacesAsTheCallersExpectedAnswer) {
    for (const auto& c : kFaultCases) {
        SCOPED_TRACE(c.name);
        sim::Machine::reset();
        ASSERT_TRUE(sim::faultPoint(c.fault.call).has_value()) << "the call is a declared fault point";
        machine()->faults().inject(c.fault);
        c.check();
    }
}

// A once fault fails the first matching call only. An always fault fails every call until the
// table is cleared.
TEST_F(Faults, AOnceFaultHitsOneCallAndAnAlwaysFaultEveryCall) {
    machine()->faults().inject({"JvsGetDisplayBounds", 1, FaultAnswer::withStatus(1001), sim::FaultRepeat::once});
    JvRect bounds;
    EXPECT_EQ(JvsGetDisplayBounds(1, &bounds), 1001);
    EXPECT_EQ(JvsGetDisplayBounds(1, &bounds), kJvsErrorSuccess);

    machine()->faults().inject({"JvsGetDisplayBounds", 1, FaultAnswer::withStatus(1001), sim::FaultRepeat::always});
    EXPECT_EQ(JvsGetDisplayBounds(1, &bounds), 1001);
    EXPECT_EQ(JvsGetDisplayBounds(1, &bounds), 1001);
    machine()->faults().clear();
    EXPECT_EQ(JvsGetDisplayBounds(1, &bounds), kJvsErrorSuccess);
}

TEST_F(Faults, AScenarioCanStartWithFaults) {
    // Parses the JSON text under the given name and loads it. The scenario's fault refuses display
    // 2's origin on every attempt, while display 1's origin is accepted.
    auto scenario = sim::parseScenario(R"({
        "displays": [ { "id": 1 }, { "id": 2, "origin": { "x": 1920, "y": 0 } } ],
        "faults": [ { "call": "JvsConfigureDisplayOrigin", "display": 2, "status": 1001, "repeat": "always" } ]
    })",
                                       "refusing-origin.json");
    ASSERT_TRUE(scenario.hasValue()) << scenario.error();
    useScenario(*scenario);
    JvsDisplayConfigRef config = 0;
    JvsBeginDisplayConfiguration(&config);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config, 1, 0, 0), kJvsErrorSuccess);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config, 2, 0, 1080), 1001);
    EXPECT_EQ(JvsConfigureDisplayOrigin(config, 2, 0, 1080), 1001);
}

// The journal is cleared after the injection, so the single entry is the failed call: server, call
// name, display argument, status text and the main thread.
TEST_F(Faults, TheJournalShowsTheFailedCall) {
    machine()->faults().inject({"JvsGetDisplayBounds", 3, FaultAnswer::withStatus(1001)});
    machine()->journal().clear();
    JvRect bounds;
    JvsGetDisplayBounds(3, &bounds);
    auto entries = machine()->journal().entriesFor("JvsGetDisplayBounds");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (sim::JournalEntry{"WindowServer", "JvsGetDisplayBounds", "display=3", "1001", "main"}));
}

}  // namespace
