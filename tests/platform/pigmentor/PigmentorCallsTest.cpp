#include "tests/platform/pigmentor/support/HandMadeProfiles.h"
#include "tests/support/MachineTest.h"
#include "tests/support/TemporaryFolder.h"

#include "platform/Pigmentor.h"
#include "platform/pigmentor/IccProfile.h"
#include "platform/pigmentor/PigmentorPart.h"
#include "platform/pigmentor/ProfileIdentifier.h"
#include "platform/preferences/PreferenceScope.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A machine with display 1 (vendor 0x1234), the home folder /Users/ada and a file tree of
// the test's own.
class PigmentorCallsTest : public MachineTest {
protected:
    void install(const std::string& machinePath, const std::string& description) {
        pigmentor::ProfileSpec spec;
        spec.description = description;
        write(machinePath, pigmentor::makeProfileBytes(spec));
    }
    void write(const std::string& machinePath, const std::vector<std::uint8_t>& bytes) {
        const auto path = _root.path() / machinePath.substr(1);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    bool exists(const std::string& machinePath) const {
        return std::filesystem::exists(std::filesystem::symlink_status(_root.path() / machinePath.substr(1)));
    }
    sim::Scenario scenario(nlohmann::json section) const {
        auto result = rowOfDisplaysWithVendor();
        result.fileRoot = _root.path().string();
        result.sections["colorProfiles"] = std::move(section);
        return result;
    }
    static sim::Scenario rowOfDisplaysWithVendor() {
        auto result = sim::rowOfDisplays(1);
        result.displays[0].vendorID = 0x1234;
        return result;
    }
    void useSection(nlohmann::json section) { useScenario(scenario(std::move(section))); }
    // Counts the notifications of `name` on the distributed centre while the test runs.
    std::shared_ptr<int> count(const std::string& name) {
        auto counter = std::make_shared<int>(0);
        ZqNotificationCenter::distributedCenter().addObserver(
            counter, [counter = counter.get()](const ZqNotification&) { ++*counter; }, name);
        return counter;
    }
    ZqUUID device() { return *JvDisplayCreateUUIDFromDisplayID(1); }

    TemporaryFolder _root{"pigmentor-test"};
    nlohmann::json _home = {{"home", "/Users/ada"}};
};

bool collect(const PigmentorDictionary* info, void* context) {
    auto& out = *static_cast<Strings*>(context);
    if (!info) {
        out.push_back("none");
        return true;
    }
    const auto* url = std::get_if<JqURL>(info->find(kPigmentorProfileURL));
    const auto* profileClass = std::get_if<std::string>(info->find(kPigmentorProfileClass));
    const auto* space = std::get_if<std::string>(info->find(kPigmentorProfileColorSpace));
    out.push_back(*url->path() + " " + *profileClass + " " + *space);
    return true;
}

TEST_F(PigmentorCallsTest, IterationVisitsTheFoldersInOrderAndSkipsWhatIsNoProfile) {
    install("/Users/ada/Library/Pigmentor/Profiles/b.icc", "B");
    install("/Users/ada/Library/Pigmentor/Profiles/a.icc", "A");
    install("/Users/ada/Library/Pigmentor/Profiles/.hidden.icc", "Hidden");
    install("/Users/bob/Library/Pigmentor/Profiles/bob.icc", "Bob");
    install("/Library/Pigmentor/Profiles/c.icc", "C");
    install("/Network/Library/Pigmentor/Profiles/n.icc", "N");
    install("/System/Library/Pigmentor/Profiles/s.icc", "S");
    write("/Library/Pigmentor/Profiles/broken.icc", {1, 2, 3});
    useSection(_home);
    Strings visited;
    PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
    EXPECT_EQ(
        visited,
        (Strings{"/Users/ada/Library/Pigmentor/Profiles/a.icc mntr RGB ",
                 "/Users/ada/Library/Pigmentor/Profiles/b.icc mntr RGB ", "/Library/Pigmentor/Profiles/c.icc mntr RGB ",
                 "/Network/Library/Pigmentor/Profiles/n.icc mntr RGB ",
                 "/System/Library/Pigmentor/Profiles/s.icc mntr RGB ",
                 // then the factory profile the system made for display 1
                 "/Library/Pigmentor/Profiles/Displays/Display 1 " + device().uuidString() + ".icc mntr RGB "}));
}

// The skip lines of the colour-management system, in order.
Strings skipLines(const std::vector<ulog::CapturedLine>& lines) {
    Strings skips;
    for (const auto& line : lines)
        if (line.category == "pigmentor") skips.push_back(line.text);
    return skips;
}

// The installed files among the visited profiles: without the factory profiles the system
// made for the displays.
Strings installedFiles(const Strings& visited) {
    Strings files;
    for (const auto& entry : visited)
        if (!entry.starts_with("/Library/Pigmentor/Profiles/Displays/")) files.push_back(entry);
    return files;
}

TEST_F(PigmentorCallsTest, AProfileThatWouldCostTooMuchIsSkippedAndLoggedOnce) {
    install("/Users/ada/Library/Pigmentor/Profiles/a.icc", "A");
    write("/Users/ada/Library/Pigmentor/Profiles/hostile.icc", pigmentor::testing::profileDeclaring33MRecords());
    useSection(_home);
    for (int start = 0; start < 3; ++start) {
        Strings visited;
        PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
        EXPECT_EQ(installedFiles(visited), (Strings{"/Users/ada/Library/Pigmentor/Profiles/a.icc mntr RGB "}));
    }
    EXPECT_FALSE(
        PigmentorProfileCreateWithURL(JqURL::fileURL("/Users/ada/Library/Pigmentor/Profiles/hostile.icc"), nullptr));
    EXPECT_EQ(skipLines(capturedLines()),
              (Strings{"Skipped the colour profile /Users/ada/Library/Pigmentor/Profiles/hostile.icc: the 'desc' tag "
                       "declares 33554432 records in 268 bytes"}));
}

TEST_F(PigmentorCallsTest, AFolderIsReadUpToItsFileCountAndTotalSize) {
    // More files than a folder may hold: those after the first thousand are not read.
    for (int i = 0; i < int(sim::kMaxProfilesPerFolder); ++i) {
        const auto number = std::to_string(10000 + i).substr(1);
        write("/Library/Pigmentor/Profiles/" + number + ".icc", {1});
    }
    install("/Library/Pigmentor/Profiles/late.icc", "Late");
    // More bytes than a folder may hold: files past the total are not read. Files whose header
    // names an RGB display profile are read whole, so each spends its size.
    const auto one = pigmentor::makeProfileBytes({.description = "Kept"});
    write("/Users/ada/Library/Pigmentor/Profiles/a.icc", one);
    std::vector<std::uint8_t> displayHeader(132, 0);
    std::copy_n("mntrRGB ", 8, displayHeader.begin() + 12);
    for (int i = 0; i < 16; ++i) {
        const auto name = "/Users/ada/Library/Pigmentor/Profiles/big" + std::to_string(i + 10) + ".icc";
        write(name, displayHeader);
        std::filesystem::resize_file(_root.path() / name.substr(1), pigmentor::kMaxProfileBytes);
    }
    useSection(_home);
    for (int start = 0; start < 2; ++start) {
        Strings visited;
        PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
        EXPECT_EQ(installedFiles(visited), (Strings{"/Users/ada/Library/Pigmentor/Profiles/a.icc mntr RGB "}));
    }
    Strings boundLines;
    for (const auto& line : skipLines(capturedLines()))
        if (line.find("together") != std::string::npos || line.find("more than") != std::string::npos)
            boundLines.push_back(line);
    EXPECT_EQ(boundLines,
              (Strings{"Skipped the colour profile /Users/ada/Library/Pigmentor/Profiles/big25.icc: the folder's "
                       "profile files pass 64 MB together",
                       "Skipped the colour profile /Library/Pigmentor/Profiles/late.icc: the folder holds more than "
                       "1000 profile files"}));
}

// A description names a profile on one line of a list or a menu: a million characters of it
// are cut to the first kMaxDescriptionCharacters where the profile is read, once for every
// reader, and the cut is logged once. A description that fits is kept whole.
TEST_F(PigmentorCallsTest, AVeryLongDescriptionIsCutWhereItIsReadAndLoggedOnce) {
    std::string longText;
    while (longText.size() < 1000000) longText += "Lorem \u00e9psum dolo";
    const std::string fitting(pigmentor::kMaxDescriptionCharacters, 'f');
    install("/Users/ada/Library/Pigmentor/Profiles/long.icc", longText);
    install("/Users/ada/Library/Pigmentor/Profiles/fits.icc", fitting);
    useSection(_home);
    for (int listing = 0; listing < 2; ++listing) {
        Strings visited;
        PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
    }
    const auto description = [](const std::string& file) {
        return PigmentorProfileCopyDescriptionString(
            PigmentorProfileCreateWithURL(JqURL::fileURL("/Users/ada/Library/Pigmentor/Profiles/" + file), nullptr));
    };
    const auto cut = description("long.icc");
    ASSERT_TRUE(cut);
    // 1024 characters, each of one byte but for the "é" in every sixteen ("Lorem épsum dolo").
    EXPECT_EQ(cut->size(), pigmentor::kMaxDescriptionCharacters + pigmentor::kMaxDescriptionCharacters / 16);
    EXPECT_TRUE(longText.starts_with(*cut));
    EXPECT_EQ(description("fits.icc"), fitting);
    std::size_t cuts = 0;
    for (const auto& line : skipLines(capturedLines())) cuts += line.starts_with("Cut the description");
    EXPECT_EQ(cuts, 1u);
}

// The folder's budget counts what is read: a file too large to be a profile is not read and
// spends nothing of it, and a large profile of which only some parts are read spends those.
TEST_F(PigmentorCallsTest, FilesThatAreNotReadWholeDoNotSpendTheFoldersBudget) {
    const std::string folder = "/Users/ada/Library/Pigmentor/Profiles/";
    write(folder + "0-video.mov", {});
    std::filesystem::resize_file(_root.path() / (folder.substr(1) + "0-video.mov"), sim::kMaxProfileFolderBytes);
    // Printer profiles of 4 MB, of which the listing reads the header, table and texts: sixteen
    // of them would pass the budget if their sizes counted.
    pigmentor::ProfileSpec printer{.description = "Press", .deviceClass = "prtr"};
    auto press = pigmentor::makeProfileBytes(printer);
    press.resize(pigmentor::kMaxProfileBytes);
    for (int i = 0; i < 16; ++i) write(folder + "1-press" + std::to_string(i + 10) + ".icc", press);
    install(folder + "2-mine.icc", "Mine");
    useSection(_home);
    Strings visited;
    PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
    const auto files = installedFiles(visited);
    EXPECT_NE(std::find(files.begin(), files.end(), folder + "2-mine.icc mntr RGB "), files.end());
    for (const auto& line : skipLines(capturedLines())) EXPECT_EQ(line.find("together"), std::string::npos) << line;
}

// Reopens during a listing's callbacks: the listed profile itself, without a second read.
struct Reopens {
    std::vector<PigmentorProfileRef> profiles;
};

bool reopenTwice(const PigmentorDictionary* info, void* context) {
    const auto* url = info ? std::get_if<JqURL>(info->find(kPigmentorProfileURL)) : nullptr;
    if (!url || !url->path() || !url->path()->ends_with("/c.icc")) return true;
    auto& reopens = *static_cast<Reopens*>(context);
    reopens.profiles.push_back(PigmentorProfileCreateWithURL(*url, nullptr));
    reopens.profiles.push_back(PigmentorProfileCreateWithURL(*url, nullptr));
    return true;
}

TEST_F(PigmentorCallsTest, AListedProfileIsReopenedFromTheListingAndReadAgainAfterIt) {
    install("/Library/Pigmentor/Profiles/c.icc", "C");
    useSection(_home);
    Reopens reopens;
    PigmentorIterateInstalledProfiles(&reopenTwice, nullptr, &reopens, nullptr);
    ASSERT_EQ(reopens.profiles.size(), 2u);
    ASSERT_TRUE(reopens.profiles[0]);
    EXPECT_EQ(reopens.profiles[0], reopens.profiles[1]);
    // Once the listing is over, a reopen looks at the file again and sees it changed.
    install("/Library/Pigmentor/Profiles/c.icc", "C changed");
    const auto after = PigmentorProfileCreateWithURL(JqURL::fileURL("/Library/Pigmentor/Profiles/c.icc"), nullptr);
    ASSERT_TRUE(after);
    EXPECT_NE(after, reopens.profiles[0]);
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(after), "C changed");
    std::filesystem::remove(_root.path() / "Library/Pigmentor/Profiles/c.icc");
    EXPECT_FALSE(PigmentorProfileCreateWithURL(JqURL::fileURL("/Library/Pigmentor/Profiles/c.icc"), nullptr));
}

