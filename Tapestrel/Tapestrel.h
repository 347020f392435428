#pragma once

#include "Tapestrel/Lattica+Additions.h"
#include "Tapestrel/ModelInfo.h"
#include "Tapestrel/TapestrelError.h"

#include "platform/lattica/Geometry.h"
#include "platform/lattica/Image.h"
#include "platform/uuid/ZqUUID.h"

#include <cstdint>

// Tapestrel, the pane's desktop-picture package: a user's desktop picture and the
// computer's default picture as ready bitmaps, falling back to a solid colour when no
// picture can be read. Every operation is synchronous and runs on the caller's thread,
// from any thread; read failures are logged on "com.tavrel.wallpaper" and never reach the
// caller. An operation fails only when even the solid-colour image cannot be made.
namespace tapestrel {

// The user's picture from the system volume, its preboot data volume, the data volume and
// its preboot data volume, in that order; else the default picture; else 1 x 1 pixel of
// the fallback colour.
Result<JvImageRef> publicWallpaperImage(const ZqUUID& userUUID);
// The same for a numeric user id; an id the directory does not know goes straight to the
// default picture.
Result<JvImageRef> publicWallpaperImage(std::uint32_t userID);

// A thumbnail of the default picture whose longer side is at most the larger requested
// side (points count as pixels), or an image of exactly the requested size in the fallback
// colour.
Result<JvImageRef> defaultWallpaperThumbnail(JvSize size);

}  // namespace tapestrel
