/*
 * Checks the ColorProfile record and its list-entry wrapper against ICC profiles written into the
 * fixture's folder tree. Each test installs generated profiles, calls start() so the manager runs
 * on that tree, then builds records from the files through PigmentorProfileCreateWithURL and
 * ColorProfile::make. The cases compare equality with identity after a file is rewritten, and
 * check separator rows and the display path with the home folder shown as a tilde. They also check
 * shared-folder detection by resolved path, and information dictionaries that give no record,
 * where the log must hold exactly one message for each.
 */
#include "tests/profiles/ProfilesFixture.h"

#include "profiles/ColorProfile.h"

#include "platform/Pigmentor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace displays {
namespace {

class ColorProfileTest : public ProfilesTest {
protected:
    // Builds a record directly from the file at a machine path; the optional is empty when no
    // record can be made, so tests assert on it before dereferencing.
    std::optional<ColorProfile> record(const std::string& path) {
        return ColorProfile::make(PigmentorProfileCreateWithURL(JqURL::fileURL(path), nullptr));
    }
};

TEST_F(ColorProfileTest, AFileRewrittenInPlaceGivesAnUnequalRecordWithTheSameIdentity) {
    const std::string path = std::string(kUserFolder) + "/studio.icc";
    install(path, displayProfile("Studio", std::nullopt));
    start();
    const auto before = record(path);
    ASSERT_TRUE(before);
    // Reading the unchanged file twice gives equal records, so equality does not depend on which
    // call made the record.
    EXPECT_EQ(before, record(path));
    auto changed = displayProfile("Studio", std::nullopt);
    // Only the gamma changes, so the description, and with it the name "Studio", stays the same
    // while the file's bytes and digest differ.
    changed.gamma = 1.8;
    install(path, changed);
    const auto after = record(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, before->name);
    EXPECT_NE(after->digest, before->digest);
    EXPECT_NE(*after, *before);
    // id() is the file URL, as the separator test checks, so a list keeps a row's identity across
    // a rewrite even though the records compare unequal.
    EXPECT_EQ(ColorProfileListEntry{after}.id(), ColorProfileListEntry{before}.id());
}

TEST_F(ColorProfileTest, SeparatorsAreEqualAndNeverEqualAProfileRow) {
    const std::string path = std::string(kUserFolder) + "/studio.icc";
    install(path, displayProfile("Studio", std::nullopt));
    start();
    const auto a = ColorProfileListEntry::separator();
    const auto b = ColorProfileListEntry::separator();
    const ColorProfileListEntry profileRow{record(path)};
    EXPECT_EQ(a, b);
    // Equal entries must hash equally, or two separators would land in different buckets of a
    // hashed container.
    EXPECT_EQ(std::hash<ColorProfileListEntry>{}(a), std::hash<ColorProfileListEntry>{}(b));
    EXPECT_NE(a, profileRow);
    // A separator has no URL, so its id is empty, while a profile row's id is its file URL.
    EXPECT_EQ(a.id(), std::nullopt);
    EXPECT_EQ(profileRow.id(), JqURL::fileURL(path));
}

TEST_F(ColorProfileTest, TheDisplayPathIsStandardizedWithTheHomeFolderAsTilde) {
    install(std::string(kUserFolder) + "/studio.icc", displayProfile("Studio", std::nullopt));
    install(std::string(kLocalFolder) + "/shared.icc", displayProfile("Shared", std::nullopt));
    start();
    // The "//" and "/./" are collapsed before the home folder /Users/ada, set in the fixture's
    // colour section, is replaced by "~".
    const auto home = record("/Users/ada//Library/./Pigmentor/Profiles/studio.icc");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->displayPath(), "~/Library/Pigmentor/Profiles/studio.icc");
    // A path outside the home folder keeps its absolute form.
    EXPECT_EQ(record(std::string(kLocalFolder) + "/shared.icc")->displayPath(),
              "/Library/Pigmentor/Profiles/shared.icc");
    // Only profileURL is swapped for one without a path, which shows displayPath reads that field
    // and gives an empty string when it has no path.
    ColorProfile withoutPath = *home;
    withoutPath.profileURL = JqURL::withoutPath("x-display-profile:1");
    EXPECT_EQ(withoutPath.displayPath(), "");
}