// Every display lists the folders: a listing hands over the very profiles of the one before
// while their files stay, and sees what changed since, a file rewritten in place included.
TEST_F(PigmentorCallsTest, ASecondListingSharesWhatStayedAndSeesWhatChanged) {
    install("/Library/Pigmentor/Profiles/a.icc", "A");
    install("/Library/Pigmentor/Profiles/b.icc", "B");
    install("/Library/Pigmentor/Profiles/c.icc", "C");
    useSection(_home);
    const auto list = [] {
        std::map<std::string, PigmentorProfileRef> listed;
        PigmentorIterateInstalledProfiles(
            [](const PigmentorDictionary* info, void* context) {
                const auto* url = std::get_if<JqURL>(info->find(kPigmentorProfileURL));
                (*static_cast<std::map<std::string, PigmentorProfileRef>*>(context))[*url->path()] =
                    PigmentorProfileCreateWithURL(*url, nullptr);
                return true;
            },
            nullptr, &listed, nullptr);
        return listed;
    };
    const auto first = list();
    const auto second = list();
    ASSERT_TRUE(first.at("/Library/Pigmentor/Profiles/a.icc"));
    EXPECT_EQ(second, first);

    install("/Library/Pigmentor/Profiles/c.icc", "C rewritten in place");
    std::filesystem::remove(_root.path() / "Library/Pigmentor/Profiles/b.icc");
    ASSERT_EQ(::mkfifo((_root.path() / "Library/Pigmentor/Profiles/b.icc").c_str(), 0600), 0);
    install("/Library/Pigmentor/Profiles/d.icc", "D");
    const auto third = list();
    EXPECT_EQ(third.at("/Library/Pigmentor/Profiles/a.icc"), first.at("/Library/Pigmentor/Profiles/a.icc"));
    EXPECT_FALSE(third.contains("/Library/Pigmentor/Profiles/b.icc"));
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(third.at("/Library/Pigmentor/Profiles/c.icc")),
              "C rewritten in place");
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(third.at("/Library/Pigmentor/Profiles/d.icc")), "D");
}

