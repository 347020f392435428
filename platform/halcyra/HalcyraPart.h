#pragma once

#include "platform/halcyra/ZqWindow.h"
#include "platform/lattica/Geometry.h"
#include "platform/sim/FrameworkPart.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace sim {

class Machine;

// The application toolkit's part of the machine: the dock of the screens and the windows of
// the window system on screen. Owned by the Machine; read and written under its lock.
//
// Scenario section "dock" (optional): the height of the dock in points, a number from 0 up,
// e.g. "dock": 70. The dock sits at the bottom of the screen that carries the menu bar and
// is left out of its visible frame (ZqScreen.h); absent or 0: no dock.
class HalcyraPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "dock";
    static std::unique_ptr<HalcyraPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints() { return {}; }

    explicit HalcyraPart(double dockHeight) : _dockHeight(dockHeight) {}

    double dockHeight() const { return _dockHeight; }

    // The window system. Window numbers count from 1.
    std::int64_t nextWindowNumber() { return _nextWindowNumber++; }
    // Puts `window` on screen in front of the windows of its level (moving it when it is on
    // screen already), or takes it off; both count as a change.
    void orderFront(const ZqWindowRef& window);
    void orderOut(const ZqWindow& window);
    // A window on screen changed how it looks (frame, level, colour ...).
    void windowChanged(const ZqWindow& window);
    // Back to front: by level, and within a level in the order they were brought forward.
    const std::vector<ZqWindowRef>& windowsOnScreen() const { return _onScreen; }
    // Moves with every change of the windows on screen or of how one looks.
    std::uint64_t generation() const { return _generation; }

private:
    double _dockHeight = 0;
    std::int64_t _nextWindowNumber = 1;
    std::vector<ZqWindowRef> _onScreen;
    std::uint64_t _generation = 0;
};

// One window on screen as the window system shows it: a copy taken under the machine's lock.
struct WindowOnScreen {
    ZqWindowRef window;
    std::int64_t number = 0;
    JvRect frame{};
    ZqWindowLevel level = 0;
    double alphaValue = 1;
    ZqColor backgroundColor = ZqColor::windowBackgroundColor();
    ZqWindowCollectionBehavior collectionBehavior = 0;
    ZqWindowStyleMask styleMask = 0;
    ZqBackingStoreType backingType = 0;
    bool releasedWhenClosed = true;
};

// Query face, for tests and the host; any thread, never while holding the machine's lock.
// The windows on screen, back to front (the pane's own window is not one of them).
std::vector<WindowOnScreen> windowsOnScreen();
// Moves with every change of the windows on screen; for redrawing what shows them.
std::uint64_t windowsOnScreenGeneration();

// The part of the shared machine (links the section's registration).
HalcyraPart& halcyraPart(Machine& machine);

}  // namespace sim
