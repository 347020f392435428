#pragma once

#include "core/Forward.h"

#include "platform/halcyra/ZqWindow.h"
#include "platform/lattica/Geometry.h"
#include "platform/runtime/Notification.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace displays {

// The frames of the four border windows, in the order left, top, right, bottom, for a
// display whose lower edge sits at (x, y) in toolkit coordinates, with a current mode of
// `mode` points, a full height of `height` and a menu-bar inset of `menuBar`. Pure.
std::array<JvRect, 4> borderFrames(JvPoint lowerLeft, JvSize mode, double height, double menuBar);
// The y of a global rectangle's lower edge in toolkit coordinates, against the screen frame
// at (0, 0); none when no screen starts there.
std::optional<double> flippedOrigin(const JvRect& global, const std::vector<JvRect>& screenFrames);

// The red frame of one physical display while its tile is dragged: four borderless windows
// along its edges, placed from the window server's bounds of the display and the size of
// its current mode; while shown they follow hardware changes and reconfigurations. Owned by
// its tile's proxy; main actor.
class ScreenBorders : public std::enable_shared_from_this<ScreenBorders> {
public:
    static std::shared_ptr<ScreenBorders> make(DisplayID displayID);
    ~ScreenBorders();

    void showDisplayBorders();
    void hideDisplayBorders();
    void displayChangedWithNotification(const ZqNotification& notification);
    bool showing() const { return _showing; }
    DisplayID displayID() const { return _displayID; }

    // The windows, left, top, right, bottom; null where none is held.
    std::array<ZqWindowRef, 4> windows() const;

    double flippedOriginForGlobalRect(const JvRect& rect) const;
    double menubarHeightForScreenRect(const JvRect& rect) const;

private:
    explicit ScreenBorders(DisplayID displayID) : _displayID(displayID) {}
    // One border window shown at `frame` (toolkit coordinates): borderless, buffered, at
    // the level just below the menu bar, opaque, red, stationary, kept when closed.
    ZqWindowRef makeBorderWindow(JvRect frame);

    // Held weakly: the window system keeps a window alive while it is on screen.
    std::weak_ptr<ZqWindow> _bottomWindow;
    std::weak_ptr<ZqWindow> _leftWindow;
    std::weak_ptr<ZqWindow> _rightWindow;
    std::weak_ptr<ZqWindow> _topWindow;
    const DisplayID _displayID;
    bool _showing = false;
};

}  // namespace displays