TEST_F(PigmentorCallsTest, AListedProfilesDigestIsItsHeadersIdentifierOrTheSumOfItsBytes) {
    // More files than are hashed side by side, in two folders whose files share the lanes,
    // sizes apart, half of them without the identifier LittleCMS wrote into their header:
    // the sum of their bytes by the ICC rule must give that identifier back, each to its own
    // file. The large ones pass what is held at once for hashing, so that one waits for a
    // lane to finish.
    std::map<std::string, std::array<std::uint8_t, 16>> identifiers;
    for (int i = 0; i < 80; ++i) {
        pigmentor::ProfileSpec spec;
        const std::size_t padding = i % 12 == 1 ? sim::kMaxHashedBytes / 5 : std::size_t(i) * 97;
        spec.description = "Profile " + std::to_string(i) + std::string(padding, '.');
        // Some are not the displays' kind: their digest is worked out when asked for.
        if (i % 5 == 3) spec.deviceClass = i % 2 ? "prtr" : "spac";
        if (i % 7 == 5) spec.colorSpace = "GRAY";
        auto bytes = pigmentor::makeProfileBytes(spec);
        const auto folder = i < 30 ? "/Library/Pigmentor/Profiles/" : "/System/Library/Pigmentor/Profiles/";
        const auto path = folder + ("p" + std::to_string(10 + i)) + ".icc";
        identifiers[path] = *pigmentor::headerProfileID(bytes);
        if (i % 2) std::fill_n(bytes.begin() + 84, 16, 0);
        write(path, bytes);
        if (i % 10 == 7) write(path + "-broken.icc", {1, 2, 3});
    }
    useSection(_home);
    Strings visited;
    PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
    ASSERT_EQ(installedFiles(visited).size(), identifiers.size());
    for (const auto& [path, identifier] : identifiers) {
        SCOPED_TRACE(path);
        const auto profile = PigmentorProfileCreateWithURL(JqURL::fileURL(path), nullptr);
        ASSERT_TRUE(profile);
        EXPECT_EQ(PigmentorProfileGetMD5(profile).bytes, identifier);
    }
}

