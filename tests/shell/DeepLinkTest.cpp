/*
 * Tests the settings pane's deep links. DeepLinkAnchorKey is an enum whose raw values are its case
 * names, and only exact names parse to it. A modifier tags a section with the key. revealElement
 * logs a scroll key at once and sets the scroll target on a later main-queue turn. A sheet key
 * opens its sheet 500 ms later if that sheet's condition holds. Open-parameter descriptors are
 * decoded into a key only after their size is checked and their bytes are copied. The fixture
 * makes a new pane after each runtime restart, and lines() gives the log lines to compare.
 */
#include "tests/shell/PaneFixture.h"

#include "shell/DeepLinkAnchorKey.h"
#include "shell/OpenParameterKey.h"
#include "shell/PanorelExtension.h"

#include "core/DisplaysManager.h"

#include "platform/Preferra.h"
#include "platform/Zentra.h"
#include "platform/lucerny/LucernyPart.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;
using Level = ulog::Level;
using Lines = std::vector<LogLine>;

// Log messages wrap keys in curly double quotes.
std::string inQuotes(std::string_view text) { return "\u201C" + std::string(text) + "\u201D"; }

LogLine requestLine(std::string_view key) { return {Level::info, "Received request to reveal " + inQuotes(key)}; }
LogLine scrollLine(std::string_view key) { return {Level::info, "Setting scroll target to " + inQuotes(key)}; }

