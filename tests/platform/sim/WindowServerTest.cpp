/*
 * Tests the simulated window server's display calls: listing into a caller's buffer, notify procs
 * that fire later on a chosen executor and are dropped once removed, and the system-wide TV policy
 * and HDR switches. It also covers the call journal, display info values, and reads made from
 * other threads while modes change. Some tests install their own scenario first.
 */
#include "platform/morvane/DisplayControl.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "platform/runtime/GlobalActor.h"
#include "platform/sim/SystemState.h"
#include "platform/windowserver/Jvs.h"
#include "platform/windowserver/Wqs.h"
#include "platform/yarrowin/YrService.h"
#include "tests/platform/sim/SimFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class WindowServer : public SimTest {};

TEST_F(WindowServer, ListsAtMostTheRoomGivenInTheModelsOrderForTheRescan) {
    // Sixteen displays but room for fifteen: the list is cut to the buffer's size, keeping IDs 1
    // to 15 in order.
    useScenario(rowOfDisplays(16));
    JvsDirectDisplayID ids[15];
    std::uint32_t count = 0;
    ASSERT_EQ(JvsGetDisplayList(15, ids, &count), kJvsErrorSuccess);
    ASSERT_EQ(count, 15u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[14], 15);

    // The display re-scan: one probe per listed display with a driver service.
    for (std::uint32_t i = 0; i < count; ++i)
        if (auto service = JvsServiceForDisplayNumber(ids[i])) YrServiceRequestProbe(service, kYrProbeOptionBus);
    // The journal and the machine's probed services must each show one probe per listed display,
    // 15 in all.
    EXPECT_EQ(machine()->journal().count("YrServiceRequestProbe"), 15u);
    // The guard holds the machine lock until the end of the test, while the system state is read.
    auto guard = machine()->lock();
    EXPECT_EQ(machine()->system().probedServices.size(), 15u);
}

struct ProcCalls {
    std::vector<JvsNotificationType> types;
    std::vector<std::string> executors;
};

// Records the notification type and the name of the executor it runs on into the ProcCalls passed
// as context. Each call here must carry a non-null four-byte payload.
void recordCall(JvsNotificationType type, void* data, std::size_t length, void* context) {
    auto* calls = static_cast<ProcCalls*>(context);
    calls->types.push_back(type);
    calls->executors.push_back(runtime::currentExecutor()->name());
    EXPECT_EQ(length, 4u);
    EXPECT_NE(data, nullptr);
}

TEST_F(WindowServer, ADynamicGeometryChangeFiresBothNotifyProcsOnTheFrameworkQueue) {
    ProcCalls calls;
    ASSERT_EQ(JvsRegisterNotifyProc(recordCall, kJvsNotifyDynamicGeometryWillChange, &calls), kJvsErrorSuccess);
    ASSERT_EQ(JvsRegisterNotifyProc(recordCall, kJvsNotifyDynamicGeometryDidChange, &calls), kJvsErrorSuccess);
    EXPECT_NE(WqsDisplaySupportsDynamicGeometry(2), 0);
    EXPECT_EQ(WqsDisplaySupportsDynamicGeometry(1), 0);

    // Queues the will-change and did-change procs, types 128 and 129. They run only when
    // runUntilIdle drains the queue, and they run on sim.frameworkQueue.
    EXPECT_EQ(WqsDisplaySetDynamicGeometryEnabled(2, true), kJvsErrorSuccess);
    EXPECT_TRUE(calls.types.empty()) << "procs are called later, off the caller";
    runUntilIdle();
    EXPECT_TRUE(WqsDisplayIsDynamicGeometryEnabled(2));
    EXPECT_EQ(calls.types, (std::vector<JvsNotificationType>{128, 129}));
    EXPECT_EQ(calls.executors, (std::vector<std::string>{"sim.frameworkQueue", "sim.frameworkQueue"}));

    WqsDisplaySetDynamicGeometryEnabled(2, true);
    runUntilIdle();
    EXPECT_EQ(calls.types.size(), 2u) << "an unchanged state fires nothing";
}

TEST_F(WindowServer, NoProcRunsAfterItsRemovalEvenWhenAlreadyQueued) {
    ProcCalls calls;
    JvsRegisterNotifyProc(recordCall, kJvsNotifyDynamicGeometryWillChange, &calls);
    WqsDisplaySetDynamicGeometryEnabled(2, true);
    // The proc was queued by the call above and is removed before the queue runs, so the queued
    // call must be dropped. A second removal finds nothing and is refused as an illegal argument.
    EXPECT_EQ(JvsRemoveNotifyProc(recordCall, kJvsNotifyDynamicGeometryWillChange, &calls), kJvsErrorSuccess);
    runUntilIdle();
    EXPECT_TRUE(calls.types.empty());
    EXPECT_EQ(JvsRemoveNotifyProc(recordCall, kJvsNotifyDynamicGeometryWillChange, &calls), kJvsErrorIllegalArgument);
}