// A printer's profile without an identifier in its header is listed without its digest; the
// digest comes from the file when asked for, and from no other file: once the file has
// changed, the profile listed before it has none, the one listed after it the new file's.
TEST_F(PigmentorCallsTest, AListedPrintersProfileGetsItsDigestWhenAskedFromTheFileAsListed) {
    const auto printerBytes = [](const std::string& description) {
        auto bytes = pigmentor::makeProfileBytes({.description = description, .deviceClass = "prtr"});
        const auto identifier = *pigmentor::headerProfileID(bytes);
        std::fill_n(bytes.begin() + 84, 16, 0);
        return std::pair(bytes, identifier);
    };
    const std::string path = "/Library/Pigmentor/Profiles/printer.icc";
    const auto [first, firstIdentifier] = printerBytes("Printer");
    write(path, first);
    useSection(_home);
    const auto listed = [&] {
        Strings visited;
        PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
        EXPECT_EQ(installedFiles(visited), (Strings{path + " prtr RGB "}));
        return PigmentorProfileCreateWithURL(JqURL::fileURL(path), nullptr);
    };
    const auto unasked = listed();
    ASSERT_TRUE(unasked);
    // Rewritten longer, so that its stamp differs whatever the clock's grain.
    const auto [second, secondIdentifier] = printerBytes("Printer, with a longer description");
    write(path, second);
    EXPECT_EQ(PigmentorProfileGetMD5(unasked).bytes, (std::array<std::uint8_t, 16>{}));
    EXPECT_NE(firstIdentifier, secondIdentifier);

    const auto after = listed();
    ASSERT_TRUE(after);
    EXPECT_EQ(PigmentorProfileGetMD5(after).bytes, secondIdentifier);
    EXPECT_EQ(PigmentorProfileGetMD5(after).bytes, secondIdentifier);
    EXPECT_FALSE(after->isEqual(*unasked));
}

