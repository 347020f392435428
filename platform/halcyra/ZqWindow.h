#pragma once

#include <cstdint>
#include <memory>
#include <atomic>

using ZqWindowOcclusionState = std::uint64_t;
inline constexpr ZqWindowOcclusionState ZqWindowOcclusionStateVisible = 2;

class ZqWindow;
using ZqWindowRef = std::shared_ptr<ZqWindow>;

// A window of the toolkit: here only what the pane reads of its own window, the occlusion
// state. Shared by reference; the product holds it weakly, so a closed window that nobody
// else holds goes away. Equality is identity. The machine changes the state through its
// control face (HalcyraControl.h); reads are safe from any thread.
class ZqWindow {
public:
    // A new window, on screen and fully visible.
    static ZqWindowRef make();

    ZqWindowOcclusionState occlusionState() const;
    bool isEqual(const ZqWindow& other) const { return this == &other; }

    explicit ZqWindow(ZqWindowOcclusionState state) : _state(state) {}
    // Control face only.
    void setOcclusionStateFromMachine(ZqWindowOcclusionState state);

private:
    std::atomic<ZqWindowOcclusionState> _state;
};
