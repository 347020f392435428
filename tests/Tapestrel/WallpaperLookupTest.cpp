/*
 * Checks the order in which the wallpaper lookup tries its candidate files and what it returns
 * when none can be read. places() gives each candidate a path, a format and a distinct colour, so
 * the colour of the returned image shows which place was read. The table tests reset the fixture
 * for each row, lay the row's files and device answers through lay(), and compare the result with
 * the expected place or with the solid-colour fallback. Other tests cover unknown uids, model data
 * taken from user defaults on internal builds, malformed device answers, concurrent callers and
 * the shipped default file tree.
 */
#include "tests/Tapestrel/MachineFixture.h"

#include "Tapestrel/Tapestrel.h"
#include "Tapestrel/WallpaperLookup.h"

#include "platform/DirectoryMembership.h"
#include "platform/Keldra.h"
#include "platform/Machine.h"
#include "platform/SystemIdentity.h"
#include "platform/Tinsmere.h"
#include "platform/preferences/ZqUserDefaults.h"

#include <map>
#include <thread>

namespace tapestrel_test {
namespace {

using tapestrel::defaultWallpaperThumbnail;
using tapestrel::publicWallpaperImage;

// The user and preboot paths below are built from these; places() reads them on its first call,
// after both are set.
const std::string kUser = "6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";
const std::string kPreboot = std::string(keldra::kDefaultPrebootMountPoint) + "/" + keldra::kDefaultVolumeGroupUUID;

// Every place a picture may be read from, in the order the lookup tries them.
enum class Place {
    // The user's picture is tried on the system, preboot and data volumes in turn. Then come the
    // model picture and the two generic defaults on the system volume, followed by the same three
    // on the data volume.
    userOnSystem,
    userOnPreboot,
    userOnData,
    modelOnSystem,
    desktopOnSystem,
    backgroundOnSystem,
    modelOnData,
    desktopOnData,
    backgroundOnData,
};

struct PlaceInfo {
    std::string path;
    PictureFormat format;
    Rgb colour;
};

// Built once, on the first call; each place's colour differs from every other place's and from
// kFallback.
const std::map<Place, PlaceInfo>& places() {
    static const std::map<Place, PlaceInfo> table{
        {Place::userOnSystem, {"/var/db/Wallpapers/" + kUser + "/Wallpaper.png", PictureFormat::png, {250, 0, 0}}},
        {Place::userOnPreboot,
         {kPreboot + "/var/db/Wallpapers/" + kUser + "/Wallpaper.png", PictureFormat::png, {0, 250, 0}}},
        {Place::userOnData,
         {"/System/Volumes/Osmira/var/db/Wallpapers/" + kUser + "/Wallpaper.png", PictureFormat::png, {0, 0, 250}}},
        {Place::modelOnSystem,
         {"/System/Library/Desktop Pictures/Korvo Green.heic", PictureFormat::heic, {250, 250, 0}}},
        {Place::desktopOnSystem, {"/System/Library/Servira/DefaultDesktop.heic", PictureFormat::heic, {250, 0, 250}}},
        {Place::backgroundOnSystem,
         {"/System/Library/Servira/DefaultBackground.jpg", PictureFormat::jpeg, {0, 250, 250}}},
        {Place::modelOnData,
         {"/System/Volumes/Osmira/System/Library/Desktop Pictures/Korvo Green.heic",
          PictureFormat::heic,
          {120, 60, 0}}},
        {Place::desktopOnData,
         {"/System/Volumes/Osmira/System/Library/Servira/DefaultDesktop.heic", PictureFormat::heic, {0, 120, 60}}},
        {Place::backgroundOnData,
         {"/System/Volumes/Osmira/System/Library/Servira/DefaultBackground.jpg", PictureFormat::jpeg, {60, 0, 120}}},
    };
    return table;
}

// The colour the lookup falls back to when nothing can be read. It is compared with zero tolerance
// because it is drawn, not decoded.
constexpr Rgb kFallback{65, 105, 170};

enum class Content { picture, damaged };

struct LookupCase {
    const char* name;
    std::vector<std::pair<Place, Content>> files;
    std::optional<Place> expected;  // none: the solid-colour fallback
    std::string productType = "Unitrex14,2";
    // With the default product Unitrex14,2, colour 2 selects the picture at modelOnSystem, "Korvo
    // Green".
    std::int64_t enclosureColor = 2;  // "Green"
};

class WallpaperLookupTest : public MachineFixture {
protected:
    void lay(const LookupCase& row) {
        for (const auto& [place, content] : row.files) {
            const auto& info = places().at(place);
            // A damaged place holds plain text, which cannot be opened as a picture, so the lookup
            // has to move on to the next place.
            if (content == Content::picture)
                writePicture(info.path, {info.format, 24, 16, info.colour});
            else
                writeText(info.path, "no picture in here");
        }
        // Device answers are set after the files. Rows that keep the default fields ask for the
        // green model picture.
        tinsmere::setAnswers(tinsmere::deviceAnswers(row.productType, row.enclosureColor));
    }
};

// Each row lists only the places it fills, and every other place stays empty. A row's product type
// or colour, when given, replaces the defaults.
const std::vector<LookupCase>& userCases() {
    static const std::vector<LookupCase> cases{
        {"user picture on the system volume comes first",
         {{Place::userOnSystem, Content::picture},
          {Place::userOnPreboot, Content::picture},
          {Place::desktopOnSystem, Content::picture}},
         Place::userOnSystem},
        {"user picture on the preboot volume when the system volume has none",
         {{Place::userOnPreboot, Content::picture}, {Place::userOnData, Content::picture}},
         Place::userOnPreboot},
        {"an unreadable user picture is passed over for the next place",
         {{Place::userOnSystem, Content::damaged},
          {Place::userOnPreboot, Content::damaged},
          {Place::userOnData, Content::picture}},
         Place::userOnData},
        {"no user picture: the model picture in its enclosure colour",
         {{Place::modelOnSystem, Content::picture}, {Place::desktopOnSystem, Content::picture}},
         Place::modelOnSystem},
        {"another model: the generic HEIC default",
         {{Place::modelOnSystem, Content::picture}, {Place::desktopOnSystem, Content::picture}},
         Place::desktopOnSystem,
         "Unitrex9,1"},
        {"a colour the table lacks: the generic HEIC default",
         {{Place::modelOnSystem, Content::picture}, {Place::desktopOnSystem, Content::picture}},
         Place::desktopOnSystem,
         "Unitrex14,2",
         99},
        {"an unreadable HEIC default: the generic JPEG default",
         {{Place::userOnSystem, Content::damaged},
          {Place::desktopOnSystem, Content::damaged},
          {Place::backgroundOnSystem, Content::picture}},
         Place::backgroundOnSystem},
        {"nothing under the system root: the model picture on the data volume",
         {{Place::modelOnData, Content::picture}, {Place::desktopOnData, Content::picture}},
         Place::modelOnData},
        {"the data volume's generic defaults come last",
         {{Place::modelOnData, Content::damaged},
          {Place::desktopOnData, Content::damaged},
          {Place::backgroundOnData, Content::picture}},
         Place::backgroundOnData},
        {"nothing readable anywhere: the solid colour",
         {{Place::userOnSystem, Content::damaged},
          {Place::modelOnSystem, Content::damaged},
          {Place::backgroundOnData, Content::damaged}},
         std::nullopt},
    };
    return cases;
}

TEST_F(WallpaperLookupTest, UserPictureFollowsTheCandidateOrderAndFallsBack) {
    for (const auto& row : userCases()) {
        SCOPED_TRACE(row.name);
        // Tearing down and setting up again gives every row a fresh temporary tree and default
        // controls. The first pass discards the fixture's own SetUp, and gtest's TearDown still
        // runs once at the end.
        TearDown();
        SetUp();
        lay(row);

        const auto image = publicWallpaperImage(*ZqUUID::fromString(kUser));
        ASSERT_TRUE(image);
        if (row.expected) {
            const auto& info = places().at(*row.expected);
            // The laid pictures are 24 wide, so the width and the colour together identify the
            // place that was read.
            EXPECT_EQ((*image)->width(), 24u);
            EXPECT_TRUE(isSolidColor(**image, info.colour)) << info.path;
        } else {
            // The user lookup's fallback is a single pixel, whereas the thumbnail's fallback takes
            // the requested size.
            EXPECT_EQ((*image)->width(), 1u);
            EXPECT_EQ((*image)->height(), 1u);
            EXPECT_TRUE(isSolidColor(**image, kFallback, 0));
        }
    }
}

TEST_F(WallpaperLookupTest, ThumbnailUsesTheDefaultsOnlyAndKeepsTheRequestedSizeForTheFallback) {
    struct ThumbnailCase {
        const char* name;
        std::vector<std::pair<Place, Content>> files;
        std::optional<Place> expected;
    };
    // Only the default candidates count here: the user's picture is skipped even when it is
    // present.
    const ThumbnailCase cases[] = {
        {"the user's picture is never the default",
         {{Place::userOnSystem, Content::picture}, {Place::backgroundOnSystem, Content::picture}},
         Place::backgroundOnSystem},
        {"the model picture first",
         {{Place::modelOnSystem, Content::picture}, {Place::desktopOnSystem, Content::picture}},
         Place::modelOnSystem},
        {"a damaged model picture: the generic HEIC",
         {{Place::modelOnSystem, Content::damaged}, {Place::desktopOnSystem, Content::picture}},
         Place::desktopOnSystem},
        {"nothing readable: the solid colour at the requested size",
         {{Place::desktopOnSystem, Content::damaged}},
         std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // Builds a LookupCase with the default product and colour, so the green model picture
        // applies.
        lay({row.name, row.files, row.expected});

        const auto image = defaultWallpaperThumbnail({910, 910});
        ASSERT_TRUE(image);
        if (row.expected) {
            // The 24 x 16 picture is not enlarged.
            EXPECT_EQ((*image)->width(), 24u);
            EXPECT_TRUE(isSolidColor(**image, places().at(*row.expected).colour));
        } else {
            // With nothing readable the solid colour comes back at exactly the requested 910 x
            // 910.
            EXPECT_EQ((*image)->width(), 910u);
            EXPECT_EQ((*image)->height(), 910u);
            EXPECT_TRUE(isSolidColor(**image, kFallback, 0));
        }
    }
}

TEST_F(WallpaperLookupTest, UnknownUserIdGoesStraightToTheDefaultPicture) {
    writePicture(places().at(Place::userOnSystem).path, {PictureFormat::png, 24, 16, {250, 0, 0}});
    writePicture(places().at(Place::desktopOnSystem).path, {PictureFormat::heic, 24, 16, {250, 0, 250}});
    // A model without a model picture, so the desktop HEIC is the default that gets read.
    tinsmere::setAnswers(tinsmere::deviceAnswers("Unitrex9,1", 1));

    // uid 501 resolves to kUser among the default users, which is why the red user picture comes
    // back.
    const auto known = publicWallpaperImage(std::uint32_t{501});
    ASSERT_TRUE(known);
    EXPECT_TRUE(isSolidColor(**known, {250, 0, 0}));

    // Cleared so that the lines checked below come only from the unknown uid.
    capture.sink().clear();
    const auto unknown = publicWallpaperImage(std::uint32_t{4242});
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(isSolidColor(**unknown, {250, 0, 250}));
    const auto lines = lineTexts("access");
    ASSERT_FALSE(lines.empty());
    // The failed user lookup is the first access line, and no attempt at a user picture follows
    // it; the lookup goes straight to the default.
    EXPECT_EQ(lines.front(), "Failed to find user with uid 4242: ZqPOSIXErrorDomain (2) <private>");
    for (const auto& line : lines)
        EXPECT_EQ(line.find("Attempting to load wallpaper image for user"), std::string::npos);
}

TEST_F(WallpaperLookupTest, InternalBuildsTakeTheModelFromUserDefaultsOnlyWhenBothKeysHaveTheirKinds) {
    writePicture("/System/Library/Desktop Pictures/Korvo Orange.heic", {PictureFormat::heic, 24, 16, {250, 120, 0}});
    writePicture(places().at(Place::modelOnSystem).path, {PictureFormat::heic, 24, 16, {250, 250, 0}});
    // The device itself answers with the green model.
    tinsmere::setAnswers(tinsmere::deviceAnswers("Unitrex14,2", 2));  // Green
    auto& defaults = ZqUserDefaults::standardUserDefaults();

    struct DefaultsCase {
        const char* name;
        bool internalBuild;
        std::optional<plist::Value> productType;
        std::optional<plist::Value> color;
        Rgb expected;
    };
    // On an internal build, a string product type and an integer colour in user defaults replace
    // the device's answers, and colour 3 selects the orange picture. A colour stored as text or as
    // a real number, a missing product type, or a build that is not internal each leave the
    // device's green picture.
    const DefaultsCase cases[] = {
        {"internal build with both keys: the defaults win",
         true,
         plist::Value("Unitrex14,2"),
         plist::Value(3),
         {250, 120, 0}},
        {"a colour stored as text is ignored", true, plist::Value("Unitrex14,2"), plist::Value("3"), {250, 250, 0}},
        {"a colour stored as a real number is ignored",
         true,
         plist::Value("Unitrex14,2"),
         plist::Value(3.0),
         {250, 250, 0}},
        {"no product type: the device answers", true, std::nullopt, plist::Value(3), {250, 250, 0}},
        {"not an internal build: the defaults are not read",
         false,
         plist::Value("Unitrex14,2"),
         plist::Value(3),
         {250, 250, 0}},
    };
    // All rows share one fixture, so each row sets the build kind and both keys afresh and no row
    // sees a value from the row before.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        identity::setSystemSettings({"Unitrex14,2", row.internalBuild});
        defaults.setObject(row.productType, "ProductType");
        defaults.setObject(row.color, "DeviceEnclosureColor");
        const auto image = defaultWallpaperThumbnail({64, 64});
        ASSERT_TRUE(image);
        EXPECT_TRUE(isSolidColor(**image, row.expected));
    }
}

TEST_F(WallpaperLookupTest, DeviceAnswersThatAreIncompleteOrOfTheWrongKindGiveNoModelPicture) {
    writePicture(places().at(Place::modelOnSystem).path, {PictureFormat::heic, 24, 16, {250, 250, 0}});
    writePicture(places().at(Place::desktopOnSystem).path, {PictureFormat::heic, 24, 16, {250, 0, 250}});
    struct AnswerCase {
        const char* name;
        std::optional<plist::Value> answers;
        bool modelPicture;
    };
    // The colour must be decimal text, and a sign is accepted as in parseEnclosureColorCode. A
    // numeric colour, a hex text, a numeric product type, a missing or non-dictionary answer, or a
    // product type in different case each give no model path.
    const AnswerCase cases[] = {
        {"a proper answer", tinsmere::deviceAnswers("Unitrex14,2", 2), true},
        {"a signed colour text", plist::Dictionary{{"ProductType", "Unitrex14,2"}, {"DeviceEnclosureColor", "+2"}},
         true},
        {"no answer at all", std::nullopt, false},
        {"an answer that is no dictionary", plist::Value("Unitrex14,2"), false},
        {"a colour given as a number", plist::Dictionary{{"ProductType", "Unitrex14,2"}, {"DeviceEnclosureColor", 2}},
         false},
        {"a colour text that is not decimal",
         plist::Dictionary{{"ProductType", "Unitrex14,2"}, {"DeviceEnclosureColor", "0x2"}}, false},
        {"a product type given as a number", plist::Dictionary{{"ProductType", 14}, {"DeviceEnclosureColor", "2"}},
         false},
        {"the product type's case differs", tinsmere::deviceAnswers("unitrex14,2", 2), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        tinsmere::setAnswers(row.answers);
        // The model path and the picture actually chosen are checked together, so the two must
        // agree.
        EXPECT_EQ(tapestrel::ModelInfo::desktopPictureSystemPath().has_value(), row.modelPicture);
        const auto image = defaultWallpaperThumbnail({64, 64});
        ASSERT_TRUE(image);
        EXPECT_TRUE(isSolidColor(**image, row.modelPicture ? Rgb{250, 250, 0} : Rgb{250, 0, 250}));
    }
}

TEST_F(WallpaperLookupTest, CallersOnSeveralThreadsAtOnceEachGetTheirPicture) {
    writePicture(places().at(Place::desktopOnSystem).path, {PictureFormat::heic, 48, 32, {250, 0, 250}});
    tinsmere::setAnswers(tinsmere::deviceAnswers("Unitrex9,1", 1));
    constexpr int kCallers = 4;
    // Each slot starts as an empty image ref, so the check that it holds an image shows the thread
    // really wrote to it.
    std::vector<tapestrel::Result<JvImageRef>> results(kCallers, tapestrel::Result<JvImageRef>(JvImageRef()));
    {
        // The jthreads join when this block ends, so every result is complete before it is read.
        // Each caller writes only its own slot.
        std::vector<std::jthread> callers;
        for (int i = 0; i < kCallers; ++i)
            callers.emplace_back([&results, i] { results[std::size_t(i)] = defaultWallpaperThumbnail({910, 910}); });
    }
    for (const auto& result : results) {
        ASSERT_TRUE(result);
        ASSERT_TRUE(*result);
        // The 48 x 32 picture is not enlarged to the requested 910.
        EXPECT_EQ((*result)->width(), 48u);
        EXPECT_TRUE(isSolidColor(**result, {250, 0, 250}));
    }
}

TEST_F(WallpaperLookupTest, TheDefaultScenarioShipsReadablePicturesForItsDeviceAndUser) {
    // Uses the shipped file tree instead of the fixture's empty folder.
    machine::setFileRoot(machine::defaultFileRoot());
    for (const char* path :
         {"/System/Library/Desktop Pictures/Korvo Blue.heic", "/System/Library/Servira/DefaultDesktop.heic",
          "/System/Library/Servira/DefaultBackground.jpg"}) {
        SCOPED_TRACE(path);
        const auto image = tapestrel::loadImage(ZqURL::fileURLWithPath(path));
        ASSERT_TRUE(image);
        // Each shipped picture is 640 x 400.
        EXPECT_EQ((*image)->width(), 640u);
        EXPECT_EQ((*image)->height(), 400u);
    }

    capture.sink().clear();
    // The default device's answers pick the Blue model picture, which loads on the first try, so
    // exactly one access line is logged.
    const auto thumbnail = defaultWallpaperThumbnail({910, 910});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ((*thumbnail)->width(), 640u);
    EXPECT_EQ(lineTexts("access").front(),
              "Attempting to load default wallpaper thumbnail from /System/Library/Desktop Pictures/Korvo Blue.heic");
    EXPECT_EQ(lineTexts("access").size(), 1u);

    // The user picture for uid 501 in the shipped tree is also 640 wide.
    const auto user = publicWallpaperImage(std::uint32_t{501});
    ASSERT_TRUE(user);
    EXPECT_EQ((*user)->width(), 640u);
}

}  // namespace
}  // namespace tapestrel_test
