#include "core/Display.h"

#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/Lumentis.h"
#include "platform/Morvane.h"
#include "platform/Nimbrel.h"
#include "platform/Sonvira.h"
#include "platform/windowserver/Jvs.h"

#include <cstdint>
#include <string>

// The operations that change a display's state in the window server, the display-panel
// model or the streaming output.
namespace displays {

void Display::setOrientation(std::int32_t orientation) {
    const auto panel = representedDisplay();
    if (orientation == panel->orientation()) return;
    panel->setOrientation(orientation);
    log(ulog::Level::debug, "set currentRotation to " + std::to_string(orientation) + " for " + localizedName(),
        "orientation");
}

bool Display::isHDREnabled() const {
    access("isHDREnabled");
    return JvsIsHDREnabled();
}

void Display::setIsHDREnabled(bool enabled) {
    withMutation("isHDREnabled", [&] { setHDREnabled(enabled); });
}

void Display::setHDREnabled(bool enabled) {
    // The switch is system-wide and resets this display's brightness; it is put back
    // afterwards. HDR modules exist only for local displays, whose IDs are never negative.
    const auto display = static_cast<std::uint32_t>(_displayID);
    float brightness = 0;
    const LumentisStatus readStatus = LumentisGetBrightness(display, &brightness);
    JvsEnableHDR(enabled);
    if (readStatus != kLumentisSuccess) {
        // Writing back a value that was never read would black the display out.
        log(ulog::Level::error,
            "Could not read the brightness of \u201C" + localizedName() + "\u201D before switching HDR, error = " +
                std::to_string(readStatus) + "; leaving the brightness as the switch set it",
            "setHDREnabled(_:)");
        return;
    }
    LumentisSetBrightness(display, brightness);
}

bool Display::overscanEnabled() const {
    access("overscanEnabled");
    return representedDisplay()->overscanEnabled();
}

void Display::setOverscanEnabled(bool enabled) {
    withMutation("overscanEnabled", [&] { representedDisplay()->setOverscanEnabled(enabled); });
}

bool Display::isDynamicGeometryEnabled() const {
    access("isDynamicGeometryEnabled");
    return WqsDisplayIsDynamicGeometryEnabled(_displayID);
}

void Display::setDynamicGeometryEnabled(bool enabled) {
    // A display that has just left keeps its page until the list is read again, half a
    // second after the notice: a switch made there in that time is passed over.
    if (!DisplaysManager::machineHasDisplay(_displayID)) return;
    JvsError status = kJvsErrorSuccess;
    withMutation("isDynamicGeometryEnabled",
                 [&] { status = WqsDisplaySetDynamicGeometryEnabled(_displayID, enabled); });
    if (status != kJvsErrorSuccess)
        log(ulog::Level::error, "WqsDisplaySetDynamicGeometryEnabled failed. Error = " + std::to_string(status),
            "setDynamicGeometryEnabled(_:)");
}

void Display::stopBeamora() {
    if (!isBeamoraDisplay()) {
        log(ulog::Level::error, "Not an Beamora display " + description(), "stopBeamora()");
        return;
    }
    const auto context = DqOutputContext::sharedSystemScreenContext();
    if (!context) {
        log(ulog::Level::error, "Failed to get DqOutputContext sharedSystemScreen", "stopBeamora()");
        return;
    }
    // The completion only logs, so it may run on the framework's queue.
    context->setOutputDevice(
        DqOutputDevice::sharedLocalDevice(), nullptr, [](DqOutputContextDestinationChangeRef change) {
            switch (change ? change->status() : 0) {
                case DqOutputContextDestinationChangeStatusFailed:
                    log(ulog::Level::error, "Failed to set the output device to", "stopBeamora()");
                    break;
                case DqOutputContextDestinationChangeStatusCancelled:
                    log(ulog::Level::info,
                        "Setting the output device to sharedLocal was cancelled (" +
                            change->cancellationReason().value_or("nil") + ")",
                        "stopBeamora()");
                    break;
                case DqOutputContextDestinationChangeStatusSucceeded:
                    log(ulog::Level::info, "Successfully to set the output device to sharedLocal", "stopBeamora()");
                    break;
                default:
                    log(ulog::Level::error,
                        "Setting the output device to sharedLocal ended with an undefined status " +
                            std::to_string(change ? change->status() : 0),
                        "stopBeamora()");
                    break;
            }
        });
}

void Display::offsetScreenRect(double dx, double dy) {
    _screenRect.mutate([dx](JvRect& rect) { rect.origin.x += dx; });
    _screenRect.mutate([dy](JvRect& rect) { rect.origin.y += dy; });
}

}  // namespace displays
