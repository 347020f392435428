/*
 * Finds the picture to show for a user, or as the default, by trying files in a fixed order and
 * falling back to a solid colour. For a user it tries each volume root, then that root's preboot
 * data path, passing each file through one level of symlink resolution. Once those fail, the
 * default pass walks the model picture and the generic defaults under every root. The image and
 * thumbnail passes share firstReadableDefault and differ only in their reader and log texts. Read
 * failures are logged on "access" and swallowed.
 */
#include "Tapestrel/WallpaperLookup.h"

#include "Tapestrel/LogChannels.h"
#include "Tapestrel/LogError.h"
#include "Tapestrel/ModelInfo.h"
#include "Tapestrel/PrebootVolume.h"
#include "Tapestrel/SymlinkResolution.h"
#include "Tapestrel/Tapestrel.h"
#include "Tapestrel/User.h"

#include <functional>

namespace tapestrel {

namespace {

// Tried in this order after the model picture, under every volume root.
constexpr const char* kGenericDefaultPaths[] = {
    "/System/Library/Servira/DefaultDesktop.heic",
    "/System/Library/Servira/DefaultBackground.jpg",
};

// Fills the whole bitmap with the fallback colour, alpha included, whatever was there.
DrawStep fillWithFallbackColor(JvFloat width, JvFloat height) {
    return [width, height](JvContext& context) -> std::optional<Error> {
        JvContextSetBlendMode(context, JvBlendMode::copy);
        JvContextSetFillColorWithColor(context, fallbackWallpaperColor());
        // The rect uses the requested floating size rather than the truncated pixel count, so it
        // covers every whole pixel of the bitmap.
        JvContextFillRect(context, JvRectMake(0, 0, width, height));
        return std::nullopt;
    };
}

Result<JvImageRef> solidColorFallback(JvFloat width, JvFloat height) {
    // sRGB with alpha, so the fallback uses the premultiplied-first layout.
    return makeSolidColorImage(width, height, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), HasAlpha::yes,
                               fillWithFallbackColor(width, height));
}

// The texts of one pass over the default candidates.
struct DefaultPass {
    const char* attemptFormat;
    const char* failurePrefix;
    const char* exhausted;
};

constexpr DefaultPass kImagePass{
    "Attempting to load default wallpaper image from %{public}s",
    "Failed load of default wallpaper image from ",
    "All attempts at loading default wallpapers failed. Falling back on a solid color wallpaper.",
};
constexpr DefaultPass kThumbnailPass{
    "Attempting to load default wallpaper thumbnail from %{public}s",
    "Failed to load default wallpaper thumbnail from ",
    "All attempts at loading default wallpaper thumbnails failed. Falling back on a solid color wallpaper.",
};

// The first candidate `read` accepts, or none once every one has failed and been logged.
std::optional<JvImageRef> firstReadableDefault(const DefaultPass& pass,
                                               const std::function<Result<JvImageRef>(const ZqURL&)>& read) {
    // Candidates are rebuilt on each pass, so the model lookup and the symlink checks run afresh
    // on every call.
    for (const auto& candidate : defaultWallpaperCandidates()) {
        const std::string path = candidate.path();
        accessLog().notice(pass.attemptFormat, path);
        auto image = read(candidate);
        // The first success ends the pass, and later candidates are never read.
        if (image) return std::move(image.value());
        // The message closure runs only inside logError, after the read has failed.
        logError(accessLog(), image.error(), [&] { return std::string(pass.failurePrefix) + path; });
    }
    accessLog().notice(pass.exhausted);
    return std::nullopt;
}

}  // namespace

const std::vector<ZqURL>& volumeRoots() {
    // The system root comes first, then the data volume; this order decides which copy wins.
    static const std::vector<ZqURL> roots{ZqURL::fileURLWithPath("/"),
                                          ZqURL::fileURLWithPath("/System/Volumes/Osmira")};
    return roots;
}

ZqURL userWallpaperFolder(const ZqUUID& userUUID, const ZqURL& volumeRoot) {
    return volumeRoot.appendingPathComponent("var")
        .appendingPathComponent("db")
        .appendingPathComponent("Wallpapers")
        .appendingPathComponent(userUUID.uuidString());
}

Result<JvImageRef> loadWallpaperImage(const ZqUUID& userUUID, const ZqURL& volumeRoot) {
    const auto file = userWallpaperFolder(userUUID, volumeRoot).appendingPathComponent("Wallpaper.png");
    accessLog().notice("Attempting to load wallpaper image for user with UUID %{public}s from %{public}s",
                       userUUID.uuidString(), file.path());
    // Resolution uses the same root the file is read under, so a link found under a preboot path
    // is kept inside that path.
    return loadImage(resolvingSymlink(file, volumeRoot));
}

std::vector<ZqURL> defaultWallpaperCandidates() {
    std::vector<ZqURL> candidates;
    for (const auto& root : volumeRoots()) {
        std::vector<std::string> paths;
        // The model picture, when there is one, comes before the generic ones under each root;
        // with a model picture, the two roots give six candidates.
        if (auto modelPath = ModelInfo::desktopPictureSystemPath()) paths.push_back(std::move(*modelPath));
        paths.insert(paths.end(), std::begin(kGenericDefaultPaths), std::end(kGenericDefaultPaths));
        for (const auto& path : paths) candidates.push_back(resolvingSymlink(root.appendingPathComponent(path), root));
    }
    return candidates;
}

Result<JvImageRef> defaultWallpaperImage() {
    if (auto image = firstReadableDefault(kImagePass, [](const ZqURL& url) { return loadImage(url); }))
        return std::move(*image);
    // The default image's fallback is 1 x 1 pixel, since no size is asked for.
    return solidColorFallback(1, 1);
}

Result<JvImageRef> publicWallpaperImage(const ZqUUID& userUUID) {
    const std::string uuidText = userUUID.uuidString();
    for (const auto& root : volumeRoots()) {
        auto image = loadWallpaperImage(userUUID, root);
        // A hit on the system volume returns at once, skipping that root's preboot path and all
        // later roots.
        if (image) return image;
        logError(accessLog(), image.error(), [&] {
            return "Failed to load wallpaper image for user with UUID " + uuidText + " from the system volume " +
                   root.path();
        });

        const auto preboot = prebootDataVolume(root);
        // No preboot path just moves on to the next root; prebootDataVolume has already logged
        // why.
        if (!preboot) continue;
        image = loadWallpaperImage(userUUID, *preboot);
        if (image) return image;
        logError(accessLog(), image.error(), [&] {
            return "Failed to load wallpaper image for user with UUID " + uuidText +
                   " from the preboot volume data path at " + preboot->path();
        });
    }
    return defaultWallpaperImage();
}

Result<JvImageRef> publicWallpaperImage(std::uint32_t userID) {
    const auto user = User::fromUID(userID);
    if (user) return publicWallpaperImage(user->uuid);
    // An unknown uid skips every user file and goes straight to the defaults.
    logError(accessLog(), user.error(), [&] { return "Failed to find user with uid " + std::to_string(userID); });
    return defaultWallpaperImage();
}

Result<JvImageRef> defaultWallpaperThumbnail(JvSize size) {
    const auto read = [size](const ZqURL& url) { return loadThumbnail(url, size); };
    if (auto thumbnail = firstReadableDefault(kThumbnailPass, read)) return std::move(*thumbnail);
    // The fallback takes the requested size itself. A size that is not finite or is below one
    // pixel is refused by solidColorLayout, and that error is returned.
    return solidColorFallback(size.width, size.height);
}

}  // namespace tapestrel
