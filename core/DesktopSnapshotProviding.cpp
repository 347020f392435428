#include "core/DesktopSnapshotProviding.h"

namespace displays {

namespace {

DesktopSnapshotProviderMaker& providerMaker() {
    static DesktopSnapshotProviderMaker maker;
    return maker;
}

}  // namespace

std::string_view caseName(DesktopSnapshotProviderError error) {
    switch (error) {
        case DesktopSnapshotProviderError::failedToReadWallpaperImagePath: return "failedToReadWallpaperImagePath";
        case DesktopSnapshotProviderError::failedToCreateImageSource: return "failedToCreateImageSource";
        case DesktopSnapshotProviderError::failedToCreateImageThumbnail: return "failedToCreateImageThumbnail";
    }
    return "unknown";
}

void registerDesktopSnapshotProviderMaker(DesktopSnapshotProviderMaker maker) { providerMaker() = std::move(maker); }

std::shared_ptr<DesktopSnapshotProviding> makeDesktopSnapshotProvider(const DisplayRef& display) {
    const auto& maker = providerMaker();
    return maker ? maker(display) : nullptr;
}

}  // namespace displays
