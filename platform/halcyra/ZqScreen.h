#pragma once

#include "platform/lattica/Geometry.h"

#include <memory>
#include <vector>

class ZqScreen;
using ZqScreenRef = std::shared_ptr<const ZqScreen>;

// A screen as the toolkit sees it, derived from the window server's arrangement at the
// time of the call: frames in toolkit coordinates (origin at the bottom-left corner of the
// screen at (0, 0), y upward), the visible frame without the menu bar and the dock (both on
// the main screen; the dock's height is the scenario's, HalcyraPart.h), and the backing
// scale factor. A snapshot value; any thread.
class ZqScreen {
public:
    // The screens in order: the one with the menu bar first, then the others in the
    // display-panel model's order; one screen per mirror set (its source).
    static std::vector<ZqScreenRef> screens();
    static ZqScreenRef mainScreen();

    ZqScreen(std::int32_t displayID, JvRect frame, JvRect visibleFrame, double backingScaleFactor)
        : _displayID(displayID), _frame(frame), _visibleFrame(visibleFrame), _scale(backingScaleFactor) {}

    std::int32_t displayID() const { return _displayID; }
    JvRect frame() const { return _frame; }
    JvRect visibleFrame() const { return _visibleFrame; }
    double backingScaleFactor() const { return _scale; }

private:
    std::int32_t _displayID;
    JvRect _frame;
    JvRect _visibleFrame;
    double _scale;
};

namespace sim {

// Height of the menu bar that the main screen's visible frame leaves out, in points.
inline constexpr double kMenuBarHeight = 24;

}  // namespace sim
