#pragma once

#include "platform/lattica/Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Real picture files for tests, written through libvips on the test's thread: a solid
// colour, or a picture with a distinct left and right half so that orientation shows.
namespace tapestrel_test {

enum class PictureFormat { heic, jpeg, png };

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct PictureSpec {
    PictureFormat format = PictureFormat::png;
    int width = 24;
    int height = 16;
    Rgb left{0, 0, 0};
    std::optional<Rgb> right;  // a second colour for the right half
    int orientation = 1;       // EXIF orientation (JPEG only)
    bool withAlpha = false;
};

// The encoded bytes of the picture; fails the test (and returns nothing) when libvips cannot.
std::vector<std::uint8_t> encodePicture(const PictureSpec& spec);
void writePicture(const std::filesystem::path& hostPath, const PictureSpec& spec);

// Whether the image's pixel at (x, y) is `colour` within `tolerance` per channel (lossy
// formats move colours a little).
bool hasColor(const JvImage& image, std::size_t x, std::size_t y, Rgb colour, int tolerance = 8);
// The same test at the four corners and the centre.
bool isSolidColor(const JvImage& image, Rgb colour, int tolerance = 8);

}  // namespace tapestrel_test
