#pragma once

#include "platform/halcyra/ZqEvent.h"
#include "platform/halcyra/ZqWindow.h"
#include "platform/sim/SystemState.h"

#include <cstdint>
#include <string>
#include <vector>

// The control face of the application toolkit's part of the machine, for tests and
// scripted runs. Each control changes the machine's state, then delivers what a real
// system would (flags-changed events, notifications) on main; a control that changes
// nothing delivers nothing. Call from any thread, never while holding the machine's lock.
namespace sim {

// Presses or releases modifier keys (ZqEventModifierFlag... bits): one flags-changed event
// per call that changes the held flags.
void pressModifierKeys(ZqEventModifierFlags keys);
void releaseModifierKeys(ZqEventModifierFlags keys);

// Application activation: posts ZqApplicationDidBecomeActive/ResignActive on a change.
void activateApplication();
void resignApplication();

// Changes a window's occlusion state and posts ZqWindowDidChangeOcclusionStateNotification
// with the window as sender.
void setOcclusionState(const ZqWindowRef& window, ZqWindowOcclusionState state);

// Posts ZqApplicationDidChangeScreenParametersNotification, as the toolkit does after a
// reconfiguration or a change of a display's thermal limit.
void postScreenParametersChanged();

// Installs an application (replacing one with the same bundle identifier).
void installApplication(InstalledApplication application);

// What the workspace was asked to open (nothing is executed), and the beeps so far.
std::vector<WorkspaceLaunch> workspaceLaunches();
std::vector<std::string> openedURLs();
// The calibrators the pane asked to show ("display-calibrator display=N",
// "projector-calibrator display=N"), oldest first.
std::vector<std::string> calibratorRequests();
std::uint64_t beepCount();

}  // namespace sim
