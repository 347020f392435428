/*
 * Checks that profileFolderOf places a path, given the user's home folder, in one of the four
 * profile folders or in none, and that mayChangeProfilesIn answers for a folder with and without
 * the administrator right. The table shows that only a file strictly below a folder belongs to it:
 * the folder itself, a trailing slash, a name that only starts alike, "..", ".", empty components,
 * a relative path and an empty string all give none. A last test checks that userProfileFolder
 * gives the same folder whether or not the home folder ends in a slash.
 */
#include "platform/pigmentor/ProfileFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace pigmentor {
namespace {

// Only this home counts as the user's, so the same path under "/Users/bob" falls in no folder.
constexpr std::string_view kHome = "/Users/ada";

// Which profile folder holds a resolved path, and whether a user without and with the
// administrator right may remove a profile there.
struct FolderCase {
    std::string_view name;
    std::string_view path;
    std::optional<ProfileFolder> folder;
    bool withoutRight;
    bool withRight;
};

// Across the rows, the user's folder may always be changed, the computer's and network's folders
// only with the right, and the system's folder never.
constexpr FolderCase kFolderCases[] = {
    {"the user's folder", "/Users/ada/Library/Pigmentor/Profiles/a.icc", ProfileFolder::user, true, true},
    {"a subfolder of the user's folder", "/Users/ada/Library/Pigmentor/Profiles/sub/a.icc", ProfileFolder::user, true,
     true},
    {"the computer's folder", "/Library/Pigmentor/Profiles/a.icc", ProfileFolder::local, false, true},
    {"the network's folder", "/Network/Library/Pigmentor/Profiles/a.icc", ProfileFolder::network, false, true},
    {"the system's folder", "/System/Library/Pigmentor/Profiles/a.icc", ProfileFolder::system, false, false},
    {"another user's folder", "/Users/bob/Library/Pigmentor/Profiles/a.icc", std::nullopt, false, false},
    {"the folder itself", "/Library/Pigmentor/Profiles", std::nullopt, false, false},
    {"the folder with a slash", "/Library/Pigmentor/Profiles/", std::nullopt, false, false},
    {"a folder that only starts alike", "/Library/Pigmentor/ProfilesOld/a.icc", std::nullopt, false, false},
    {"a \"..\" out of the user's folder", "/Users/ada/Library/Pigmentor/Profiles/../../../../../System/a.icc",
     std::nullopt, false, false},
    {"a \".\" component", "/Users/ada/Library/Pigmentor/Profiles/./a.icc", std::nullopt, false, false},
    {"an empty component", "/Users/ada/Library/Pigmentor/Profiles//a.icc", std::nullopt, false, false},
    {"a relative path", "Users/ada/Library/Pigmentor/Profiles/a.icc", std::nullopt, false, false},
    {"nothing", "", std::nullopt, false, false},
};

TEST(ProfileFolders, TellTheFolderAndWhoMayChangeIt) {
    for (const auto& c : kFolderCases) {
        SCOPED_TRACE(c.name);
        const auto folder = profileFolderOf(c.path, kHome);
        EXPECT_EQ(folder, c.folder);
        // A path in no folder gives false both ways by short-circuit, so every row with no folder
        // expects false, false.
        const bool withoutRight = folder && mayChangeProfilesIn(*folder, AdministratorRight::absent);
        const bool withRight = folder && mayChangeProfilesIn(*folder, AdministratorRight::granted);
        EXPECT_EQ(withoutRight, c.withoutRight);
        EXPECT_EQ(withRight, c.withRight);
    }
}

TEST(ProfileFolders, TheUsersFolderLiesUnderTheHomeFolder) {
    EXPECT_EQ(userProfileFolder("/Users/ada"), "/Users/ada/Library/Pigmentor/Profiles");
    EXPECT_EQ(userProfileFolder("/Users/ada/"), "/Users/ada/Library/Pigmentor/Profiles");
}

}  // namespace
}  // namespace pigmentor
