#pragma once

#include "core/Forward.h"

#include "platform/runtime/Slot.h"

#include <memory>
#include <optional>
#include <string_view>
#include <variant>

// What a display needs of the provider that captures its desktop picture, and the maker of
// providers. The pane's provider is arrangement's DesktopSnapshotProvider, registered at
// start-up by registerArrangementProviders().
namespace displays {

class DesktopSnapshotProviding;

enum class DesktopSnapshotProviderError {
    failedToReadWallpaperImagePath,
    failedToCreateImageSource,
    failedToCreateImageThumbnail,
};
std::string_view caseName(DesktopSnapshotProviderError error);

// One capture: the thumbnail, or why there is none.
using DesktopSnapshotResult = std::variant<std::shared_ptr<const JvImage>, DesktopSnapshotProviderError>;

// Told of every capture of a provider, on the main actor.
class DesktopSnapshotProviderDelegate {
public:
    virtual ~DesktopSnapshotProviderDelegate() = default;
    virtual void desktopSnapshotProvider(DesktopSnapshotProviding& provider, const DesktopSnapshotResult& result) = 0;
};

// A capturer of one local display's desktop picture, owned by its display. Main actor only.
class DesktopSnapshotProviding {
public:
    virtual ~DesktopSnapshotProviding() = default;

    // Held weakly; told of every capture.
    virtual void setDelegate(std::weak_ptr<DesktopSnapshotProviderDelegate> delegate) = 0;
    // Seconds between captures; a value restarts periodic capture at that interval, none stops it.
    virtual std::optional<double> captureInterval() const = 0;
    virtual void setCaptureInterval(std::optional<double> seconds) = 0;
};

// The maker of the provider of one local display, which starts a first capture at once;
// arrangement fills it at start-up. Without a maker a display gets no provider. Main actor.
struct DesktopSnapshotProviderSlotTag;
using DesktopSnapshotProviderSlot =
    runtime::Slot<DesktopSnapshotProviderSlotTag, std::shared_ptr<DesktopSnapshotProviding>, const DisplayRef&>;

}  // namespace displays
