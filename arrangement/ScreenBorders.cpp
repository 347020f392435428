/*
 * Shows a display's red outline as four borderless windows. make subscribes the object to
 * hardware-change and reconfigure notifications. showDisplayBorders reads the display's bounds and
 * current mode, flips the bounds against the screen at (0, 0), takes off the menu-bar inset, and
 * then moves existing windows or makes missing ones. hideDisplayBorders closes and drops all four;
 * while hidden, notifications are ignored, and a display gone from the machine is hidden rather
 * than redrawn.
 */
#include "arrangement/ScreenBorders.h"

#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/halcyra/ZqScreen.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/windowserver/Jvs.h"

#include <cstring>
#include <string>

namespace displays {

namespace {

// Width in points of each border strip, and also the inset that keeps the side strips clear of the
// bottom strip.
constexpr double kThickness = 8;

void closeWindow(const std::weak_ptr<ZqWindow>& weak) {
    if (const auto window = weak.lock()) window->close();
}

// Copies rather than casts, so the int32 can sit at any offset in the byte buffer without
// alignment or aliasing trouble.
std::int32_t readInt32(const unsigned char* bytes) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

std::array<JvRect, 4> borderFrames(JvPoint lowerLeft, JvSize mode, double height, double menuBar) {
    const double x = lowerLeft.x, y = lowerLeft.y, w = mode.width, h = mode.height;
    // Side strips start above the bottom strip and run for the height less the menu-bar inset;
    // e.g. 1920 x 1080 at (0, 0) with menu bar 25 gives left (0, 8, 8, 1055), top (0, 1072, 1920,
    // 8), right (1912, 8, 8, 1055), bottom (0, 0, 1920, 8).
    const double side = height - menuBar;
    return {JvRectMake(x, y + kThickness, kThickness, side), JvRectMake(x, y + h - kThickness, w, kThickness),
            JvRectMake(x + w - kThickness, y + kThickness, kThickness, side), JvRectMake(x, y, w, kThickness)};
}

std::optional<double> flippedOrigin(const JvRect& global, const std::vector<JvRect>& screenFrames) {
    for (const auto& frame : screenFrames) {
        // Only the first frame exactly at (0, 0) counts; with a height of 1080 there, a global
        // rect at y 1080 with height 1080 flips to 1080 - 2160 = -1080.
        if (frame.origin.x == 0 && frame.origin.y == 0) {
            return frame.size.height - (global.origin.y + global.size.height);
        }
    }
    return std::nullopt;
}

std::shared_ptr<ScreenBorders> ScreenBorders::make(DisplayID displayID) {
    // The constructor is private, so make is the only way to get one, and it comes already held by
    // the shared pointer the observer registrations take.
    std::shared_ptr<ScreenBorders> borders(new ScreenBorders(displayID));
    auto& centre = ZqNotificationCenter::defaultCenter();
    centre.addObserver(borders, &ScreenBorders::displayChangedWithNotification, kXwDisplaysHardwareChangeNotification);
    centre.addObserver(borders, &ScreenBorders::displayChangedWithNotification, kXwDisplaysReconfigureNotification);
    return borders;
}

ScreenBorders::~ScreenBorders() { ZqNotificationCenter::defaultCenter().removeObserver(this); }

std::array<ZqWindowRef, 4> ScreenBorders::windows() const {
    return {_leftWindow.lock(), _topWindow.lock(), _rightWindow.lock(), _bottomWindow.lock()};
}

double ScreenBorders::flippedOriginForGlobalRect(const JvRect& rect) const {
    std::vector<JvRect> frames;
    for (const auto& screen : ZqScreen::screens()) frames.push_back(screen->frame());
    if (const auto y = flippedOrigin(rect, frames)) return *y;
    // Falls back to 0, which places the borders as if the display's lower edge were at the origin.
    log(ulog::Level::error, "No main (origin 0.0, 0.0) ZqScreen!", "flippedOriginForGlobalRect(_:)");
    return 0;
}

double ScreenBorders::menubarHeightForScreenRect(const JvRect& rect) const {
    for (const auto& screen : ZqScreen::screens()) {
        const JvRect frame = screen->frame();
        // Origins must match exactly; showDisplayBorders passes the bounds' x with the flipped y.
        // E.g. frame height 1080 and visible frame at y 70 with height 985 give (1080 - 985) - 70
        // = 25.
        if (frame.origin.x == rect.origin.x && frame.origin.y == rect.origin.y) {
            const JvRect visible = screen->visibleFrame();
            return (frame.size.height - visible.size.height) - (visible.origin.y - frame.origin.y);
        }
    }
    log(ulog::Level::error, "Failed to locate a screen with origin (" + JvPointText(rect.origin) + ")",
        "menubarHeightForScreenRect(_:)");
    return 0;
}

void ScreenBorders::showDisplayBorders() {
    JvRect bounds{};
    // On failure nothing is shown or moved, and _showing keeps its old value.
    if (const JvsError e = JvsGetDisplayBounds(_displayID, &bounds); e != kJvsErrorSuccess) {
        log(ulog::Level::error,
            "JvsGetDisplayBounds failed for display id (" + std::to_string(_displayID) +
                "), error = " + std::to_string(e),
            "showDisplayBorders()");
        return;
    }
    const double x = bounds.origin.x;
    const double y = flippedOriginForGlobalRect(bounds);
    std::int32_t mode = 0;
    (void)JvsGetCurrentDisplayMode(_displayID, &mode);
    unsigned char description[kJvsModeDescriptionLength] = {};
    if (const JvsError e = JvsGetDisplayModeDescriptionOfLength(_displayID, mode, description, sizeof description);
        e != kJvsErrorSuccess) {
        log(ulog::Level::error,
            "JvsGetDisplayModeDescriptionOfLength failed for display id (" + std::to_string(_displayID) +
                "), error = " + std::to_string(e),
            "showDisplayBorders()");
        return;
    }
    const double menuBar = menubarHeightForScreenRect(JvRectMake(x, y, 0, 0));
    const JvSize modeSize{static_cast<double>(readInt32(description + 8)),
                          static_cast<double>(readInt32(description + 12))};
    const auto frames = borderFrames(JvPoint{x, y}, modeSize, bounds.size.height, menuBar);
    std::weak_ptr<ZqWindow>* fields[4] = {&_leftWindow, &_topWindow, &_rightWindow, &_bottomWindow};
    for (int i = 0; i < 4; ++i) {
        // Existing windows are reframed in place; only a missing or already released one is
        // rebuilt.
        if (const auto window = fields[i]->lock()) {
            window->setFrame(frames[i], true);
        } else {
            *fields[i] = makeBorderWindow(frames[i]);
        }
    }
    _showing = true;
}

void ScreenBorders::hideDisplayBorders() {
    closeWindow(_leftWindow);
    closeWindow(_topWindow);
    closeWindow(_rightWindow);
    closeWindow(_bottomWindow);
    // Dropping the weak references makes the next show build fresh windows.
    _leftWindow.reset();
    _topWindow.reset();
    _rightWindow.reset();
    _bottomWindow.reset();
    _showing = false;
}

void ScreenBorders::displayChangedWithNotification(const ZqNotification&) {
    // Reconfigurations only matter while the frame is on screen.
    if (!_showing) return;
    // A display that has left has no edges to frame: its frame closes (the drag of its tile
    // ends with it, ArrangementCanvas) instead of asking the window server for its bounds.
    if (!DisplaysManager::machineHasDisplay(_displayID)) {
        hideDisplayBorders();
        return;
    }
    showDisplayBorders();
}

ZqWindowRef ScreenBorders::makeBorderWindow(JvRect frame) {
    auto window = ZqWindow::make(frame, ZqWindowStyleMaskBorderless, ZqBackingStoreBuffered, false);
    window->setLevel(ZqMainMenuWindowLevel - 1);
    window->setAlphaValue(1.0);
    window->setBackgroundColor(ZqColor::systemRedColor());
    window->setCollectionBehavior(ZqWindowCollectionBehaviorStationary);
    window->setReleasedWhenClosed(false);
    window->makeKeyAndOrderFront(this);
    return window;
}

}  // namespace displays
