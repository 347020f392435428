/*
 * Tests for the shared AddDisplayMenuViewModel, run against simulated scenarios. They check the
 * order of the device list, which entry counts as selected, the requests a choice sends, where
 * errors surface, the log lines written and the discovery modes set. startOn builds the machine
 * from a scenario, takes the shared model, drains pending work and then clears the journal and the
 * log, so each expectation sees only what the test itself caused. choose selects an entry by name
 * and settles. requests reduces the journal to the three device calls, formatted as "call
 * arguments".
 */
#include "tests/roles/RolesFixture.h"

#include "roles/AddDisplayMenuViewModel.h"

#include "platform/Sonvira.h"
#include "platform/Tandel.h"
#include "platform/sim/Machine.h"
#include "platform/sonvira/SonviraPart.h"
#include "platform/tandel/TandelPart.h"
#include "tests/support/ChangeCounter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace displays {
namespace {

using ::testing::ElementsAre;

// Identifier of the scenario's tablet, in the form it takes in connectToDevice and
// disconnectFromDevice arguments.
const std::string kSketch = "5D1E7A43-2B9C-4E8F-9A6D-3C2B1A0F9E8D";

class AddDisplayModelTest : public RolesTest {
protected:
    // The journal and log are cleared only after runUntilIdle, so that calls and lines from
    // start-up are not counted by later expectations.
    void startOn(sim::Scenario scenario) {
        startWith(scenario);
        _model = AddDisplayMenuViewModel::shared();
        runUntilIdle();
        clearJournal();
        clearLog();
    }
    void startOn() { startOn(scenarioFile("linkable-tablet.json")); }
    AddDisplayMenuViewModel& model() { return *_model; }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (const auto& entry : model().deviceList())
            names.push_back((entry.beamora ? "receiver " : "tablet ") + entry.name());
        return names;
    }
    const OutputDevice& entry(const std::string& name) {
        for (const auto& device : model().deviceList())
            if (device.name() == name) return device;
        // A missing name records a non-fatal failure, and the first entry is returned so the test
        // can keep running and report further mismatches.
        ADD_FAILURE() << name;
        return model().deviceList().front();
    }
    static std::vector<std::string> requests() {
        std::vector<std::string> seen;
        // Calls other than the three device requests, such as discovery modes, are left out, so a
        // choice yields entries like "setOutputDevice device=living-room".
        for (const auto& entry : machine()->journal().entries()) {
            if (entry.call == "setOutputDevice" || entry.call == "connectToDevice" ||
                entry.call == "disconnectFromDevice")
                seen.push_back(entry.call + " " + entry.arguments);
        }
        return seen;
    }
    void choose(const std::string& name) {
        model().setSelectedDevice(entry(name));
        settle();
    }

private:
    std::shared_ptr<AddDisplayMenuViewModel> _model;
};

// With listLocalDevice set to "recent", the list shows both receivers before the one tablet, and
// the computer itself is not listed.
TEST_F(AddDisplayModelTest, ReceiversComeFirstThenEveryTabletWithoutTheComputerItself) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["sonvira"]["listLocalDevice"] = "recent";
    startOn(scenario);
    EXPECT_THAT(listed(), ElementsAre("receiver Living Room", "receiver Meeting Room", "tablet Sketch Pellin"));
    // The screen goes to the computer itself: that is the selection, and no entry matches it.
    EXPECT_TRUE(model().selectedDevice().beamora);
    // A count of zero proves that the selection, the computer's own screen, has no matching list
    // entry.
    EXPECT_EQ(std::count(model().deviceList().begin(), model().deviceList().end(), model().selectedDevice()), 0);
    model().updateDeviceList();
    // The log was cleared at start, so exactly one of each summary line shows that this extra
    // updateDeviceList call writes them once.
    EXPECT_EQ(countMessages("Found 2 Beamora and 1 Tandel devices"), 1u);
    EXPECT_EQ(countMessages("Beamora device selected Studio Workstation"), 1u);
}

// The scenario has a connected tablet and, at the same time, a screen streamed to a receiver; the
// tablet is chosen as the selection, and a line notes that both were found.
TEST_F(AddDisplayModelTest, ATabletInUseWinsOverAStreamedScreen) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["tandel"]["devices"][0]["connected"] = true;
    scenario.sections["sonvira"]["output"] = "living-room";
    startOn(scenario);
    model().updateDeviceList();
    EXPECT_TRUE(model().selectedDevice().tandel);
    EXPECT_FALSE(model().selectedDevice().beamora);
    EXPECT_EQ(countMessages("Have both Beamora and Tandel devices selected?"), 1u);
    EXPECT_EQ(countMessages("tandel device selected Sketch Pellin"), 1u);
}

