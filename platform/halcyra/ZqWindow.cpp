#include "platform/halcyra/ZqWindow.h"

#include "platform/sim/Machine.h"

ZqWindowRef ZqWindow::make() {
    auto window = std::make_shared<ZqWindow>(ZqWindowOcclusionStateVisible);
    sim::Machine::shared()->journal().record("Halcyra", "ZqWindow.make", "", "window");
    return window;
}

ZqWindowOcclusionState ZqWindow::occlusionState() const {
    std::lock_guard guard(_mutex);
    return _state;
}

void ZqWindow::setOcclusionStateFromMachine(ZqWindowOcclusionState state) {
    std::lock_guard guard(_mutex);
    _state = state;
}
