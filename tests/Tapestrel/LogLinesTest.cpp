/*
 * Tests the log lines written while the public wallpaper and the default thumbnail are loaded.
 * wallpaperLines keeps only the com.tavrel.wallpaper lines as category, level and text. Each test
 * compares them, in order, with the lines expected for one path through the loader: a user picture
 * found at once, every place failing before the solid colour, an unknown enclosure colour, an
 * undecodable picture, and a broken volume layout that stops the preboot lookup.
 */
#include "tests/Tapestrel/MachineFixture.h"

#include "Tapestrel/Tapestrel.h"

#include "platform/Keldra.h"
#include "platform/Tinsmere.h"

namespace tapestrel_test {
namespace {

const std::string kLogUser = "6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";
// The prefix the loader puts before a picture's path when it reads from the preboot volume: the
// preboot mount point joined to the volume group UUID.
const std::string kLogPreboot = std::string(keldra::kDefaultPrebootMountPoint) + "/" + keldra::kDefaultVolumeGroupUUID;

struct Line {
    std::string category;
    ulog::Level level;
    std::string text;
    friend bool operator==(const Line&, const Line&) = default;
};

// Lets gtest print a mismatched line as category/level: text.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.category << "/" << ulog::levelName(line.level) << ": " << line.text;
}

class LogLinesTest : public MachineFixture {
protected:
    // Filtering by subsystem keeps lines from other subsystems out of the in-order comparisons.
    std::vector<Line> wallpaperLines() const {
        std::vector<Line> lines;
        for (const auto& line : capture.lines())
            if (line.subsystem == "com.tavrel.wallpaper") lines.push_back({line.category, line.level, line.text});
        return lines;
    }
};

constexpr auto kDefault = ulog::Level::defaultLevel;
constexpr auto kError = ulog::Level::error;

TEST_F(LogLinesTest, UserPictureUnderTheSystemRootLogsOnlyTheAttempt) {
    writePicture("/var/db/Wallpapers/" + kLogUser + "/Wallpaper.png", {PictureFormat::png, 8, 8, {10, 20, 30}});

    ASSERT_TRUE(tapestrel::publicWallpaperImage(*ZqUUID::fromString(kLogUser)));

    const std::vector<Line> expected{
        {"access", kDefault,
         "Attempting to load wallpaper image for user with UUID " + kLogUser + " from /var/db/Wallpapers/" + kLogUser +
             "/Wallpaper.png"},
    };
    // The picture lies under the system root, so the first attempt succeeds and no failure or
    // fallback line follows.
    EXPECT_EQ(wallpaperLines(), expected);
}

// With no picture anywhere, the loader tries the user's file under /, looks up the preboot volume
// for /, and tries the file under the preboot path. It repeats both steps for the data root, then
// tries the default HEIC and JPEG under each root before falling back.
TEST_F(LogLinesTest, EveryFailedPlaceIsLoggedOnceBeforeTheSolidColour) {
    tinsmere::setAnswers(tinsmere::deviceAnswers("Unitrex9,1", 1));
    const std::string userFile = "/var/db/Wallpapers/" + kLogUser + "/Wallpaper.png";
    // Every failed read here logs as Tapestrel.DecodingError code 0 after its message, with the
    // description redacted.
    const auto readFailure = [](const std::string& message) {
        return message + ": Tapestrel.DecodingError (0) <private>";
    };
    const std::string heic = "/System/Library/Servira/DefaultDesktop.heic";
    const std::string jpeg = "/System/Library/Servira/DefaultBackground.jpg";
    const std::string data = "/System/Volumes/Osmira";

    ASSERT_TRUE(tapestrel::publicWallpaperImage(*ZqUUID::fromString(kLogUser)));

    // Both roots lie in one volume group, so both preboot lookups lead to the same preboot path,
    // and the same file is tried there twice.
    const std::vector<Line> expected{
        {"access", kDefault, "Attempting to load wallpaper image for user with UUID " + kLogUser + " from " + userFile},
        {"access", kError,
         readFailure("Failed to load wallpaper image for user with UUID " + kLogUser + " from the system volume /")},
        {"access", kDefault, "Attempting to locate the system associated preboot data volume for /."},
        {"access", kDefault,
         "Attempting to load wallpaper image for user with UUID " + kLogUser + " from " + kLogPreboot + userFile},
        {"access", kError,
         readFailure("Failed to load wallpaper image for user with UUID " + kLogUser +
                     " from the preboot volume data path at " + kLogPreboot)},
        {"access", kDefault,
         "Attempting to load wallpaper image for user with UUID " + kLogUser + " from " + data + userFile},
        {"access", kError,
         readFailure("Failed to load wallpaper image for user with UUID " + kLogUser + " from the system volume " +
                     data)},
        {"access", kDefault, "Attempting to locate the system associated preboot data volume for " + data + "."},
        {"access", kDefault,
         "Attempting to load wallpaper image for user with UUID " + kLogUser + " from " + kLogPreboot + userFile},
        {"access", kError,
         readFailure("Failed to load wallpaper image for user with UUID " + kLogUser +
                     " from the preboot volume data path at " + kLogPreboot)},
        {"access", kDefault, "Attempting to load default wallpaper image from " + heic},
        {"access", kError, readFailure("Failed load of default wallpaper image from " + heic)},
        {"access", kDefault, "Attempting to load default wallpaper image from " + jpeg},
        {"access", kError, readFailure("Failed load of default wallpaper image from " + jpeg)},
        {"access", kDefault, "Attempting to load default wallpaper image from " + data + heic},
        {"access", kError, readFailure("Failed load of default wallpaper image from " + data + heic)},
        {"access", kDefault, "Attempting to load default wallpaper image from " + data + jpeg},
        {"access", kError, readFailure("Failed load of default wallpaper image from " + data + jpeg)},
        {"access", kDefault,
         "All attempts at loading default wallpapers failed. Falling back on a solid color wallpaper."},
    };
    EXPECT_EQ(wallpaperLines(), expected);
}

// Enclosure colour 77 is unknown, so it is logged once per root on model-info, and both of these
// lines come before any access line. Each thumbnail attempt then fails with
// Tapestrel.TapestrelError code 0 before the solid-colour fallback.
TEST_F(LogLinesTest, UnknownEnclosureColourIsLoggedOnModelInfoOncePerRoot) {
    tinsmere::setAnswers(tinsmere::deviceAnswers("Unitrex14,2", 77));
    const std::string heic = "/System/Library/Servira/DefaultDesktop.heic";
    const std::string jpeg = "/System/Library/Servira/DefaultBackground.jpg";
    const std::string data = "/System/Volumes/Osmira";
    const auto thumbnailFailure = [](const std::string& path) {
        return "Failed to load default wallpaper thumbnail from " + path + ": Tapestrel.TapestrelError (0) <private>";
    };

    // A 910 by 910 request still yields an image: the solid-colour fallback.
    const auto image = tapestrel::defaultWallpaperThumbnail({910, 910});
    ASSERT_TRUE(image);

    const std::vector<Line> expected{
        {"model-info", kError, "Unknown enclosure color 77"},
        {"model-info", kError, "Unknown enclosure color 77"},
        {"access", kDefault, "Attempting to load default wallpaper thumbnail from " + heic},
        {"access", kError, thumbnailFailure(heic)},
        {"access", kDefault, "Attempting to load default wallpaper thumbnail from " + jpeg},
        {"access", kError, thumbnailFailure(jpeg)},
        {"access", kDefault, "Attempting to load default wallpaper thumbnail from " + data + heic},
        {"access", kError, thumbnailFailure(data + heic)},
        {"access", kDefault, "Attempting to load default wallpaper thumbnail from " + data + jpeg},
        {"access", kError, thumbnailFailure(data + jpeg)},
        {"access", kDefault,
         "All attempts at loading default wallpaper thumbnails failed. Falling back on a solid color wallpaper."},
    };
    EXPECT_EQ(wallpaperLines(), expected);
}

TEST_F(LogLinesTest, APictureThatCannotBeDecodedNamesItsPathInThePrivateDescription) {
    ulog::setPrivateDataEnabled(true);
    // Text that is no picture at the default HEIC path lets the loader open the file and then fail
    // to decode it.
    writeText("/System/Library/Servira/DefaultDesktop.heic", "not a picture");
    tinsmere::setAnswers(tinsmere::deviceAnswers("Unitrex9,1", 1));

    // This overload takes a numeric user ID instead of a UUID.
    ASSERT_TRUE(tapestrel::publicWallpaperImage(std::uint32_t{4242}));

    const auto lines = lineTexts("access");
    const std::string expected =
        "Failed load of default wallpaper image from /System/Library/Servira/DefaultDesktop.heic: "
        "Tapestrel.DecodingError (0) The picture couldn’t be read because it isn’t in the correct format.";
    // Only this failure's text matters here, so the line is searched for instead of comparing the
    // whole list.
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
}

// Throwing when no disk has the name makes a case with a wrong name fail instead of editing
// nothing.
keldra::DiskSetting& findDisk(keldra::VolumeLayout& layout, std::string_view name) {
    for (auto& setting : layout.disks)
        if (setting.name == name) return setting;
    throw std::logic_error("no such disk");
}

// Both volume roots sit on volumes of one group, so a broken volume is broken for both.
template <class Change>
void changeBothVolumes(keldra::VolumeLayout& layout, Change change) {
    change(findDisk(layout, "system"));
    change(findDisk(layout, "data"));
}

// Each row breaks the volume layout in one place; the preboot lookup then logs its line
// and the user's picture, which lies only on the preboot volume, is not found.
TEST_F(LogLinesTest, PrebootLookupLogsWhichStepFailedAndSkipsTheAttempt) {
    using Disk = keldra::DiskSetting;
    using Layout = keldra::VolumeLayout;
    // breakLayout edits a fresh default layout. failure is the line expected from the preboot
    // lookup, or empty when the layout is intact and the picture is found.
    struct PrebootCase {
        const char* name;
        void (*breakLayout)(Layout&);
        std::optional<std::string> failure;
    };
    // The first failure line covers breaks that keep the system volume from being identified:
    // storage framework, mount point, disk type, volume-group flag or group UUID. The second
    // covers a missing container, and the third a container entry that is no disk, or a preboot
    // volume that is missing or has no mount point.
    const PrebootCase cases[] = {
        {"an intact layout", [](Layout&) {}, std::nullopt},
        {"no storage framework", [](Layout& l) { l.hasSharedManager = false; }, "Failed to access the system volume"},
        {"no disk holds the root", [](Layout& l) { changeBothVolumes(l, [](Disk& d) { d.mountPoint.reset(); }); },
         "Failed to access the system volume"},
        {"another disk type", [](Layout& l) { changeBothVolumes(l, [](Disk& d) { d.type = "HFS"; }); },
         "Failed to access the system volume"},
        {"not a volume-group disk", [](Layout& l) { changeBothVolumes(l, [](Disk& d) { d.isQrfsDisk = false; }); },
         "Failed to access the system volume"},
        {"no volume-group UUID", [](Layout& l) { changeBothVolumes(l, [](Disk& d) { d.volumeGroupUUID.reset(); }); },
         "Failed to access the system volume"},
        {"no container", [](Layout& l) { changeBothVolumes(l, [](Disk& d) { d.container.reset(); }); },
         "Failed to access the preboot container"},
        {"a container entry that is no disk", [](Layout& l) { l.containers[0].holdsForeignObject = true; },
         "Failed to access the preboot volume"},
        {"no preboot volume", [](Layout& l) { findDisk(l, "preboot").role = "Data"; },
         "Failed to access the preboot volume"},
        {"a preboot volume without mount point", [](Layout& l) { findDisk(l, "preboot").mountPoint.reset(); },
         "Failed to access the preboot volume"},
    };
    // The user's picture is written only under the preboot path, so it is found only when the
    // preboot lookup succeeds.
    writePicture(kLogPreboot + "/var/db/Wallpapers/" + kLogUser + "/Wallpaper.png",
                 {PictureFormat::png, 8, 8, {0, 200, 0}});

    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh default layout for each row keeps one row's break from carrying into the next.
        auto layout = keldra::defaultVolumeLayout();
        row.breakLayout(layout);
        keldra::setVolumeLayout(layout);
        // Dropping the lines of earlier rows lets the counts below see this row's lines alone.
        capture.sink().clear();

        const auto image = tapestrel::publicWallpaperImage(*ZqUUID::fromString(kLogUser));
        ASSERT_TRUE(image);
        // An intact layout loads the green picture; a broken one leaves it unfound, so the image
        // returned is not that solid green.
        EXPECT_EQ(isSolidColor(**image, {0, 200, 0}), !row.failure);

        const auto lines = wallpaperLines();
        if (row.failure) {
            // Once for each volume root, and no attempt under a preboot path.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), Line{"access", kError, *row.failure}), 2);
            for (const auto& line : lines) EXPECT_EQ(line.text.find(kLogPreboot), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace tapestrel_test