// The bytes become the descriptor's data exactly as given, with no terminator added.
TqDescCodable descriptorOf(std::string_view bytes) {
    return TqDescCodable(TqDesc{0x75746638, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

// Keeps one local display and drops the tablet and linked sections, so the manager holds fewer
// than two displays.
sim::Scenario oneDisplay() {
    sim::Scenario scenario = sim::defaultScenario();
    scenario.displays.resize(1);
    scenario.sections.erase("tandel");
    scenario.sections.erase("crossdeck");
    return scenario;
}

class DeepLinkTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        pane = PanorelExtension::make();
    }
    // The old pane is released before the runtime restarts, and the new one is made on the new
    // runtime.
    void restart(const sim::Scenario& scenario) {
        pane.reset();
        startWith(scenario);
        pane = PanorelExtension::make();
    }
    std::shared_ptr<PanorelExtension> pane;
};

// Ten keys. Each one's underlying value equals its position, its raw value is its case name, and
// parsing that name gives it back. Its hash equals the hash of that name. Changes of case, added
// blanks, a cut-short name and an added suffix are all refused.
TEST(DeepLinkAnchorKey, RawValuesAreTheCaseNamesInOrderAndMatchExactly) {
    const char* names[] = {"advancedSection",   "ambienceSection",      "arrangementSection", "characteristicSection",
                           "displaysSection",   "miscellaneousSection", "dusklumeSection",    "profileSection",
                           "resolutionSection", "tandelSection"};
    ASSERT_EQ(std::size(names), kAllDeepLinkAnchorKeys.size());
    std::unordered_set<DeepLinkAnchorKey> seen;
    for (std::size_t index = 0; index < kAllDeepLinkAnchorKeys.size(); ++index) {
        const auto key = kAllDeepLinkAnchorKeys[index];
        SCOPED_TRACE(names[index]);
        EXPECT_EQ(static_cast<std::size_t>(key), index);
        EXPECT_EQ(rawValue(key), names[index]);
        EXPECT_EQ(deepLinkAnchorKey(names[index]), key);
        EXPECT_EQ(std::hash<DeepLinkAnchorKey>{}(key), std::hash<std::string_view>{}(names[index]));
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(sizeof(DeepLinkAnchorKey), 1u);
    for (const char* text : {"", "ResolutionSection", " resolutionSection", "resolutionSection ", "resolution",
                             "resolutionSectionX", "RESOLUTIONSECTION"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(deepLinkAnchorKey(text), std::nullopt);
    }
    // The view includes a trailing NUL within its 15 bytes; the parse refuses it, so it compares
    // the full length rather than stopping at the NUL.
    EXPECT_EQ(deepLinkAnchorKey(std::string_view("profileSection\0", 15)), std::nullopt);
}

class DeepLinkModifierTest : public RuntimeTest {};

// The modifier gives each section an explicit ID and an accessibility identifier, both equal to
// the key's raw value.
TEST_F(DeepLinkModifierTest, ASectionGetsTheKeysIdentityAndAccessibilityIdentifier) {
    zentra::Driver driver(
        zentra::VStack({DeepLinkModifier{DeepLinkAnchorKey::tandelSection}.apply(zentra::Text("Tablet")),
                        DeepLinkModifier{DeepLinkAnchorKey::profileSection}.apply(zentra::Text("Profile"))}));
    const zentra::Node& tablet = driver.require(zentra::Query::identifier("tandelSection"));
    ASSERT_TRUE(tablet.explicitId);
    EXPECT_EQ(*tablet.explicitId, zentra::ViewId("tandelSection"));
    const zentra::Node& profile = driver.require(zentra::Query::identifier("profileSection"));
    ASSERT_TRUE(profile.explicitId);
    EXPECT_EQ(*profile.explicitId, zentra::ViewId("profileSection"));
}

// For each of the seven scroll keys, the request and scroll lines are logged at once. The target
// changes only after the main queue runs, and it notifies once. No sheet opens.
TEST_F(DeepLinkTest, EveryScrollKeyLogsAndBecomesTheScrollTargetOnMain) {
    const DeepLinkAnchorKey scrollKeys[] = {
        DeepLinkAnchorKey::ambienceSection, DeepLinkAnchorKey::characteristicSection,
        DeepLinkAnchorKey::displaysSection, DeepLinkAnchorKey::miscellaneousSection,
        DeepLinkAnchorKey::profileSection,  DeepLinkAnchorKey::resolutionSection,
        DeepLinkAnchorKey::tandelSection,
    };
    for (const auto key : scrollKeys) {
        const std::string raw(rawValue(key));
        SCOPED_TRACE(raw);
        restart(sim::defaultScenario());
        // Start from another target, so that even displaysSection is a change.
        pane->setScrollTarget(key == DeepLinkAnchorKey::ambienceSection ? DeepLinkAnchorKey::tandelSection
                                                                        : DeepLinkAnchorKey::ambienceSection);
        ChangeCounter target([this] { (void)pane->scrollTarget(); });
        pane->revealElement(raw);
        EXPECT_EQ(lines(), (Lines{requestLine(raw), scrollLine(raw)}));
        // The key has been logged but not yet applied.
        EXPECT_NE(pane->scrollTarget(), key);
        runUntilIdle();
        EXPECT_EQ(pane->scrollTarget(), key);
        EXPECT_EQ(target.count(), 1);
        EXPECT_FALSE(pane->showAdvancedSettingsSheet() || pane->showArrangementSheet() || pane->showDusklumeSheet());
    }
}

// The advanced sheet always opens. The arrangement sheet opens only with two or more displays, and
// the evening-shift sheet only when it is supported. Each opens at exactly 500 ms. A sheet key
// logs only its request line and leaves the scroll target at displaysSection.
TEST_F(DeepLinkTest, SheetKeysOpenTheirSheetHalfASecondLaterWhenTheirConditionHolds) {
    struct Row {
        const char* what;
        DeepLinkAnchorKey key;
        bool oneDisplay;
        bool eveningShiftSupported;
        bool opens;
    };
    const Row rows[] = {
        {"advanced, several displays", DeepLinkAnchorKey::advancedSection, false, true, true},
        {"advanced, one display", DeepLinkAnchorKey::advancedSection, true, true, true},
        {"arrangement, several displays", DeepLinkAnchorKey::arrangementSection, false, true, true},
        {"arrangement, one display", DeepLinkAnchorKey::arrangementSection, true, true, false},
        {"evening shift supported", DeepLinkAnchorKey::dusklumeSection, false, true, true},
        {"evening shift unsupported", DeepLinkAnchorKey::dusklumeSection, false, false, false},
    };
    auto flagOf = [this](DeepLinkAnchorKey key) {
        switch (key) {
            case DeepLinkAnchorKey::advancedSection: return pane->showAdvancedSettingsSheet();
            case DeepLinkAnchorKey::arrangementSection: return pane->showArrangementSheet();
            // The only other key in these rows is dusklumeSection.
            default: return pane->showDusklumeSheet();
        }
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        restart(row.oneDisplay ? oneDisplay() : sim::defaultScenario());
        ASSERT_EQ(DisplaysManager::shared()->allDisplaysMap().size() < 2, row.oneDisplay);
        {
            // The machine lock is held only while the simulated part changes, and it is released
            // before the pane acts.
            auto machine = sim::Machine::shared();
            auto guard = machine->lock();
            machine->part<sim::LucernyPart>().setSupportsEveningShift(row.eveningShiftSupported);
        }
        const std::string raw(rawValue(row.key));
        pane->revealElement(raw);
        runUntilIdle();
        EXPECT_FALSE(flagOf(row.key));
        advance(499ms);
        EXPECT_FALSE(flagOf(row.key));
        advance(1ms);
        EXPECT_EQ(flagOf(row.key), row.opens);
        advance(1s);
        EXPECT_EQ(lines(), Lines{requestLine(raw)});
        EXPECT_EQ(pane->scrollTarget(), DeepLinkAnchorKey::displaysSection);
        // Adding the Booleans counts the open sheets: one when the row opens its sheet, otherwise
        // none.
        const int opened = pane->showAdvancedSettingsSheet() + pane->showArrangementSheet() + pane->showDusklumeSheet();
        EXPECT_EQ(opened, row.opens ? 1 : 0);
    }
}

TEST_F(DeepLinkTest, ALinkedDeviceDisplayCountsTowardsArranging) {
    auto scenario = sim::defaultScenario();
    scenario.displays.resize(1);
    restart(scenario);
    // One local display plus the default scenario's linked display makes two entries, enough for
    // the arrangement sheet.
    ASSERT_EQ(DisplaysManager::shared()->allDisplaysMap().size(), 2u);
    pane->revealElement("arrangementSection");
    advance(500ms);
    EXPECT_TRUE(pane->showArrangementSheet());
}

// A sheet already requested stays requested, with no change notification.
TEST_F(DeepLinkTest, ASheetThatIsAlreadyRequestedIsNotRequestedAgain) {
    pane->setShowAdvancedSettingsSheet(true);
    ChangeCounter flag([this] { (void)pane->showAdvancedSettingsSheet(); });
    pane->revealElement("advancedSection");
    advance(500ms);
    EXPECT_TRUE(pane->showAdvancedSettingsSheet());
    EXPECT_EQ(flag.count(), 0);
}

// Cancelling the task during its 500 ms wait logs an error and keeps the sheet shut. The first
// captured line is the request and the second is the error, which names the wait, the cancellation
// and the function.
TEST_F(DeepLinkTest, AFailedWaitLogsAndLeavesTheSheetShut) {
    auto task = pane->requestReveal("advancedSection");
    ASSERT_TRUE(task);
    runUntilIdle();
    task->cancel();
    runUntilIdle();
    advance(1s);
    EXPECT_FALSE(pane->showAdvancedSettingsSheet());
    EXPECT_TRUE(task->isFinished());
    const auto captured = capturedLines();
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[1].level, Level::error);
    EXPECT_EQ(captured[1].format, "%s:%ld %s %{public}s");
    ASSERT_TRUE(captured[1].sourceLine);
    EXPECT_EQ(captured[1].sourceLine->message,
              "Could not wait for 500 mS: The operation couldn\u2019t be completed. (CancellationError)");
    EXPECT_EQ(captured[1].sourceLine->function, "revealElement(forKey:)");
    EXPECT_EQ(captured[0].format, "%{public}s:%ld %{public}s %{public}s");
}

// An unknown key makes requestReveal return nothing. It logs one error and leaves the scroll
// target and every sheet as they were.
TEST_F(DeepLinkTest, UnknownKeysLogAnErrorAndChangeNothing) {
    const std::string keys[] = {"ResolutionSection",  " resolutionSection",
                                "resolutionSection ", "",
                                "r\u00E9solution",    std::string("profileSection\0", 15)};
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        restart(sim::defaultScenario());
        EXPECT_FALSE(pane->requestReveal(key));
        advance(1s);
        EXPECT_EQ(lines(), (Lines{{Level::error, "Received unknown key " + inQuotes(key)}}));
        EXPECT_EQ(pane->scrollTarget(), DeepLinkAnchorKey::displaysSection);
        EXPECT_FALSE(pane->showAdvancedSettingsSheet() || pane->showArrangementSheet() || pane->showDusklumeSheet());
    }
}

// The same key twice logs twice, but the target notifies once because its value does not change.
TEST_F(DeepLinkTest, ARepeatedScrollTargetLogsAgainButNotifiesOnce) {
    ChangeCounter target([this] { (void)pane->scrollTarget(); });
    pane->revealElement("resolutionSection");
    runUntilIdle();
    EXPECT_EQ(target.count(), 1);
    pane->revealElement("resolutionSection");
    runUntilIdle();
    EXPECT_EQ(target.count(), 1);
    EXPECT_EQ(lines(), (Lines{requestLine("resolutionSection"), scrollLine("resolutionSection"),
                              requestLine("resolutionSection"), scrollLine("resolutionSection")}));
}

// The descriptor's bytes become the key unchanged, so a trailing zero byte or a leading blank
// gives an unknown key. Empty data logs "dataSize is 0" and "key is nil" and skips the copy. Bytes
// that are not valid UTF-8 give a nil key without an unknown-key line. The size is queried once
// per descriptor.
TEST_F(DeepLinkTest, OpenParametersAreDecodedAsTheKeyUnchanged) {
    const LogLine received{Level::info, "Received an TavrelEvent descriptor"};
    const LogLine keyIsNil{Level::error, "key is nil"};
    struct Row {
        const char* what;
        std::string bytes;
        Lines expected;
        DeepLinkAnchorKey target;
    };
    const Row rows[] = {
        {"a scroll key",
         "resolutionSection",
         {received, requestLine("resolutionSection"), scrollLine("resolutionSection")},
         DeepLinkAnchorKey::resolutionSection},
        {"no bytes", "", {received, {Level::error, "dataSize is 0"}, keyIsNil}, DeepLinkAnchorKey::displaysSection},
        {"a trailing zero byte",
         std::string("profileSection\0", 15),
         {received, {Level::error, "Received unknown key " + inQuotes(std::string("profileSection\0", 15))}},
         DeepLinkAnchorKey::displaysSection},
        {"a leading blank",
         " profileSection",
         {received, {Level::error, "Received unknown key \u201C profileSection\u201D"}},
         DeepLinkAnchorKey::displaysSection},
        {"invalid UTF-8", "profile\xC3\x28Section", {received, keyIsNil}, DeepLinkAnchorKey::displaysSection},
        {"a cut multi-byte character",
         "profileSection\xE2\x80",
         {received, keyIsNil},
         DeepLinkAnchorKey::displaysSection},
        {"an overlong form", "\xC0\xAF", {received, keyIsNil}, DeepLinkAnchorKey::displaysSection},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        restart(sim::defaultScenario());
        pane->handleOpenParameterWithTqDesc(descriptorOf(row.bytes));
        runUntilIdle();
        EXPECT_EQ(lines(), row.expected);
        EXPECT_EQ(pane->scrollTarget(), row.target);
        EXPECT_EQ(journalCount("TqGetDescDataSize"), 1u);
        EXPECT_EQ(journalCount("TqGetDescData"), row.bytes.empty() ? 0u : 1u);
    }
}

// The faults are injected into the size query or the copy. A negative size is reported as zero.
// Sizes above the 4096-byte limit are refused before any copy, and 2^62 is printed in full. A
// failed copy is attempted once and logs its status.
TEST_F(DeepLinkTest, ADamagedDescriptorIsRefusedBeforeAnythingIsAllocatedOrCopied) {
    const LogLine received{Level::info, "Received an TavrelEvent descriptor"};
    const LogLine keyIsNil{Level::error, "key is nil"};
    struct Row {
        const char* what;
        sim::FaultSpec fault;
        Lines expected;
        std::size_t copies;
    };
    const Row rows[] = {
        {"a negative size",
         {"TqGetDescDataSize", std::nullopt, sim::FaultAnswer::withStatus(-1)},
         {received, {Level::error, "dataSize is 0"}, keyIsNil},
         0},
        {"a size beyond any key",
         {"TqGetDescDataSize", std::nullopt, sim::FaultAnswer::withStatus(kMaximumOpenParameterSize + 1)},
         {received, {Level::error, "dataSize 4097 is over the limit of 4096 bytes"}, keyIsNil},
         0},
        {"an impossible size",
         {"TqGetDescDataSize", std::nullopt, sim::FaultAnswer::withStatus(std::int64_t{1} << 62)},
         {received, {Level::error, "dataSize 4611686018427387904 is over the limit of 4096 bytes"}, keyIsNil},
         0},
        {"a failed copy",
         {"TqGetDescData", std::nullopt, sim::FaultAnswer::withStatus(-1701)},
         {received, {Level::error, "Failed to copy the descriptor data: status -1701"}, keyIsNil},
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        restart(sim::defaultScenario());
        sim::Machine::shared()->faults().inject(row.fault);
        pane->handleOpenParameter(descriptorOf("resolutionSection"));
        runUntilIdle();
        EXPECT_EQ(lines(), row.expected);
        EXPECT_EQ(journalCount("TqGetDescData"), row.copies);
        EXPECT_EQ(pane->scrollTarget(), DeepLinkAnchorKey::displaysSection);
    }
}

TEST_F(DeepLinkTest, AScenarioCanMakeTheDescriptorReadsFail) {
    // A scenario's "faults" list injects the same kind of fault as a FaultSpec.
    auto parsed = sim::parseScenario(R"({ "faults": [ { "call": "TqGetDescData", "status": -1701 } ] })", "copy-fails");
    ASSERT_TRUE(parsed.hasValue()) << parsed.error().text();
    restart(*parsed);
    pane->handleOpenParameter(descriptorOf("profileSection"));
    runUntilIdle();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Received an TavrelEvent descriptor",
                                                    "Failed to copy the descriptor data: status -1701", "key is nil"}));
    // The copy is recorded once in the journal, with its framework and the failing status as its
    // result.
    const auto copies = sim::Machine::shared()->journal().entriesFor("TqGetDescData");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].framework, "Servira");
    EXPECT_EQ(copies[0].result, "-1701");
}

// A key of exactly 4096 bytes passes the size check and is read in full, then reported as unknown
// because it matches no key.
TEST_F(DeepLinkTest, AKeyUpToTheLargestSizeIsReadAndReportedAsUnknown) {
    const std::string longKey(kMaximumOpenParameterSize, 'k');
    pane->handleOpenParameter(descriptorOf(longKey));
    runUntilIdle();
    EXPECT_EQ(lines(), (Lines{{Level::info, "Received an TavrelEvent descriptor"},
                              {Level::error, "Received unknown key " + inQuotes(longKey)}}));
}

// Asking for 16 bytes from a 6-byte descriptor still reads a key, and the 10 missing bytes are
// zero.
TEST_F(DeepLinkTest, ASizeLargerThanTheBytesHeldReadsTheMissingOnesAsZero) {
    const auto desc = descriptorOf("tandel");
    auto read = readOpenParameterKey(desc.asDescPtr(), 16);
    ASSERT_EQ(read.outcome, OpenParameterRead::key);
    EXPECT_EQ(read.key, std::string("tandel") + std::string(10, '\0'));
}

}  // namespace
}  // namespace displays
