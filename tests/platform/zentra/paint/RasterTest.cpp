/*
 * Checks Raster's pixel size, its drawing in points, and writePng, which gives std::nullopt on
 * success and an error text otherwise. The size cases run the constructor over a table of points,
 * scales and expected pixels. The file tests each get a fresh temporary folder from the fixture.
 * After writing, they read the PNG back or inspect the folder. Counting the folder's entries shows
 * that no temporary or partial file stays behind, on success or on failure.
 */
#include "platform/zentra/paint/Raster.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace zentra::paint {
namespace {

// One size case: the width, height and scale given to Raster in points, and the pixel size it must
// report.
struct RasterSizeCase {
    const char* name;
    double width;
    double height;
    double scale;
    int pixelWidth;
    int pixelHeight;
};

// Sizes round up after scaling: 10.25 × 2 = 20.5 gives 21 pixels. Each side is clamped on its own,
// so a width of -5 gives 1 pixel while the height of 3 stays 3. A width of 1e9 stops at 16384.
constexpr RasterSizeCase kRasterSizes[] = {
    {"whole points at scale 1", 320, 200, 1, 320, 200},
    {"whole points at scale 2", 320, 200, 2, 640, 400},
    {"half a point rounds up to a whole pixel", 100.5, 10.25, 1, 101, 11},
    {"half a point is one pixel at scale 2", 100.5, 10.25, 2, 201, 21},
    {"an empty size still makes one pixel", 0, 0, 2, 1, 1},
    {"a negative size makes one pixel", -5, 3, 1, 1, 3},
    {"a zero scale falls back to 1", 7, 9, 0, 7, 9},
    {"a huge size is capped", 1e9, 4, 1, 16384, 4},
};

TEST(Raster, HasOnePixelPerPointTimesScale) {
    for (const auto& c : kRasterSizes) {
        SCOPED_TRACE(c.name);
        Raster raster(c.width, c.height, c.scale);
        EXPECT_EQ(raster.pixelWidth(), c.pixelWidth);
        EXPECT_EQ(raster.pixelHeight(), c.pixelHeight);
    }
}

// At scale 2 the raster is 40 pixels wide, and pixel() takes pixels rather than points. The
// rectangle starting at 10 points begins at pixel 20, so pixel 19 stays white and pixels 20
// through 39 are red.
TEST(Raster, DrawsInPointsWhateverTheScale) {
    Raster raster(20, 20, 2);
    raster.clear(palette::kWhite);
    cairo_rectangle(raster.context(), 10, 0, 10, 20);
    cairo_set_source_rgb(raster.context(), 1, 0, 0);
    cairo_fill(raster.context());
    EXPECT_EQ(raster.pixel(19, 5), palette::kWhite);
    EXPECT_EQ(raster.pixel(20, 5), (Color{1, 0, 0, 1}));
    EXPECT_EQ(raster.pixel(39, 39), (Color{1, 0, 0, 1}));
}

// _folder is declared before _directory because members are initialised in declaration order, and
// the reference must bind to a path the folder already holds.
class RasterFileTest : public ::testing::Test {
protected:
    TemporaryFolder _folder{"raster-test"};
    const std::filesystem::path& _directory = _folder.path();
};

TEST_F(RasterFileTest, WritesAPngThatReadsBackPixelForPixel) {
    Raster raster(30, 20, 2);
    raster.clear(palette::kWindowBackground);
    cairo_rectangle(raster.context(), 0, 0, 15, 20);
    cairo_set_source_rgb(raster.context(), 0, 0, 1);
    cairo_fill(raster.context());
    std::string path = (_directory / "picture.png").string();

    ASSERT_EQ(raster.writePng(path), std::nullopt);

    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    // 30 × 20 points at scale 2 read back as 60 × 40 pixels.
    EXPECT_EQ(cairo_image_surface_get_width(read), 60);
    EXPECT_EQ(cairo_image_surface_get_height(read), 40);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(read));
    // Cairo reads the file back as ARGB words: the filled left half is opaque blue, and the last
    // pixel of the row keeps the background.
    EXPECT_EQ(row[0], 0xff0000ffu);
    EXPECT_EQ(row[59], 0xffecececu);
    cairo_surface_destroy(read);
    // One entry, the picture itself: the temporary was renamed away or removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_directory), {}), 1);
}

