#pragma once

#include "platform/UnifiedLog.h"

namespace tapestrel {

inline constexpr const char* kWallpaperLogSubsystem = "com.tavrel.wallpaper";

// The package's two log channels, made once on first use from any thread: "access" for
// every lookup line, "model-info" for the enclosure colour the table lacks.
const ulog::LogObject& accessLog();
const ulog::LogObject& modelInfoLog();

}  // namespace tapestrel
