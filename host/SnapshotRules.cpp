/*
 * Checks a snapshot request before anything is drawn. The last path part must end in .png, in any
 * case. Both pixel sides, rounded up, must stay within kLargestPictureSide. Each check answers a
 * message or none.
 */
#include "host/SnapshotRules.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace host {

std::optional<std::string> snapshotNameProblem(std::string_view path) {
    constexpr std::string_view kExtension = ".png";
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The name must be longer than the extension, so "dir/.png" fails.
    bool endsInPng = name.size() > kExtension.size();
    for (std::size_t i = 0; endsInPng && i < kExtension.size(); ++i) {
        const char c = name[name.size() - kExtension.size() + i];
        endsInPng = std::tolower(static_cast<unsigned char>(c)) == kExtension[i];
    }
    if (endsInPng) return std::nullopt;
    return "a snapshot is written as a PNG file, so its name must end in .png: \"" + std::string(path) + "\"";
}

std::optional<std::string> snapshotSizeProblem(zentra::Size points, double scale) {
    // Rounded up, so a fractional pixel counts whole: 720 × 900 points at scale 2 gives 1440 ×
    // 1800, within the limit.
    const double wide = std::ceil(points.width * scale);
    const double high = std::ceil(points.height * scale);
    if (wide <= kLargestPictureSide && high <= kLargestPictureSide) return std::nullopt;
    char text[320];
    std::snprintf(text, sizeof text,
                  "the picture would be %.0f × %.0f pixels (%g × %g points at scale %g), over the limit of %.0f "
                  "pixels a side; nothing was written (a smaller --size or --scale 1 fits)",
                  wide, high, points.width, points.height, scale, kLargestPictureSide);
    return std::string(text);
}

}  // namespace host
