#include "platform/halcyra/ZqScreen.h"

#include "platform/halcyra/HalcyraPart.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"

#include <algorithm>

namespace {

// Window-server points (y down from the main display's top) to toolkit points (y up from
// the main display's bottom):
//
//   server:  (x, y) ----- w          toolkit:  (x, H0 - y - h) is the bottom-left corner
//            |            | h
//            +------------+
JvRect toolkitRect(const JvRect& bounds, double mainHeight) {
    return JvRectMake(bounds.origin.x, mainHeight - (bounds.origin.y + bounds.size.height), bounds.size.width,
                      bounds.size.height);
}

// The main screen's visible frame leaves out the menu bar at the top and the dock at the
// bottom; both are cut to the screen, so a visible frame is never negative.
ZqScreenRef makeScreen(const sim::DisplaySpec& display, double mainHeight, bool isMain, double dockHeight) {
    auto frame = toolkitRect(display.bounds, mainHeight);
    auto visible = frame;
    if (isMain) {
        const double dock = std::min(dockHeight, frame.size.height);
        visible.origin.y += dock;
        visible.size.height = std::max(0.0, frame.size.height - dock - sim::kMenuBarHeight);
    }
    double scale = 1;
    for (const auto& mode : display.modes)
        if (mode.number == display.currentMode) scale = mode.scale;
    return std::make_shared<const ZqScreen>(display.id, frame, visible, scale);
}

}  // namespace

std::vector<ZqScreenRef> ZqScreen::screens() {
    auto machine = sim::Machine::shared();
    std::vector<ZqScreenRef> screens;
    {
        auto guard = machine->lock();
        const auto& displays = machine->world().displays();
        auto main = sim::menuBarDisplay(displays);
        const double dock = sim::halcyraPart(*machine).dockHeight();
        double mainHeight = 0;
        if (main) mainHeight = machine->world().find(*main)->bounds.size.height;
        if (main) screens.push_back(makeScreen(*machine->world().find(*main), mainHeight, true, dock));
        for (const auto& display : displays) {
            if (display.id == main || display.mirrors) continue;
            screens.push_back(makeScreen(display, mainHeight, false, 0));
        }
    }
    machine->journal().record("Halcyra", "screens", "", std::to_string(screens.size()) + " screens");
    return screens;
}

ZqScreenRef ZqScreen::mainScreen() {
    auto all = screens();
    return all.empty() ? nullptr : all.front();
}