TEST_F(RasterFileTest, ReportsAnUnwritablePathAndLeavesNothingBehind) {
    Raster raster(10, 10, 1);
    // The folder "missing" does not exist, so the write cannot open its file.
    std::string path = (_directory / "missing" / "picture.png").string();

    auto error = raster.writePng(path);

    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(path), std::string::npos) << *error;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_directory), {}), 0);
}

TEST_F(RasterFileTest, AFailedWriteKeepsTheEarlierPicture) {
    std::string path = (_directory / "picture.png").string();
    Raster first(10, 10, 1);
    ASSERT_EQ(first.writePng(path), std::nullopt);
    auto sizeBefore = std::filesystem::file_size(path);

    // A file size limit below any PNG makes the next write fail part-way, as a full disk would.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit is lowered, and previous keeps the old limits, which are put back before
    // any check so later writes run unlimited.
    rlimit tiny = previous;
    tiny.rlim_cur = 40;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    // The first picture was written before the limit. This larger one cannot fit in 40 bytes.
    Raster second(40, 40, 1);
    auto error = second.writePng(path);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(error.has_value());
    // An unchanged size and a single entry show that the earlier file was left whole and that no
    // partial file is left.
    EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_directory), {}), 1);
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Targets that are not plain files are refused and left as they were; a link planted where
// a temporary file could be looked for does not redirect the write.
TEST_F(RasterFileTest, RefusesATargetThatIsNotARegularFileAndWritesThroughNoPlantedLink) {
    const auto victim = _directory / "victim.txt";
    std::ofstream(victim) << "keep me";
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        bool refused;
    };
    // The first three cases occupy the target itself and must be refused. The last leaves the
    // target free and plants a link at target plus ".partial", so the write must succeed and make
    // a regular file.
    const Case cases[] = {
        {"a symbolic link", [&](const auto& at) { std::filesystem::create_symlink(victim, at); }, true},
        {"a folder", [](const auto& at) { std::filesystem::create_directory(at); }, true},
        {"a FIFO", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, true},
        {"a link at the old fixed temporary name",
         [&](const auto& at) { std::filesystem::create_symlink(victim, at.string() + ".partial"); }, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = _directory / ("target" + std::to_string(round++) + ".png");
        c.plant(target);
        // symlink_status does not follow links, so a planted link is compared as a link and not as
        // the victim it points to.
        const auto typeBefore = std::filesystem::symlink_status(target).type();
        auto error = Raster(10, 10, 1).writePng(target.string());
        EXPECT_EQ(error.has_value(), c.refused);
        if (c.refused) {
            EXPECT_NE(error->find("not a regular file"), std::string::npos) << *error;
            EXPECT_EQ(std::filesystem::symlink_status(target).type(), typeBefore);
        } else {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
        }
        EXPECT_EQ(contentsOf(victim), "keep me");
    }
}

// A name of the longest a folder holds: the temporary written first must not be longer.
TEST_F(RasterFileTest, APictureUnderTheLongestNameIsWritten) {
    // 251 characters plus ".png" make a name of 255.
    const auto path = _directory / (std::string(251, 's') + ".png");
    EXPECT_EQ(Raster(10, 10, 1).writePng(path.string()), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_directory), {}), 1);
}

TEST_F(RasterFileTest, AReplacedPictureKeepsItsPermissions) {
    const auto path = _directory / "picture.png";
    ASSERT_EQ(Raster(10, 10, 1).writePng(path.string()), std::nullopt);
    // The replacing write must keep mode 0640 instead of the mode a new file would get.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_EQ(Raster(20, 20, 1).writePng(path.string()), std::nullopt);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

}  // namespace
}  // namespace zentra::paint