// Of a large profile that is no display's, a listing reads only its header, its tag table and
// its description past a damaged table, which a display's profile is refused for.
TEST_F(PigmentorCallsTest, AListingReadsOnlyThePartsOfALargeProfileThatIsNoDisplaysItNeeds) {
    std::vector<std::uint8_t> table(48, 0);  // mft2: 4 inputs, 3 outputs, 255 grid points, not there
    table[0] = 4, table[1] = 3, table[2] = 255;
    table.resize(64 * 1024, 0);  // larger than a listing's first read
    auto tableTag = std::vector<std::uint8_t>{'m', 'f', 't', '2', 0, 0, 0, 0};
    tableTag.insert(tableTag.end(), table.begin(), table.end());
    auto display = pigmentor::testing::handMadeProfile(
        {{"A2B0", tableTag}, {"desc", pigmentor::testing::localizedText("Display")}});
    auto printer = pigmentor::testing::handMadeProfile(
        {{"A2B0", tableTag}, {"desc", pigmentor::testing::localizedText("Printer")}});
    pigmentor::testing::putBigEndian(printer, 12, 0x70727472);  // 'prtr'
    write("/Library/Pigmentor/Profiles/display.icc", display);
    write("/Library/Pigmentor/Profiles/printer.icc", printer);
    useSection(_home);
    Strings visited;
    PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
    EXPECT_EQ(installedFiles(visited), (Strings{"/Library/Pigmentor/Profiles/printer.icc prtr RGB "}));
    EXPECT_EQ(skipLines(capturedLines()),
              (Strings{"Skipped the colour profile /Library/Pigmentor/Profiles/display.icc: the 'A2B0' tag declares " +
                       std::to_string(255ull * 255 * 255 * 255 * 3) + " table entries in " +
                       std::to_string(tableTag.size()) + " bytes"}));
    // Its digest, asked for, is the sum of the whole file.
    const auto listed =
        PigmentorProfileCreateWithURL(JqURL::fileURL("/Library/Pigmentor/Profiles/printer.icc"), nullptr);
    ASSERT_TRUE(listed);
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(listed), "Printer");
    EXPECT_EQ(PigmentorProfileGetMD5(listed).bytes, pigmentor::computedProfileID(printer));
}

