/*
 * Checks how the wallpaper code follows symbolic links read under a volume root. linkTargetPath is
 * tested as a pure path function. resolvingSymlink is tested on links laid in the fixture's file
 * tree, together with the one access log line it writes when it rewrites a URL. Two end-to-end
 * tests show a preboot user picture read through its link, and a link that leaves the tree turning
 * into a read failure.
 */
#include "tests/Tapestrel/MachineFixture.h"

#include "Tapestrel/SymlinkResolution.h"
#include "Tapestrel/Tapestrel.h"

#include "platform/Keldra.h"

namespace tapestrel_test {
namespace {

using tapestrel::linkTargetPath;
using tapestrel::resolvingSymlink;

// The root is a hard floor here. "/../../etc/passwd" under /P/G is refused instead of being
// clamped to /P/G/etc/passwd.
TEST(LinkTarget, StaysInsideTheRootItIsReadUnder) {
    struct TargetCase {
        const char* name;
        const char* link;
        const char* destination;
        const char* root;
        std::optional<std::string> expected;
    };
    // A relative destination starts at the link's folder, while an absolute one is taken under
    // root. "." and ".." are folded, and a result above root or an empty destination gives no
    // path. For example, "../../x.png" from /P/G/var/db/U climbs twice to /P/G/var and gives
    // /P/G/var/x.png.
    const TargetCase cases[] = {
        {"absolute destination under /", "/var/db/W/U/Wallpaper.png", "/Library/pic.png", "/", "/Library/pic.png"},
        {"absolute destination is taken inside a preboot root", "/P/G/var/db/U/Wallpaper.png", "/var/pic.png", "/P/G",
         "/P/G/var/pic.png"},
        {"relative destination starts at the link's folder", "/P/G/var/db/U/Wallpaper.png", "real.png", "/P/G",
         "/P/G/var/db/U/real.png"},
        {"relative destination may climb within the root", "/P/G/var/db/U/Wallpaper.png", "../../x.png", "/P/G",
         "/P/G/var/x.png"},
        {"dots are folded", "/r/a/link", "./b/./c", "/r", "/r/a/b/c"},
        {"relative destination that climbs out of the root", "/P/G/var/link", "../../../etc/passwd", "/P/G",
         std::nullopt},
        {"absolute destination that climbs out of the root", "/P/G/link", "/../../etc/passwd", "/P/G", std::nullopt},
        {"climbing above / itself", "/a/link", "../../../x", "/", std::nullopt},
        {"an empty destination", "/a/link", "", "/", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(linkTargetPath(row.link, row.destination, row.root), row.expected);
    }
}

class SymlinkResolutionTest : public MachineFixture {};

TEST_F(SymlinkResolutionTest, ResolvesOneLevelUnderTheSearchedRootAndLogsIt) {
    // Links are resolved under this root; the files below are laid so that each kind of link has
    // its own case.
    const auto root = ZqURL::fileURLWithPath("/Volumes/Pre/G");
    writePicture("/Volumes/Pre/G/pictures/only-here.png", {PictureFormat::png, 4, 4, {1, 2, 3}});
    writePicture("/shared/everywhere.png", {PictureFormat::png, 4, 4, {1, 2, 3}});
    makeLink("/Volumes/Pre/G/a/absolute.png", "/pictures/only-here.png");
    makeLink("/Volumes/Pre/G/a/relative.png", "../pictures/only-here.png");
    // This destination exists from the machine's root, so the link needs no rewriting.
    makeLink("/Volumes/Pre/G/a/running-system.png", "/shared/everywhere.png");
    // Four levels up from /Volumes/Pre/G/a leaves the root.
    makeLink("/Volumes/Pre/G/a/escaping.png", "../../../../etc/passwd");
    makeLink("/Volumes/Pre/G/a/dangling.png", "/nowhere.png");
    makeLink("/Volumes/Pre/G/a/gone.png", "missing/gone.png");
    writeText("/Volumes/Pre/G/a/plain.txt", "text");

    struct ResolveCase {
        const char* name;
        const char* path;
        const char* expected;
        bool logged;
    };
    // Only rewritten URLs are logged: the absolute link and the two dangling links. A rewritten
    // URL may still name a missing file, as gone.png and dangling.png show. A link that already
    // resolves, an escaping link and a missing path all come back unchanged.
    const ResolveCase cases[] = {
        {"an existing file is kept", "/Volumes/Pre/G/a/plain.txt", "/Volumes/Pre/G/a/plain.txt", false},
        {"a link that resolves from the running system is kept", "/Volumes/Pre/G/a/running-system.png",
         "/Volumes/Pre/G/a/running-system.png", false},
        {"an absolute destination only under the root", "/Volumes/Pre/G/a/absolute.png",
         "/Volumes/Pre/G/pictures/only-here.png", true},
        {"a relative link the kernel follows is kept", "/Volumes/Pre/G/a/relative.png", "/Volumes/Pre/G/a/relative.png",
         false},
        {"a dangling relative link is taken from its own folder", "/Volumes/Pre/G/a/gone.png",
         "/Volumes/Pre/G/a/missing/gone.png", true},
        {"a destination outside the root is not followed", "/Volumes/Pre/G/a/escaping.png",
         "/Volumes/Pre/G/a/escaping.png", false},
        {"a dangling link's target under the root", "/Volumes/Pre/G/a/dangling.png", "/Volumes/Pre/G/nowhere.png",
         true},
        {"nothing there", "/Volumes/Pre/G/a/missing.png", "/Volumes/Pre/G/a/missing.png", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Clearing the sink for each row means lineTexts sees only that row's lines.
        capture.sink().clear();
        EXPECT_EQ(resolvingSymlink(ZqURL::fileURLWithPath(row.path), root).path(), row.expected);
        const auto lines = lineTexts("access");
        if (row.logged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], std::string("Resolved symlink url: ") + row.path + " -> " + row.expected);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(SymlinkResolutionTest, UserPictureOnThePrebootVolumeIsReadThroughItsLink) {
    const std::string user = "6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";
    // The preboot data path is the keldra mount point joined with the default volume group UUID.
    const std::string preboot = std::string(keldra::kDefaultPrebootMountPoint) + "/" + keldra::kDefaultVolumeGroupUUID;
    // As a system volume would store it: the link names the path as seen from the running
    // system, where it does not exist; the file lies under the preboot data path.
    writePicture(preboot + "/var/db/Wallpapers/" + user + "/Stored.png", {PictureFormat::png, 4, 4, {0, 0, 200}});
    makeLink(preboot + "/var/db/Wallpapers/" + user + "/Wallpaper.png", "/var/db/Wallpapers/" + user + "/Stored.png");

    // Goes through the public lookup, so the link is resolved as part of the candidate search and
    // not by a direct call.
    const auto image = tapestrel::publicWallpaperImage(*ZqUUID::fromString(user));
    ASSERT_TRUE(image);
    EXPECT_TRUE(isSolidColor(**image, {0, 0, 200}));
    const auto lines = lineTexts("access");
    const std::string resolved = "Resolved symlink url: " + preboot + "/var/db/Wallpapers/" + user +
                                 "/Wallpaper.png -> " + preboot + "/var/db/Wallpapers/" + user + "/Stored.png";
    // Searched for anywhere among the lines, because the lookup writes other access lines too.
    EXPECT_NE(std::find(lines.begin(), lines.end(), resolved), lines.end());
}

TEST_F(SymlinkResolutionTest, ALinkOutOfTheRootIsAReadFailureNotAFollowedLink) {
    // Neither the machine's kernel nor the lookup may follow it out of the file tree.
    makeLink("/System/Volumes/Osmira/System/Library/Servira/DefaultDesktop.heic", "../../../../../../../../etc/passwd");
    writePicture("/System/Volumes/Osmira/System/Library/Servira/DefaultBackground.jpg",
                 {PictureFormat::jpeg, 4, 4, {200, 200, 200}});
    // No system-volume places are laid, so the thumbnail search reaches the data volume, fails on
    // the HEIC link and settles on the JPEG.
    const auto image = tapestrel::defaultWallpaperThumbnail({64, 64});
    ASSERT_TRUE(image);
    EXPECT_TRUE(isSolidColor(**image, {200, 200, 200}));
    const auto lines = lineTexts("access");
    // The failure is logged with the desktop path as given, not with the link's destination.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Failed to load default wallpaper thumbnail from "
                        "/System/Volumes/Osmira/System/Library/Servira/DefaultDesktop.heic: "
                        "Tapestrel.TapestrelError (0) <private>"),
              lines.end());
}

}  // namespace
}  // namespace tapestrel_test
