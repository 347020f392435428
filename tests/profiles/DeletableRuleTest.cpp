/*
 * Checks that the module's rule for the delete button and PigmentorProfileUninstall agree for each
 * kind of selected profile, and that the system's file survives every removal. Each table case
 * rebuilds the same tree of profiles and a link, sets the administrator flag in the colour
 * section, and starts the manager. It then selects an entry and compares both
 * isSelectedProfileDeletable and the uninstall result with one expected value. Further tests cover
 * selections that are never deletable and the order in which a removed file's row leaves the list.
 */
#include "tests/profiles/ProfilesFixture.h"

#include "platform/Pigmentor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace displays {
namespace {

class DeletableRuleTest : public ProfilesTest {
protected:
    // The profile at `path` as the customise sheet would select it.
    std::optional<ColorProfileListEntry> entryAt(const std::string& path) {
        // Returns no entry when the file cannot be opened as a profile, for example when the path
        // names a folder.
        auto profile = PigmentorProfileCreateWithURL(JqURL::fileURL(path), nullptr);
        if (!profile) return std::nullopt;
        return ColorProfileListEntry{ColorProfile::make(profile)};
    }
};

// The delete button is enabled exactly when the removal would be allowed; the removal
// itself removes the file exactly then.
struct DeletableCase {
    const char* name;
    // nullptr here would leave the URL to the folder-record branch of the test.
    const char* path;  // the URL's path; nullptr: the selection named below
    // Written to the colour section's "administrator" key before the start of each case.
    bool administrator;
    // The expected answer both of the delete button and of the uninstall call.
    bool deletable;
};

TEST_F(DeletableRuleTest, TheDeleteButtonAndTheRemovalFollowOneRule) {
    const std::string user = kUserFolder;
    const std::string local = kLocalFolder;
    const std::string system = kSystemFolder;
    // The user-folder link to a system file is deletable without the right because the removal
    // takes the link, not its target. The ".." path starts with the user's folder yet is not
    // deletable even with the right, so the rule does not go by the path's text alone.
    const DeletableCase cases[] = {
        {"a file in the user's folder", "/Users/ada/Library/Pigmentor/Profiles/user.icc", false, true},
        {"the computer's folder without the right", "/Library/Pigmentor/Profiles/local.icc", false, false},
        {"the computer's folder with the right", "/Library/Pigmentor/Profiles/local.icc", true, true},
        {"the network's folder with the right", "/Network/Library/Pigmentor/Profiles/network.icc", true, true},
        {"the system's folder even with the right", "/System/Library/Pigmentor/Profiles/system.icc", true, false},
        {"a link in the user's folder to a system file", "/Users/ada/Library/Pigmentor/Profiles/to-system.icc", false,
         true},
        {"a \"..\" path from the user's folder into the system's",
         "/Users/ada/Library/Pigmentor/Profiles/../../../../../System/Library/Pigmentor/Profiles/system.icc", true,
         false},
        {"a file outside every profile folder", "/opt/elsewhere.icc", true, false},
        {"the user's folder named as a profile", "/Users/ada/Library/Pigmentor/Profiles/sub", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is rebuilt for every case because a deletable case removes its file and the end
        // of each pass clears all top folders.
        install(user + "/user.icc", displayProfile("User", std::nullopt));
        install(local + "/local.icc", displayProfile("Local", std::nullopt));
        install("/Network/Library/Pigmentor/Profiles/network.icc", displayProfile("Network", std::nullopt));
        install(system + "/system.icc", displayProfile("System", std::nullopt));
        install("/opt/elsewhere.icc", displayProfile("Elsewhere", std::nullopt));
        // Gives "sub" a file inside it, so the last case's path is a real folder and not a
        // profile.
        install(user + "/sub/inner.icc", displayProfile("Inner", std::nullopt));
        link(user + "/to-system.icc", system + "/system.icc");
        // The flag is read when the manager starts, so it is set before start(), which runs again
        // for every case.
        colorSection()["administrator"] = c.administrator;
        start();
        const auto colors = module();
        auto entry =
            ColorProfileListEntry{ColorProfile::make(PigmentorProfileCreateWithURL(JqURL::fileURL(c.path), nullptr))};
        // No profile could be made from the path, which happens for the folder case.
        if (!entry.colorProfile) {
            // A folder is no profile: stand in a record whose URL names it.
            ColorProfile standIn = *entryAt(user + "/user.icc")->colorProfile;
            standIn.profileURL = JqURL::fileURL(c.path);
            standIn.profile =
                std::make_shared<const PigmentorProfile>(JqURL::fileURL(c.path), standIn.profile->contents());
            entry = ColorProfileListEntry{standIn};
        }
        colors->setSelectedProfile(entry);
        EXPECT_EQ(colors->isSelectedProfileDeletable(), c.deletable);
        // Uninstall works on the entry's profile object, which is why the folder case rebuilds
        // that object with the folder's URL.
        EXPECT_EQ(PigmentorProfileUninstall(entry.colorProfile->profile, nullptr), c.deletable);
        // Holds after every case, including the link and the ".." path, so no removal reaches the
        // system file.
        EXPECT_TRUE(exists(system + "/system.icc"));  // not even through the link
        // Clearing every top folder under the root leaves the next case a clean tree before its
        // installs.
        std::filesystem::remove_all(_root.path() / "Users");
        std::filesystem::remove_all(_root.path() / "Library");
        std::filesystem::remove_all(_root.path() / "Network");
        std::filesystem::remove_all(_root.path() / "System");
        std::filesystem::remove_all(_root.path() / "opt");
    }
}

// Covers the three selections that are refused before any folder rule applies: none, a separator
// and a profile whose URL has no path.
TEST_F(DeletableRuleTest, NoSelectionASeparatorOrAURLWithoutAPathIsNotDeletable) {
    install(std::string(kUserFolder) + "/user.icc", displayProfile("User", std::nullopt));
    start();
    const auto colors = module();
    colors->setSelectedProfile(std::nullopt);
    EXPECT_FALSE(colors->isSelectedProfileDeletable());
    colors->setSelectedProfile(ColorProfileListEntry::separator());
    EXPECT_FALSE(colors->isSelectedProfileDeletable());
    ColorProfile withoutPath = *entryAt(std::string(kUserFolder) + "/user.icc")->colorProfile;
    // Only the profile object gets the pathless URL while profileURL still names the deletable
    // user.icc, so the refusal comes from the profile object's own URL.
    withoutPath.profile = std::make_shared<const PigmentorProfile>(JqURL::withoutPath("x-display-profile:1"),
                                                                   withoutPath.profile->contents());
    colors->setSelectedProfile(ColorProfileListEntry{withoutPath});
    EXPECT_FALSE(colors->isSelectedProfileDeletable());
}

TEST_F(DeletableRuleTest, ARemovalOfAUserProfileTakesItsRowAwayAfterTheNotification) {
    const std::string path = std::string(kUserFolder) + "/user.icc";
    install(path, displayProfile("User", std::nullopt));
    install(std::string(kUserFolder) + "/keep.icc", displayProfile("Keep", std::nullopt));
    start();
    const auto colors = module();
    const auto entry = row(*colors, "User");
    // The file is removed at once, but the row goes only when the change notification is handled.
    ASSERT_TRUE(PigmentorProfileUninstall(entry.colorProfile->profile, nullptr));
    EXPECT_FALSE(exists(path));
    // Right after the removal the list still holds "User", because the notification has not been
    // delivered yet.
    EXPECT_EQ(names(colors->otherProfiles()), (std::vector<std::string>{"Keep", "User"}));
    // Delivers the pending notification, which rebuilds the list without the removed file.
    runUntilIdle();
    EXPECT_EQ(names(colors->otherProfiles()), (std::vector<std::string>{"Keep"}));
}

}  // namespace
}  // namespace displays