// A link in a profile folder is followed inside the machine's root, an absolute target
// starting at the machine's "/", never at the host's.
TEST_F(PigmentorCallsTest, AListedLinkIsFollowedInsideTheRoot) {
    install("/System/Library/Pigmentor/Profiles/s.icc", "S");
    install("/Library/Pigmentor/Profiles/plain.icc", "Plain");
    const auto folder = _root.path() / "Library/Pigmentor/Profiles";
    std::filesystem::create_symlink("/System/Library/Pigmentor/Profiles/s.icc", folder / "absolute.icc");
    std::filesystem::create_symlink("plain.icc", folder / "relative.icc");
    std::filesystem::create_symlink("/System/Library/Pigmentor/Profiles/missing.icc", folder / "dangling.icc");
    std::filesystem::create_symlink("/System/Library/Pigmentor/Profiles", folder / "folder.icc");
    useSection(_home);
    Strings visited;
    PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
    EXPECT_EQ(installedFiles(visited), (Strings{"/Library/Pigmentor/Profiles/absolute.icc mntr RGB ",
                                                "/Library/Pigmentor/Profiles/plain.icc mntr RGB ",
                                                "/Library/Pigmentor/Profiles/relative.icc mntr RGB ",
                                                "/System/Library/Pigmentor/Profiles/s.icc mntr RGB "}));
    const auto description = [](const char* path) {
        return PigmentorProfileCopyDescriptionString(PigmentorProfileCreateWithURL(JqURL::fileURL(path), nullptr));
    };
    EXPECT_EQ(description("/Library/Pigmentor/Profiles/absolute.icc"), "S");
    EXPECT_EQ(description("/Library/Pigmentor/Profiles/relative.icc"), "Plain");
}

TEST_F(PigmentorCallsTest, ProfilesOfOneFileAreEqualWhicheverCallMadeThem) {
    install("/Library/Pigmentor/Profiles/c.icc", "C");
    useSection({{"home", "/Users/ada"}, {"displays", {{{"id", 1}, {"profile", "/Library/Pigmentor/Profiles/c.icc"}}}}});
    const auto byURL = PigmentorProfileCreateWithURL(JqURL::fileURL("/Library/Pigmentor/Profiles/c.icc"), nullptr);
    const auto byDisplay = PigmentorProfileCreateWithDisplayID(1);
    ASSERT_TRUE(byURL && byDisplay);
    EXPECT_TRUE(byURL->isEqual(*byDisplay));
    EXPECT_EQ(byURL->hash(), byDisplay->hash());
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(byDisplay), "C");
    EXPECT_EQ(PigmentorProfileGetURL(byDisplay, nullptr), JqURL::fileURL("/Library/Pigmentor/Profiles/c.icc"));
}

TEST_F(PigmentorCallsTest, ADefaultForEveryUserNeedsTheAdministratorRight) {
    install("/Library/Pigmentor/Profiles/c.icc", "C");
    useSection(_home);
    const auto notifications = count(kPigmentorDisplayDeviceProfilesNotification);
    PigmentorDictionary everyone;
    everyone.set(kPigmentorDeviceDefaultProfileID, JqURL::fileURL("/Library/Pigmentor/Profiles/c.icc"));
    everyone.set(kPigmentorDeviceUserScope, std::string(kJqPreferencesAnyUser));
    EXPECT_FALSE(PigmentorDeviceSetCustomProfiles(kPigmentorDisplayDeviceClass, device(), everyone));
    EXPECT_EQ(*notifications, 0);
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(PigmentorProfileCreateWithDisplayID(1)), "Display 1");

    machine()->part<sim::PigmentorPart>().setAdministratorRight(true);
    EXPECT_TRUE(PigmentorDeviceSetCustomProfiles(kPigmentorDisplayDeviceClass, device(), everyone));
    EXPECT_EQ(*notifications, 1);
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(PigmentorProfileCreateWithDisplayID(1)), "C");
}

TEST_F(PigmentorCallsTest, ADefaultMustNameAnInstalledProfile) {
    useSection(_home);
    PigmentorDictionary missing;
    missing.set(kPigmentorDeviceDefaultProfileID, JqURL::fileURL("/Users/ada/Library/Pigmentor/Profiles/gone.icc"));
    EXPECT_FALSE(PigmentorDeviceSetCustomProfiles(kPigmentorDisplayDeviceClass, device(), missing));
    PigmentorDictionary noURL;
    noURL.set(kPigmentorDeviceDefaultProfileID, std::string("/Users/ada/x.icc"));
    EXPECT_FALSE(PigmentorDeviceSetCustomProfiles(kPigmentorDisplayDeviceClass, device(), noURL));
}