TEST_F(ColorProfileTest, SharedFoldersAreToldByTheResolvedPath) {
    // A path longer than any fixed 1024-byte buffer, inside the computer's folder.
    std::string longFolder = kLocalFolder;
    // Each pass adds "/" plus 200 letters, so six passes lengthen the computer's folder path by 6
    // × 201 = 1206 bytes.
    for (int i = 0; i < 6; ++i) longFolder += "/" + std::string(200, char('a' + i));
    install(longFolder + "/deep.icc", displayProfile("Deep", std::nullopt));
    install(std::string(kSystemFolder) + "/system.icc", displayProfile("System", std::nullopt));
    install("/Network/Library/Pigmentor/Profiles/network.icc", displayProfile("Network", std::nullopt));
    install(std::string(kUserFolder) + "/user.icc", displayProfile("User", std::nullopt));
    link(std::string(kUserFolder) + "/to-system.icc", std::string(kSystemFolder) + "/system.icc");
    // The link sits in /Library/Pigmentor/Profiles, so three ".." steps climb Profiles, Pigmentor
    // and Library to "/" and the target resolves into the user's folder.
    link(std::string(kLocalFolder) + "/to-user.icc", "../../../Users/ada/Library/Pigmentor/Profiles/user.icc");
    start();
    struct Case {
        std::string name;
        std::string path;
        bool shared;
    };
    // Links are judged by their targets: the user-folder link to a system file counts as shared,
    // and the computer-folder link to a user file does not. A file that no longer exists and the
    // folder path itself both count as not shared.
    const Case cases[] = {
        {"the system's folder", std::string(kSystemFolder) + "/system.icc", true},
        {"the network's folder", "/Network/Library/Pigmentor/Profiles/network.icc", true},
        {"the computer's folder, longer than 1024 bytes", longFolder + "/deep.icc", true},
        {"the user's folder", std::string(kUserFolder) + "/user.icc", false},
        {"a link in the user's folder to a system file", std::string(kUserFolder) + "/to-system.icc", true},
        {"a link in the computer's folder to a user file", std::string(kLocalFolder) + "/to-user.icc", false},
        {"a file that is gone", std::string(kSystemFolder) + "/gone.icc", false},
        {"the folder itself", std::string(kSystemFolder), false},
    };
    for (const auto& c : cases) {
        // Names the case in any failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isInSharedProfileFolder(c.path), c.shared);
    }
}

TEST_F(ColorProfileTest, AnInformationDictionaryWithoutAUsableURLGivesNoRecord) {
    start();
    PigmentorDictionary noURL;
    // The URL key holds a plain string instead of a URL object, so make finds no usable URL.
    noURL.set(kPigmentorProfileURL, std::string("/not/a/url/object"));
    EXPECT_FALSE(ColorProfile::make(noURL));
    // Exactly one message is expected, so make logs the refusal once and does not retry.
    EXPECT_EQ(countMessagesStartingWith("The profile does not contain a URL {kPigmentorProfileURL = "), 1u);
    PigmentorDictionary missing;
    // A proper URL to a file that was never installed gets past the URL check and fails when the
    // profile is created.
    missing.set(kPigmentorProfileURL, JqURL::fileURL("/Users/ada/missing.icc"));
    EXPECT_FALSE(ColorProfile::make(missing));
    EXPECT_EQ(countMessages("PigmentorProfileCreateWithURL failed for file:///Users/ada/missing.icc"), 1u);
}

}  // namespace
}  // namespace displays