TEST_F(WindowServer, CallbacksCanBeDeliveredOnMain) {
    machine()->setCallbackDelivery(sim::CallbackDelivery::main);
    ProcCalls calls;
    JvsRegisterNotifyProc(recordCall, kJvsNotifyDynamicGeometryDidChange, &calls);
    WqsDisplaySetDynamicGeometryEnabled(2, true);
    runUntilIdle();
    EXPECT_EQ(calls.executors, (std::vector<std::string>{"main"}));
}

TEST_F(WindowServer, TheTVPolicyIsOneSystemWideValueThatHoldsAnyNumber) {
    auto connection = JvsMainConnectionID();
    // Starts at 99 so that reading back Ask shows the call wrote it.
    WqsTVConnectDefaultPolicy policy = 99;
    ASSERT_EQ(WqsGetTVConnectDefaultPolicy(connection, &policy), kJvsErrorSuccess);
    EXPECT_EQ(policy, kWqsTVConnectPolicyAsk);
    EXPECT_EQ(WqsSetTVConnectDefaultPolicy(connection, kWqsTVConnectPolicyNone), kJvsErrorSuccess);
    WqsGetTVConnectDefaultPolicy(connection, &policy);
    EXPECT_EQ(policy, kWqsTVConnectPolicyNone);
    // The next connection ID is refused as invalid.
    EXPECT_EQ(WqsSetTVConnectDefaultPolicy(connection + 1, kWqsTVConnectPolicyExtend), kJvsErrorInvalidConnection);
}

TEST_F(WindowServer, HDRIsOneSwitchForTheWholeSystem) {
    EXPECT_FALSE(JvsIsHDREnabled());
    EXPECT_EQ(JvsEnableHDR(true), kJvsErrorSuccess);
    EXPECT_TRUE(JvsIsHDREnabled());

    auto scenario = sim::defaultScenario();
    scenario.windowServer.hdrSupported = false;
    // A scenario without HDR support refuses the switch and reports HDR off, even though the
    // previous machine had it on.
    useScenario(scenario);
    EXPECT_FALSE(JvsIsHDRSupported());
    EXPECT_EQ(JvsEnableHDR(true), kJvsErrorNoneAvailable);
    EXPECT_FALSE(JvsIsHDREnabled());
}

struct TestActor : runtime::GlobalActor<TestActor> {
    static constexpr const char* kName = "TestWindowServerActor";
};

TEST_F(WindowServer, TheJournalNamesTheExecutorOfEachCall) {
    machine()->journal().clear();
    // The actor's call runs only when runUntilIdle drains it, so it is journalled third, after the
    // two calls made on main.
    TestActor::shared().enqueue([] { JvsGetCurrentDisplayMode(1, nullptr); });
    JvsGetSpaceManagementMode(JvsMainConnectionID());
    runUntilIdle();
    auto entries = machine()->journal().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].call, "JvsMainConnectionID");
    EXPECT_EQ(entries[0].executor, "main");
    EXPECT_EQ(entries[2].call, "JvsGetCurrentDisplayMode");
    EXPECT_EQ(entries[2].executor, "TestWindowServerActor");
}

TEST_F(WindowServer, DisplayInformationCarriesTheIDsAsNumbers) {
    auto info = JvsCopyDisplayInfoDictionary(2);
    ASSERT_TRUE(info.has_value());
    const auto* dictionary = info->asDictionary();
    ASSERT_NE(dictionary, nullptr);
    ASSERT_NE(dictionary->find(kJvsDisplayVendorID), nullptr);
    // The vendor ID is held as a 64-bit integer. Display -1 has no dictionary at all.
    EXPECT_EQ(*dictionary->find(kJvsDisplayVendorID), plist::Value(std::int64_t{4268}));
    EXPECT_FALSE(JvsCopyDisplayInfoDictionary(-1).has_value());
}

TEST_F(WindowServer, ReadsFromOtherThreadsSeeWholeConfigurations) {
    auto tv = XwDisplay::initWithJvsDisplayID(3);
    auto modes = tv->modesOfType(5);
    std::atomic<bool> stop = false;
    std::atomic<int> inconsistent = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                JvRect bounds;
                std::int32_t number = 0;
                if (JvsGetDisplayBounds(3, &bounds) != kJvsErrorSuccess) ++inconsistent;
                if (JvsGetCurrentDisplayMode(3, &number) != kJvsErrorSuccess) ++inconsistent;
                if (XwDisplayMgr::sharedMgr()->displays().size() != 3) ++inconsistent;
            }
        });
    }
    // Main steps display 3 through its type-5 modes fifty times while four readers count any
    // failed bounds or mode read and any display count other than 3.
    for (int round = 0; round < 50; ++round)
        for (const auto& mode : modes) sim::changeMode(3, mode->modeNumber());
    stop = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(inconsistent, 0);
}

}  // namespace
