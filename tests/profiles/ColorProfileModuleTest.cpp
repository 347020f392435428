/*
 * Checks the display settings' colour-profile module against a simulated profile system. Tests
 * install profiles under a temporary file root and fill the fixture's colorProfiles section, and
 * only then start, because the section is read at start. The module's profiles() list holds rows
 * that match this display, then "--", then the other rows, with an unlisted current profile after
 * those. Later changes go through the simulated profile part and are followed by runUntilIdle, so
 * its notifications rebuild the lists. The calls the module makes are checked in the journal and
 * in the logged messages.
 */
#include "tests/profiles/ProfilesFixture.h"

#include "tests/support/ChangeCounter.h"

#include "platform/pigmentor/PigmentorPart.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <string>
#include <vector>

namespace displays {
namespace {

using Strings = std::vector<std::string>;

// Adds one mixed install of profiles, covering each way a profile can be matched, sent to the
// other group or left out.
class ColorProfileModuleTest : public ProfilesTest {
protected:
    // One profile of every kind the filters tell apart, in the user's folder; the file names
    // give the iteration order. The display uses "A Match".
    void installMixedSet() {
        // Every profile goes in the user folder, so file-name order fixes the order of the rows
        // within each group.
        const std::string folder = kUserFolder;
        install(folder + "/a.icc", displayProfile("A Match", made(kVendor, kProduct)));
        install(folder + "/b.icc", displayProfile("B Any Model", made(kVendor, 0)));
        install(folder + "/c.icc", displayProfile("C No Maker", made(0, kProduct)));
        auto wrongSize = displayProfile("D Wrong Size", std::nullopt);
        // A make-and-model tag of 39 bytes, one short of the 40 the reader checks for, is logged
        // and the profile is left out.
        wrongSize.makeAndModel = std::vector<std::uint8_t>(39, 0);
        install(folder + "/d.icc", wrongSize);
        install(folder + "/e.icc", displayProfile("E No Tag", std::nullopt));
        // PQ and HLG transfers, in either code-point form (F, G, G2, G3), are absent from every
        // list even when they match the display.
        auto pq = displayProfile("F PQ", made(kVendor, kProduct));
        pq.transfer = pigmentor::Transfer::pq;
        install(folder + "/f.icc", pq);
        auto hlg = displayProfile("G HLG", std::nullopt);
        hlg.transfer = pigmentor::Transfer::hlg;
        install(folder + "/g.icc", hlg);
        auto standardPQ = pq;
        standardPQ.description = "G2 PQ Standard Tag";
        standardPQ.codePoints = pigmentor::CodePointsForm::standard;
        install(folder + "/g2.icc", standardPQ);
        auto standardHLG = hlg;
        standardHLG.description = "G3 HLG Standard Tag";
        standardHLG.codePoints = pigmentor::CodePointsForm::standard;
        install(folder + "/g3.icc", standardHLG);
        // These two descriptions are left out by name, each with one "excludeByName" message.
        install(folder + "/h.icc", displayProfile("Vantor Kelvex Studio", made(kVendor, kProduct)));
        install(folder + "/i.icc", displayProfile("Lumarch Display P3", std::nullopt));
        // A printer device class and a gray colour space are also absent from every list.
        auto printer = displayProfile("J Printer", std::nullopt);
        printer.deviceClass = "prtr";
        install(folder + "/j.icc", printer);
        auto gray = displayProfile("K Gray", std::nullopt);
        gray.colorSpace = "GRAY";
        install(folder + "/k.icc", gray);
        // Another vendor goes to the other group, while a serial of 77 still matches because the
        // display's serial is 0.
        install(folder + "/l.icc", displayProfile("L Other Maker", made(0x9999, kProduct)));
        install(folder + "/m.icc", displayProfile("M Other Serial", made(kVendor, kProduct, 77)));
        // Written straight to the folder as plain text, so the file is not a readable profile and
        // gives no row.
        std::ofstream(_root.path() / "Users/ada/Library/Pigmentor/Profiles/n.icc") << "not a profile";
        // Display 1 starts with the a.icc profile, which is the first matched row.
        colorSection()["displays"] = {{{"id", 1}, {"profile", folder + "/a.icc"}}};
    }
};

TEST_F(ColorProfileModuleTest, ListsTheProfilesMadeForTheDisplayAheadOfTheOthersAndSkipsTheRest) {
    installMixedSet();
    start();
    const auto colors = module();
    ASSERT_NE(colors, nullptr);
    // The display's serial number is 0, so a profile for serial 77 still fits it.
    EXPECT_EQ(names(colors->profiles()),
              (Strings{"A Match", "B Any Model", "M Other Serial", "--", "C No Maker", "E No Tag", "L Other Maker"}));
    EXPECT_EQ(names(colors->currentDisplayProfiles()), (Strings{"A Match", "B Any Model", "M Other Serial"}));
    EXPECT_EQ(names(colors->otherProfiles()), (Strings{"C No Maker", "E No Tag", "L Other Maker"}));
    ASSERT_TRUE(colors->currentProfile());
    EXPECT_EQ(names({*colors->currentProfile()}), Strings{"A Match"});
    EXPECT_EQ(countMessages("mmodData size != 40"), 1u);
    EXPECT_EQ(countMessages("excludeByName Vantor Kelvex Studio"), 1u);
    EXPECT_EQ(countMessages("excludeByName Lumarch Display P3"), 1u);
}

// The single display from rowOfDisplays has no vendor ID, so the matched group is empty but its
// "--" stays first. Every listed profile falls in the other group in file order, a.icc included,
// so no row is added after it.
TEST_F(ColorProfileModuleTest, ADisplayWithoutAVendorMatchesNothing) {
    installMixedSet();
    auto scenario = rowOfDisplays(1);
    scenario.fileRoot = _root.path().string();
    scenario.sections["colorProfiles"] = colorSection();
    startWith(scenario);
    EXPECT_EQ(names(module()->profiles()),
              (Strings{"--", "A Match", "B Any Model", "C No Maker", "E No Tag", "L Other Maker", "M Other Serial"}));
    EXPECT_TRUE(module()->currentDisplayProfiles().empty());
}

TEST_F(ColorProfileModuleTest, TheFirstMatchedProfileBecomesTheSelectionAndARebuildKeepsIt) {
    installMixedSet();
    start();
    const auto colors = module();
    ASSERT_TRUE(colors->selectedProfile());
    EXPECT_EQ(colors->selectedProfile()->colorProfile->name, "A Match");
    // The row is taken before the rebuild. Removing its file drops it from the lists, yet the
    // selection still equals the old row.
    const auto other = row(*colors, "E No Tag");
    colors->setSelectedProfile(other);
    ASSERT_TRUE(machine()->part<sim::PigmentorPart>().removeProfile(std::string(kUserFolder) + "/e.icc"));
    runUntilIdle();
    EXPECT_EQ(names(colors->otherProfiles()), (Strings{"C No Maker", "L Other Maker"}));
    EXPECT_EQ(colors->selectedProfile(), other);
}

// A current profile outside the listed folders is added after the other group and also counts in
// otherProfiles. Here there are no other rows, so the result is A Match, "--", Elsewhere.
TEST_F(ColorProfileModuleTest, ACurrentProfileThatIsNotListedComesLast) {
    install(std::string(kUserFolder) + "/a.icc", displayProfile("A Match", made(kVendor, kProduct)));
    install("/opt/Elsewhere.icc", displayProfile("Elsewhere", std::nullopt));
    colorSection()["displays"] = {{{"id", 1}, {"profile", "/opt/Elsewhere.icc"}}};
    start();
    const auto colors = module();
    EXPECT_EQ(names(colors->profiles()), (Strings{"A Match", "--", "Elsewhere"}));
    EXPECT_EQ(names({*colors->currentProfile()}), Strings{"Elsewhere"});
    EXPECT_EQ(names(colors->otherProfiles()), Strings{"Elsewhere"});
}

// The display's factory profile is made only when the scenario names none: one that names a
// profile that is gone leaves the display without any.
TEST_F(ColorProfileModuleTest, NoProfilesAndNoDisplayProfileLeaveTwoSeparators) {
    // The named file does not exist, so no factory profile is made. Both groups are empty, leaving
    // two separators, and the current row is a separator.
    colorSection()["displays"] = {{{"id", 1}, {"profile", std::string(kUserFolder) + "/gone.icc"}}};
    start();
    const auto colors = module();
    EXPECT_EQ(names(colors->profiles()), (Strings{"--", "--"}));
    EXPECT_TRUE(colors->currentDisplayProfiles().empty());
    EXPECT_TRUE(colors->otherProfiles().empty());
    ASSERT_TRUE(colors->currentProfile());
    EXPECT_TRUE(colors->currentProfile()->isSeparator());
}

// A display the scenario gives no profile uses the factory profile the system made for it:
// listed for this display, current and selected, so the picker always has a choice.
TEST_F(ColorProfileModuleTest, ADisplayNamedNoProfileUsesItsMadeFactoryProfile) {
    // The made factory profile heads the matched group, is both current and selected, and cannot
    // be deleted.
    install(std::string(kUserFolder) + "/e.icc", displayProfile("E No Tag", std::nullopt));
    start();
    const auto colors = module();
    EXPECT_EQ(names(colors->profiles()), (Strings{"Display 1", "--", "E No Tag"}));
    ASSERT_TRUE(colors->currentProfile());
    EXPECT_EQ(names({*colors->currentProfile()}), Strings{"Display 1"});
    EXPECT_EQ(colors->selectedProfile(), colors->currentProfile());
    ASSERT_EQ(colors->factoryProfiles().size(), 1u);
    EXPECT_EQ(colors->factoryProfiles()[0].name, "Display 1");
    EXPECT_FALSE(colors->isSelectedProfileDeletable());
}

// Every shipped scenario: each display with a colour-profile module has a current profile,
// so the "Color profile" picker always shows a choice.
TEST_F(ColorProfileModuleTest, EveryDisplayOfEveryShippedScenarioHasACurrentProfile) {
    std::vector<std::filesystem::path> files;
    // Scenario files are sorted so failures come out in the same order on every file system.
    for (const auto& entry : std::filesystem::directory_iterator(PROFILES_SCENARIOS_DIR)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::size_t modules = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto scenario = sim::loadScenarioFile(file);
        ASSERT_TRUE(scenario.hasValue()) << scenario.error().text();
        startWith(*scenario);
        for (const auto displayID : mapKeys()) {
            const auto colors = module(displayID);
            // Displays without a colour-profile module are skipped.
            if (!colors) continue;
            ++modules;
            const auto& current = colors->currentProfile();
            EXPECT_TRUE(current && current->colorProfile) << "display " << displayID;
            EXPECT_FALSE(colors->currentDisplayProfiles().empty() && colors->otherProfiles().empty());
        }
    }
    // More modules than files proves that at least one scenario reached more than one display.
    EXPECT_GT(modules, files.size());
}

// Each display lists every installed profile, the other displays' factory profiles among
// them: the lists of all displays hold one record for each profile, not one a row.
TEST_F(ColorProfileModuleTest, TheListsOfAllDisplaysShareOneRecordForEachProfile) {
    const auto scenario = sim::loadScenarioFile(std::filesystem::path(PROFILES_SCENARIOS_DIR) / "eight-displays.json");
    ASSERT_TRUE(scenario.hasValue()) << scenario.error().text();
    startWith(*scenario);
    // The first row met for a URL stores its record's address; every later row for that URL must
    // point to the same address.
    std::map<std::string, const ColorProfile*> records;
    std::size_t rowsSharingARecord = 0;
    for (const auto displayID : mapKeys()) {
        const auto colors = module(displayID);
        if (!colors) continue;
        for (const auto* list : {&colors->profiles(), &colors->currentDisplayProfiles(), &colors->otherProfiles()}) {
            for (const auto& entry : *list) {
                if (!entry.colorProfile) continue;
                const auto [known, added] =
                    records.emplace(entry.colorProfile->profileURL.description(), &*entry.colorProfile);
                if (added) continue;
                EXPECT_EQ(known->second, &*entry.colorProfile) << known->first;
                ++rowsSharingARecord;
            }
        }
    }
    EXPECT_GT(records.size(), 1u);
    // Rows that share a record must outnumber the records, so the sharing is checked more than
    // once per record on average.
    EXPECT_GT(rowsSharingARecord, records.size());
}

TEST_F(ColorProfileModuleTest, RegisteredFactoryAndCustomProfilesAreReadInBothShapes) {
    // The second factory entry names a missing file and is dropped, leaving one factory profile.
    // The custom entry uses the "url" shape.
    install(std::string(kLocalFolder) + "/factory.icc", displayProfile("Factory", made(kVendor)));
    install(std::string(kUserFolder) + "/custom.icc", displayProfile("Custom", std::nullopt));
    colorSection()["displays"] = {
        {{"id", 1},
         {"factoryProfiles",
          {{{"key", "1"}, {"url", std::string(kLocalFolder) + "/factory.icc"}}, {{"key", "2"}, {"url", "/gone.icc"}}}},
         {"customProfiles", {{{"key", "1"}, {"url", std::string(kUserFolder) + "/custom.icc"}, {"shape", "url"}}}}}};
    start();
    const auto colors = module();
    ASSERT_EQ(colors->factoryProfiles().size(), 1u);
    EXPECT_EQ(colors->factoryProfiles()[0].name, "Factory");
    ASSERT_EQ(colors->customProfiles().size(), 1u);
    EXPECT_EQ(colors->customProfiles()[0].name, "Custom");
    EXPECT_EQ(countMessages("Located 1 factory and 1 custom Pigmentor profiles."), 1u);
    // With nothing chosen the display uses its first factory profile.
    EXPECT_EQ(names({*colors->currentProfile()}), Strings{"Factory"});
}

// Which calls choosing a profile makes: the current user's setting always first, the one for
// every user only for a file in a shared folder and only after the first succeeded.
struct ChoiceCase {
    // Shown by SCOPED_TRACE to name the failing case.
    const char* name;
    const char* folder;
    bool administrator;
    std::optional<std::int64_t> failingScope;  // fault on the write of this scope (0 user, 1 all)
    std::vector<std::string> expectedScopes;   // the scopes the journal shows, in order
    std::vector<std::string> expectedResults;
    const char* expectedError;  // "" for none
};

TEST_F(ColorProfileModuleTest, ChoosingAProfileWritesTheUserThenEveryUserForSharedFiles) {
    const ChoiceCase cases[] = {
        {"user folder: one write", kUserFolder, false, std::nullopt, {"current user"}, {"true"}, ""},
        {"system folder: both writes",
         kSystemFolder,
         true,
         std::nullopt,
         {"current user", "any user"},
         {"true", "true"},
         ""},
        {"computer folder without the right: second refused",
         kLocalFolder,
         false,
         std::nullopt,
         {"current user", "any user"},
         {"true", "false"},
         "makeProfileForDisplay: PigmentorDeviceSetCustomProfiles for all failed"},
        {"first write fails: no second",
         kSystemFolder,
         true,
         0,
         {"current user"},
         {"false"},
         "makeProfileForDisplay: PigmentorDeviceSetCustomProfiles failed"},
    };
    // Each case installs its files again and restarts, so the section's administrator flag and the
    // start profile apply afresh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install(std::string(c.folder) + "/chosen.icc", displayProfile("Chosen", std::nullopt));
        install(std::string(kUserFolder) + "/start.icc", displayProfile("Start", std::nullopt));
        colorSection()["administrator"] = c.administrator;
        colorSection()["displays"] = {{{"id", 1}, {"profile", std::string(kUserFolder) + "/start.icc"}}};
        start();
        // The fault's subject is the scope: 0 fails the current-user write, which then stops the
        // any-user write.
        if (c.failingScope) {
            sim::FaultSpec fault;
            fault.call = "PigmentorDeviceSetCustomProfiles";
            fault.subject = *c.failingScope;
            fault.answer = sim::FaultAnswer::of(sim::FaultKind::falseAnswer);
            machine()->faults().inject(fault);
        }
        const auto colors = module();
        colors->setCurrentProfile(row(*colors, "Chosen"));
        // The selection follows the chosen row at once, before the queued writes run.
        EXPECT_EQ(names({*colors->selectedProfile()}), Strings{"Chosen"});
        runUntilIdle();
        std::vector<std::string> scopes;
        for (const auto& arguments : journalArguments("PigmentorDeviceSetCustomProfiles"))
            scopes.push_back(arguments.substr(arguments.rfind("scope=") + 6));
        EXPECT_EQ(scopes, c.expectedScopes);
        // An empty expected error has a zero first character, so no message is checked.
        if (*c.expectedError) {
            EXPECT_EQ(countMessages(c.expectedError), 1u);
        }
        // The three trees are cleared so the next case's installs start from an empty file root.
        std::filesystem::remove_all(_root.path() / "System");
        std::filesystem::remove_all(_root.path() / "Library");
        std::filesystem::remove_all(_root.path() / "Users");
    }
}

TEST_F(ColorProfileModuleTest, AssigningTheCurrentRowAgainChangesNothing) {
    installMixedSet();
    start();
    const auto colors = module();
    // Counts the changes seen while reading currentProfile.
    ChangeCounter changes([&] { (void)colors->currentProfile(); });
    // Setting the same row again neither signals a change nor writes anything.
    colors->setCurrentProfile(*colors->currentProfile());
    runUntilIdle();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(journalCount("PigmentorDeviceSetCustomProfiles"), 0u);
    // A separator counts as a change and becomes the selection, but it makes no profile write.
    colors->setCurrentProfile(ColorProfileListEntry::separator());
    runUntilIdle();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(colors->selectedProfile()->isSeparator());
    EXPECT_EQ(journalCount("PigmentorDeviceSetCustomProfiles"), 0u);
}

TEST_F(ColorProfileModuleTest, ADeviceProfilesNotificationBringsTheCurrentRowInLine) {
    installMixedSet();
    start();
    const auto colors = module();
    // The system switches display 1 to b.icc, and its notification moves both the current and the
    // selected row.
    machine()->part<sim::PigmentorPart>().setDisplayProfile(1, std::string(kUserFolder) + "/b.icc");
    runUntilIdle();
    EXPECT_EQ(names({*colors->currentProfile()}), Strings{"B Any Model"});
    EXPECT_EQ(names({*colors->selectedProfile()}), Strings{"B Any Model"});
    // The write it makes announces the device's profiles again; that one finds them in line.
    EXPECT_EQ(countMessages("Received a kPigmentorDisplayDeviceProfilesNotification"), 2u);
    EXPECT_EQ(countMessages("Current profile does not match the one set on the display... changing"), 1u);
}

TEST_F(ColorProfileModuleTest, ARepositoryNotificationRebuildsTheLists) {
    installMixedSet();
    start();
    const auto colors = module();
    // Counts the changes seen while reading profiles().
    ChangeCounter changes([&] { (void)colors->profiles(); });
    auto spec = displayProfile("B2 New Match", made(kVendor, kProduct));
    // The install posts a repository notification. After the rebuild, b2.icc sorts between b.icc
    // and m.icc in the matched group.
    ASSERT_TRUE(machine()->part<sim::PigmentorPart>().installProfile(std::string(kUserFolder) + "/b2.icc",
                                                                     pigmentor::makeProfileBytes(spec)));
    runUntilIdle();
    EXPECT_EQ(names(colors->currentDisplayProfiles()),
              (Strings{"A Match", "B Any Model", "B2 New Match", "M Other Serial"}));
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(countMessages("Received a kPigmentorProfileRepositoryChangeNotification"), 1u);
}

TEST_F(ColorProfileModuleTest, EachDisplaysModuleOpensEachListedProfileOnce) {
    installMixedSet();
    auto scenario = rowOfDisplays(2);
    // Both displays get the same vendor and product, so each one's list matches the same profiles.
    for (auto& display : scenario.displays) {
        display.vendorID = kVendor;
        display.productID = kProduct;
    }
    scenario.fileRoot = _root.path().string();
    scenario.sections["colorProfiles"] = colorSection();
    startWith(scenario);
    ASSERT_NE(module(1), nullptr);
    ASSERT_NE(module(2), nullptr);
    // A rebuild of both: one listing per display; every RGB display profile it hands over is
    // opened once per display, never a second time to make its row.
    sim::PigmentorPart::postRepositoryChange();
    runUntilIdle();
    EXPECT_EQ(names(module(2)->otherProfiles()), (Strings{"C No Maker", "E No Tag", "L Other Maker"}));
    // One listing per display gives two iteration calls in total.
    EXPECT_EQ(journalCount("PigmentorIterateInstalledProfiles"), 2u);
    const auto opened = journalArguments("PigmentorProfileCreateWithURL");
    // The RGB display profiles the listing hands over are each opened twice, once per display. The
    // printer, the gray profile and the unreadable file are not counted.
    for (const std::string name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "l", "m"}) {
        const auto url = "url=file://" + std::string(kUserFolder) + "/" + name + ".icc";
        EXPECT_EQ(std::count(opened.begin(), opened.end(), url), 2) << url;
    }
}

TEST_F(ColorProfileModuleTest, AProfileTheSystemCannotDescribeIsSkipped) {
    installMixedSet();
    sim::FaultSpec fault;
    fault.call = "PigmentorIterateInstalledProfiles";
    // The fault is injected after start, so only the explicit refresh meets it.
    fault.answer = sim::FaultAnswer::of(sim::FaultKind::none);
    start();
    machine()->faults().inject(fault);
    module()->refreshProfiles();
    // A Match is missing from the matched group and comes back last as the current profile, by the
    // same rule as an unlisted current profile.
    EXPECT_EQ(names(module()->profiles()),
              (Strings{"B Any Model", "M Other Serial", "--", "C No Maker", "E No Tag", "L Other Maker", "A Match"}));
}

}  // namespace
}  // namespace displays