TEST_F(PigmentorCallsTest, UninstallRemovesAUserFileAndAnnouncesItButLeavesSystemFiles) {
    install("/Users/ada/Library/Pigmentor/Profiles/a.icc", "A");
    install("/System/Library/Pigmentor/Profiles/s.icc", "S");
    useSection(_home);
    const auto notifications = count(kPigmentorProfileRepositoryChangeNotification);
    const auto system =
        PigmentorProfileCreateWithURL(JqURL::fileURL("/System/Library/Pigmentor/Profiles/s.icc"), nullptr);
    PigmentorError error;
    EXPECT_FALSE(PigmentorProfileUninstall(system, &error));
    EXPECT_NE(error.code, 0);
    EXPECT_TRUE(exists("/System/Library/Pigmentor/Profiles/s.icc"));
    EXPECT_EQ(*notifications, 0);
    const auto user =
        PigmentorProfileCreateWithURL(JqURL::fileURL("/Users/ada/Library/Pigmentor/Profiles/a.icc"), nullptr);
    EXPECT_TRUE(PigmentorProfileUninstall(user, nullptr));
    EXPECT_FALSE(exists("/Users/ada/Library/Pigmentor/Profiles/a.icc"));
    EXPECT_EQ(*notifications, 1);
    EXPECT_FALSE(PigmentorProfileUninstall(user, nullptr));
}

// Removing a profile that is a symbolic link removes the link where it lies, whatever it
// points to: the target is never followed, neither out of the user's folder nor into it.
TEST_F(PigmentorCallsTest, UninstallingALinkRemovesTheLinkNeverItsTarget) {
    struct Case {
        const char* name;
        const char* link;
        const char* target;
        bool removable;
    };
    const Case cases[] = {
        {"a user's link to a system profile", "/Users/ada/Library/Pigmentor/Profiles/link.icc",
         "/System/Library/Pigmentor/Profiles/s.icc", true},
        {"a user's link to another of the user's files", "/Users/ada/Library/Pigmentor/Profiles/link.icc",
         "/Users/ada/Library/Pigmentor/Profiles/Originals/o.icc", true},
        {"a system link to a user's file", "/System/Library/Pigmentor/Profiles/link.icc",
         "/Users/ada/Library/Pigmentor/Profiles/Originals/o.icc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(_root.path() / "Users");
        std::filesystem::remove_all(_root.path() / "System");
        install(c.target, "Target");
        std::filesystem::create_directories((_root.path() / (c.link + 1)).parent_path());
        std::filesystem::create_symlink(c.target, _root.path() / (c.link + 1));
        useSection(_home);
        const auto linked = PigmentorProfileCreateWithURL(JqURL::fileURL(c.link), nullptr);
        ASSERT_TRUE(linked);
        EXPECT_EQ(PigmentorProfileCanUninstall(linked), c.removable);
        EXPECT_EQ(PigmentorProfileUninstall(linked, nullptr), c.removable);
        EXPECT_EQ(exists(c.link), !c.removable);
        EXPECT_TRUE(exists(c.target));
    }
}

// A display the scenario names no profile for gets a factory profile made from its own facts:
// registered for the device, in use, offered to choose, never removable; a display plugged
// later gets one too. A display with a profile named gets none.
TEST_F(PigmentorCallsTest, ADisplayWithoutAProfileGetsAFactoryProfileMadeFromItsFacts) {
    install("/Library/Pigmentor/Profiles/c.icc", "C");
    useSection(_home);
    const auto made = PigmentorProfileCreateWithDisplayID(1);
    ASSERT_TRUE(made);
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(made), "Display 1");
    EXPECT_EQ(PigmentorProfileCopyTag(made, "mmod"), pigmentor::makeAndModelTag({0x1234, 0, 0, 0}));
    const auto info = PigmentorDeviceCopyDeviceInfo(kPigmentorDisplayDeviceClass, device());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description(), "{kPigmentorFactoryProfiles = {1 = {kPigmentorDeviceProfileURL = " +
                                       made->url().description() + "}}; kPigmentorCustomProfiles = {}}");
    const auto again = PigmentorProfileCreateWithURL(made->url(), nullptr);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEqual(*made));
    EXPECT_FALSE(PigmentorProfileCanUninstall(made));
    EXPECT_FALSE(PigmentorProfileUninstall(made, nullptr));
    EXPECT_FALSE(exists(*made->url().path()));  // nothing is written to the file tree

    // Choosing another profile and then the factory one again.
    PigmentorDictionary choice;
    choice.set(kPigmentorDeviceDefaultProfileID, JqURL::fileURL("/Library/Pigmentor/Profiles/c.icc"));
    ASSERT_TRUE(PigmentorDeviceSetCustomProfiles(kPigmentorDisplayDeviceClass, device(), choice));
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(PigmentorProfileCreateWithDisplayID(1)), "C");
    choice.set(kPigmentorDeviceDefaultProfileID, made->url());
    ASSERT_TRUE(PigmentorDeviceSetCustomProfiles(kPigmentorDisplayDeviceClass, device(), choice));
    EXPECT_TRUE(PigmentorProfileCreateWithDisplayID(1)->isEqual(*made));

    sim::DisplaySpec plugged;
    plugged.id = 7;
    plugged.name = "Side Monitor";
    plugged.bounds = JvRectMake(1920, 0, 1920, 1080);
    {
        auto guard = machine()->lock();
        machine()->world().displays().push_back(plugged);
    }
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(PigmentorProfileCreateWithDisplayID(7)), "Side Monitor");

    useSection({{"home", "/Users/ada"}, {"displays", {{{"id", 1}, {"profile", "/Library/Pigmentor/Profiles/c.icc"}}}}});
    EXPECT_EQ(PigmentorProfileCopyDescriptionString(PigmentorProfileCreateWithDisplayID(1)), "C");
    Strings visited;
    PigmentorIterateInstalledProfiles(&collect, nullptr, &visited, nullptr);
    EXPECT_EQ(visited, Strings{"/Library/Pigmentor/Profiles/c.icc mntr RGB "});
}

