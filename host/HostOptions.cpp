#include "host/HostOptions.h"

#include <charconv>
#include <cmath>

namespace host {
namespace {

constexpr double kLargestSide = 16384;

std::optional<double> positiveNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value) || value < 1 || value > kLargestSide) return std::nullopt;
    return value;
}

std::optional<zentra::Size> parseSize(const std::string& text) {
    auto cross = text.find('x');
    if (cross == std::string::npos) return std::nullopt;
    auto width = positiveNumber(std::string_view(text).substr(0, cross));
    auto height = positiveNumber(std::string_view(text).substr(cross + 1));
    if (!width || !height) return std::nullopt;
    return zentra::Size{*width, *height};
}

}  // namespace

ParsedOptions parseHostOptions(const std::vector<std::string>& arguments) {
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string* { return i + 1 < arguments.size() ? &arguments[++i] : nullptr; };
        if (argument == "--help" || argument == "-h") {
            options.showsHelp = true;
        } else if (argument == "--gallery") {
            options.showsGallery = true;
        } else if (argument == "--snapshot") {
            const std::string* path = value();
            if (!path || path->empty()) return {std::nullopt, "--snapshot needs a file name, e.g. --snapshot gallery.png"};
            options.snapshotPath = *path;
        } else if (argument == "--size") {
            const std::string* text = value();
            auto size = text ? parseSize(*text) : std::nullopt;
            if (!size) {
                return {std::nullopt, "--size needs WIDTHxHEIGHT in points, each from 1 to 16384, e.g. --size 720x900"};
            }
            options.size = *size;
        } else if (argument == "--scale") {
            const std::string* text = value();
            if (!text || (*text != "1" && *text != "2")) return {std::nullopt, "--scale needs 1 or 2"};
            options.scale = *text == "1" ? 1.0 : 2.0;
        } else {
            return {std::nullopt, "unknown argument \"" + argument + "\""};
        }
    }
    return {options, ""};
}

std::string hostUsage() {
    return "usage: displays-pane [--gallery] [--snapshot FILE.png] [--size WxH] [--scale 1|2] [--help]\n"
           "  --gallery          show a view of every control\n"
           "  --snapshot FILE    write a PNG of the view and exit (no display server needed)\n"
           "  --size WxH         window or picture size in points (default 720x900; a picture\n"
           "                     grows taller to show all of the view)\n"
           "  --scale 1|2        pixels per point (default: the display's; 1 for pictures)\n"
           "  --help             print this text\n"
           "With a display server and no --snapshot the view opens in a window. Without one, the\n"
           "view tree is printed and a snapshot is written, and its file named.\n";
}

}  // namespace host
