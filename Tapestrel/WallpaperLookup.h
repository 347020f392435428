#pragma once

#include "Tapestrel/Lattica+Additions.h"

#include "platform/files/ZqURL.h"
#include "platform/uuid/ZqUUID.h"

#include <optional>
#include <vector>

// The search for desktop pictures behind the package's public operations: the places a
// user's picture may lie, the default candidates, and the solid-colour fallback. Every
// function reads the machine afresh, caches nothing and runs on the caller's thread.
namespace tapestrel {

// "/" then "/System/Volumes/Osmira", made once.
const std::vector<ZqURL>& volumeRoots();

// <root>/var/db/Wallpapers/<UUID, upper case>
ZqURL userWallpaperFolder(const ZqUUID& userUUID, const ZqURL& volumeRoot);

// "Wallpaper.png" in the user's folder under `volumeRoot`, one level of link resolved.
Result<JvImageRef> loadWallpaperImage(const ZqUUID& userUUID, const ZqURL& volumeRoot);

// For each volume root, in order: the model's picture (when there is one), then
// "DefaultDesktop.heic" and "DefaultBackground.jpg", each resolved under its root.
std::vector<ZqURL> defaultWallpaperCandidates();

// The first default candidate that reads, else a 1 x 1 image of the fallback colour.
Result<JvImageRef> defaultWallpaperImage();

}  // namespace tapestrel