TEST_F(PigmentorCallsTest, DeviceInformationHandsOverBothShapesOfRegisteredProfiles) {
    useSection({{"home", "/Users/ada"},
                {"displays",
                 {{{"id", 1},
                   {"factoryProfiles", {{{"key", "f"}, {"url", "/Library/Pigmentor/Profiles/f.icc"}}}},
                   {"customProfiles", {{{"key", "c"}, {"url", "x-display-profile:1"}, {"shape", "url"}}}}}}}});
    const auto info = PigmentorDeviceCopyDeviceInfo(kPigmentorDisplayDeviceClass, device());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description(),
              "{kPigmentorFactoryProfiles = {f = {kPigmentorDeviceProfileURL = "
              "file:///Library/Pigmentor/Profiles/f.icc}}; kPigmentorCustomProfiles = {c = x-display-profile:1}}");
    EXPECT_FALSE(PigmentorDeviceCopyDeviceInfo("prtr", device()));
    EXPECT_FALSE(JvDisplayCreateUUIDFromDisplayID(7));
    EXPECT_FALSE(JvDisplayCreateUUIDFromDisplayID(static_cast<std::uint32_t>(-1)));
}

TEST_F(PigmentorCallsTest, TheScenarioSectionRefusesWhatItCannotUse) {
    struct Case {
        const char* name;
        nlohmann::json section;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown display", {{"displays", {{{"id", 9}}}}}, "no display with ID 9"},
        {"a display twice", {{"displays", {{{"id", 1}}, {{"id", 1}}}}}, "display 1 is listed twice"},
        {"the root as home", {{"home", "/"}}, "the home folder is an absolute path below \"/\""},
        {"the root in other words", {{"home", "//"}}, "the home folder is an absolute path below \"/\""},
        {"above the root", {{"home", "/Users/../.."}}, "the home folder is an absolute path below \"/\""},
        {"the network's folder as the user's",
         {{"home", "/Users/../Network/"}},
         "$.colorProfiles.home: the home folder's profile folder /Network/Library/Pigmentor/Profiles overlaps the "
         "shared profile folder /Network/Library/Pigmentor/Profiles"},
        {"a home inside the computer's folder",
         {{"home", "/Library/Pigmentor/Profiles/ada"}},
         "overlaps the shared profile folder /Library/Pigmentor/Profiles"},
        {"a key twice",
         {{"displays",
           {{{"id", 1}, {"factoryProfiles", {{{"key", "k"}, {"url", "/a"}}, {{"key", "k"}, {"url", "/b"}}}}}}}},
         "the key \"k\" is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = sim::Machine::load(scenario(c.section));
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().text().find(c.message), std::string::npos) << loaded.error().text();
    }
    const auto untidy = sim::Machine::load(scenario({{"home", "/Users//ada/./"}}));
    ASSERT_TRUE(untidy);
    EXPECT_EQ((*untidy)->part<sim::PigmentorPart>().homeFolder(), "/Users/ada");
    auto misspelt = scenario({{"adminstrator", true}});
    EXPECT_FALSE(sim::Machine::load(misspelt));
}

}  // namespace