// Choosing the receiver that is already selected sends the output back to "local" rather than
// sending the same receiver again.
TEST_F(AddDisplayModelTest, ChoosingAReceiverStreamsAndChoosingItAgainComesBack) {
    startOn();
    choose("Living Room");
    EXPECT_THAT(requests(), ElementsAre("setOutputDevice device=living-room"));
    EXPECT_EQ(model().selectedDevice(), entry("Living Room"));
    EXPECT_EQ(countMessagesStartingWith("Successfully to set the output device to "), 1u);
    // The journal is cleared so that the second expectation sees only the request made by the
    // second choice.
    clearJournal();
    choose("Living Room");
    EXPECT_THAT(requests(), ElementsAre("setOutputDevice device=local"));
    EXPECT_FALSE(model().selectedDevice() == entry("Living Room"));
}

// Each line of the model names the line that wrote it: lines of different sites carry
// different line numbers of the model's own file.
TEST_F(AddDisplayModelTest, LogLinesCarryTheirOwnSites) {
    startOn();
    choose("Living Room");
    std::map<std::string, std::set<std::int64_t>> sites;  // function -> line numbers
    for (const auto& line : capturedLines()) {
        // Lines with no source location, or written from any other file, are ignored.
        if (!line.sourceLine || line.sourceLine->file != "roles/AddDisplayMenuViewModel.cpp") continue;
        sites[line.sourceLine->function].insert(line.sourceLine->line);
    }
    ASSERT_TRUE(sites.contains("selectedDevice"));
    ASSERT_TRUE(sites.contains("connectBeamoraDevice(_:)"));
    ASSERT_TRUE(sites.contains("updateDeviceList()"));
    std::set<std::int64_t> all;
    std::size_t count = 0;
    for (const auto& [function, lines] : sites) {
        all.insert(lines.begin(), lines.end());
        count += lines.size();
    }
    // The set of distinct line numbers matches the sum of the per-function counts only when no
    // line number is filed under two functions.
    EXPECT_EQ(all.size(), count) << "no two functions share a line";
    EXPECT_GT(sites["updateDeviceList()"].size(), 1u) << "two sites in one function";
}

// Moving from one receiver to another first returns the output to "local" and then streams to the
// new receiver, so two requests are sent in that order.
TEST_F(AddDisplayModelTest, SwitchingReceiversGoesThroughTheComputer) {
    startOn();
    choose("Living Room");
    clearJournal();
    clearLog();
    choose("Meeting Room");
    EXPECT_THAT(requests(), ElementsAre("setOutputDevice device=local", "setOutputDevice device=meeting-room"));
    EXPECT_EQ(countMessagesStartingWith("Setting the output device to "), 1u);  // the first, cancelled
    EXPECT_EQ(model().selectedDevice(), entry("Meeting Room"));
}

// Choosing the tablet connects it, and choosing a receiver afterwards disconnects the tablet
// before the streaming request.
TEST_F(AddDisplayModelTest, TabletsConnectDisconnectAndHandOverToAReceiver) {
    startOn();
    choose("Sketch Pellin");
    EXPECT_TRUE(model().selectedDevice().tandel);
    choose("Living Room");
    EXPECT_THAT(requests(), ElementsAre("connectToDevice device=" + kSketch, "disconnectFromDevice device=" + kSketch,
                                        "setOutputDevice device=living-room"));
    clearJournal();
    // While streaming, the first tablet choice returns the output to local and then connects the
    // tablet; the second choice of the now-selected tablet disconnects it.
    choose("Sketch Pellin");
    choose("Sketch Pellin");
    EXPECT_THAT(requests(), ElementsAre("setOutputDevice device=local", "connectToDevice device=" + kSketch,
                                        "disconnectFromDevice device=" + kSketch));
}

// A connect failure thrown by the platform fills the alert with its description plus a
// tablet-specific recovery suggestion, writes one log line, and changes the alert exactly once.
TEST_F(AddDisplayModelTest, ATabletFailureGoesToTheAlertAndTheNextSuccessClearsIt) {
    startOn();
    machine()->faults().inject(
        {"connectToDevice", std::nullopt, sim::FaultAnswer::thrown("TandelErrorDomain", 3, "The tablet is busy.")});
    ChangeCounter alert([&] { (void)model().errorInAlert(); });
    choose("Sketch Pellin");
    ASSERT_TRUE(model().errorInAlert());
    EXPECT_EQ(model().errorInAlert()->errorDescription(), "The tablet is busy.");
    EXPECT_EQ(model().errorInAlert()->recoverySuggestion(), "Make sure the tablet is nearby and unlocked.");
    EXPECT_EQ(countMessagesStartingWith("TandelDisplayManager failed to connect to "), 1u);
    EXPECT_EQ(alert.count(), 1);
    // Selecting an empty device deselects the tablet, so the next choice connects it again instead
    // of disconnecting; once that connection succeeds, the alert is cleared.
    model().setSelectedDevice(OutputDevice{});
    settle();
    choose("Sketch Pellin");
    EXPECT_FALSE(model().errorInAlert());
}

