/*
 * Names each snapshot-provider error after its enumerator, for logs. A value outside the three
 * cases reads "unknown", which also gives the function a return on every path.
 */
#include "core/DesktopSnapshotProviding.h"

namespace displays {

std::string_view caseName(DesktopSnapshotProviderError error) {
    switch (error) {
        case DesktopSnapshotProviderError::failedToReadWallpaperImagePath: return "failedToReadWallpaperImagePath";
        case DesktopSnapshotProviderError::failedToCreateImageSource: return "failedToCreateImageSource";
        case DesktopSnapshotProviderError::failedToCreateImageThumbnail: return "failedToCreateImageThumbnail";
    }
    return "unknown";
}

}  // namespace displays
