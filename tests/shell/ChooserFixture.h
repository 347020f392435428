#pragma once

#include "core/Forward.h"
#include "tests/core/DisplayFixture.h"

#include "platform/crossdeck/CrossdeckDisplay.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace displays {

// The display fixture with what the chooser's tests make: displays of the machine, linked
// displays of a made-up device, a machine with a tablet used as a display, and the enclosure
// preview calls the machine saw.
class ChooserFixture : public DisplayFixture {
protected:
    void SetUp() override;

    // A display of the machine.
    static DisplayRef local(DisplayID displayID);
    // A linked display (linked ID 7 unless `edit` says otherwise) of a made-up device, with
    // `type` as the display's own type identifier.
    static TessaryDeviceDisplayRef linked(const std::function<void(CrossdeckDisplay::Values&)>& edit,
                                          std::optional<std::string> type = std::nullopt, DisplayID displayID = -1);
    // A display that answers neither a window-server display nor a linked display.
    static DisplayRef faceless(DisplayID displayID);
    // Adds a connected tablet whose display has ID 20 (1366 × 1024 points); `headWorn` makes
    // it a head-worn device; `spacesSpanDisplays` as the window server reports it. Starts a
    // fresh runtime, so objects made before belong to the old one.
    void useTabletScenario(bool headWorn, bool spacesSpanDisplays);
    // The arguments of every enclosure preview call since the journal was last cleared.
    static std::vector<std::string> previewCalls();
    static void clearJournal();
};

}  // namespace displays
