#pragma once

#include "platform/sim/Scenario.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// A launch the workspace was asked for, or a URL it opened. Nothing is executed.
struct WorkspaceLaunch {
    std::string url;
    std::vector<std::string> arguments;
    bool addsToRecentItems = true;
    bool operator==(const WorkspaceLaunch&) const = default;
};

// The machine's system-wide state outside the displays: window-server switches, the
// computer's identity, the keyboard and application state, the workspace and the counters
// of beeps and driver probes. Plain data owned by the Machine, used under its lock.
struct SystemState {
    WindowServerSpec windowServer;
    ComputerSpec computer;
    InputSpec input;
    std::vector<InstalledApplication> applications;
    std::vector<WorkspaceLaunch> launches;
    std::vector<std::string> openedURLs;
    // Other applications the pane asked to show (the display calibrator for a display, the
    // projector calibrator), as "display-calibrator display=N": the machine runs none.
    std::vector<std::string> calibratorRequests;
    std::uint64_t beepCount = 0;
    std::vector<std::uint32_t> probedServices;
};

}  // namespace sim
