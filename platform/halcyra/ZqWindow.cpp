#include "platform/halcyra/ZqWindow.h"

#include "platform/sim/Machine.h"

ZqWindowRef ZqWindow::make() {
    auto window = std::make_shared<ZqWindow>(ZqWindowOcclusionStateVisible);
    sim::Machine::shared()->journal().record("Halcyra", "ZqWindow.make", "", "window");
    return window;
}

ZqWindowOcclusionState ZqWindow::occlusionState() const { return _state.load(); }

void ZqWindow::setOcclusionStateFromMachine(ZqWindowOcclusionState state) { _state.store(state); }
