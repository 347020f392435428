/*
 * Two shared log objects under the wallpaper subsystem, each built once on its first call.
 */
#include "Tapestrel/LogChannels.h"

namespace tapestrel {

const ulog::LogObject& accessLog() {
    static const ulog::LogObject log(kWallpaperLogSubsystem, "access");
    return log;
}

const ulog::LogObject& modelInfoLog() {
    static const ulog::LogObject log(kWallpaperLogSubsystem, "model-info");
    return log;
}

}  // namespace tapestrel