// A tablet that stays in use after "Disconnect" is as much the person's business as one that
// could not be connected.
TEST_F(AddDisplayModelTest, AFailedTabletDisconnectGoesToTheAlert) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["tandel"]["devices"][0]["connected"] = true;
    startOn(scenario);
    // The tablet starts out connected, so choosing it asks for a disconnect, and that is the call
    // given the fault.
    machine()->faults().inject({"disconnectFromDevice", std::nullopt, sim::FaultAnswer::thrown("T", 1, "No.")});
    choose("Sketch Pellin");
    ASSERT_TRUE(model().errorInAlert());
    EXPECT_EQ(model().errorInAlert()->errorDescription(), "No.");
    EXPECT_EQ(countMessagesStartingWith("TandelDisplayManager failed to disconnect from "), 1u);
}

TEST_F(AddDisplayModelTest, StreamingOutcomesAreLoggedByStatusAndTheListFollowsThePlatform) {
    struct Case {
        std::int64_t status;
        const char* line;
        ulog::Level level;
    };
    // Each case pairs a status returned by setOutputDevice with the log prefix and level it must
    // produce: 3 logs an error line, 4 an info line, and 7 a default-level line.
    for (const Case& outcome : {Case{3, "Failed to set the output device to ", ulog::Level::error},
                                Case{4, "Setting the output device to ", ulog::Level::info},
                                // A status no outcome is defined for is worth a line, not an error.
                                Case{7, "Setting the output device to ", ulog::Level::defaultLevel}}) {
        startOn();
        machine()->faults().inject({"setOutputDevice", std::nullopt, sim::FaultAnswer::withStatus(outcome.status)});
        choose("Living Room");
        std::size_t matching = 0;
        for (const auto& line : lines())
            if (line.level == outcome.level && line.message.starts_with(outcome.line)) ++matching;
        EXPECT_EQ(matching, 1u) << outcome.status;
        // The refresh puts the selection back to where the screen really goes.
        EXPECT_FALSE(model().selectedDevice() == entry("Living Room")) << outcome.status;
        // The machine is restarted so the next case's startOn begins with a fresh model and no
        // faults left over.
        restart(sim::defaultScenario());
    }
}

TEST_F(AddDisplayModelTest, TheCurrentOutputIsNotAskedForAgain) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["sonvira"]["output"] = "living-room";
    startOn(scenario);
    // The scenario already streams to Living Room, so asking to connect to that same receiver
    // sends no request at all.
    model().connectBeamoraDevice(entry("Living Room").beamora);
    settle();
    EXPECT_TRUE(requests().empty());
}

TEST_F(AddDisplayModelTest, ReceiversAreFoundByTheirExactNameRecentOnesFirst) {
    auto scenario = scenarioFile("linkable-tablet.json");
    // A second receiver with the same name is added after the original, and the lookup must return
    // the original "living-room".
    scenario.sections["sonvira"]["receivers"].push_back({{"id", "second-living-room"}, {"name", "Living Room"}});
    startOn(scenario);
    ASSERT_TRUE(model().outputDevice("Living Room"));
    EXPECT_EQ(model().outputDevice("Living Room")->deviceID(), "living-room");
    // The lookup requires an exact match: a difference in letter case or a trailing space finds
    // nothing.
    EXPECT_FALSE(model().outputDevice("living room"));
    EXPECT_FALSE(model().outputDevice("Living Room "));
}

TEST_F(AddDisplayModelTest, DiscoveryModesAreSetOnEveryCall) {
    startOn();
    model().enableDiscovery();
    model().enableDiscovery();
    model().disableDiscovery();
    // Repeated calls are not collapsed: two enables and one disable give three setDiscoveryMode
    // calls, with enable journaled as "2" and disable as "1".
    EXPECT_THAT(journalArguments("setDiscoveryMode"), ElementsAre("2", "2", "1"));
    EXPECT_EQ(countMessages("Setting discoveryMode to .detailed"), 2u);
    EXPECT_EQ(countMessages("Setting discoveryMode to .presence"), 1u);
}

TEST_F(AddDisplayModelTest, TheListFollowsTheTabletMenuAndDiscoveryNotifications) {
    startOn();
    // The counter fires on each change to what deviceList returns; one receiver removal and one
    // tablet removal give two changes.
    ChangeCounter list([&] { (void)model().deviceList(); });
    machine()->part<sim::SonviraPart>().removeReceiver("meeting-room");
    runUntilIdle();
    EXPECT_THAT(listed(), ElementsAre("receiver Living Room", "tablet Sketch Pellin"));
    machine()->part<sim::TandelPart>().removeTablet(*ZqUUID::fromString(kSketch));
    runUntilIdle();
    EXPECT_THAT(listed(), ElementsAre("receiver Living Room"));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(model().notificationTaskCount(), 3u);
}

}  // namespace
}  // namespace displays
