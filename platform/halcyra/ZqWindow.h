#pragma once

#include "platform/halcyra/ZqColor.h"
#include "platform/lattica/Geometry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace sim {
class Machine;
}

using ZqWindowOcclusionState = std::uint64_t;
inline constexpr ZqWindowOcclusionState ZqWindowOcclusionStateVisible = 2;

using ZqWindowStyleMask = std::uint64_t;
inline constexpr ZqWindowStyleMask ZqWindowStyleMaskBorderless = 0;

using ZqBackingStoreType = std::uint64_t;
inline constexpr ZqBackingStoreType ZqBackingStoreBuffered = 2;

// Window levels: a window shows above every window of a lower level.
using ZqWindowLevel = std::int64_t;
inline constexpr ZqWindowLevel ZqNormalWindowLevel = 0;
inline constexpr ZqWindowLevel ZqMainMenuWindowLevel = 24;

using ZqWindowCollectionBehavior = std::uint64_t;
inline constexpr ZqWindowCollectionBehavior ZqWindowCollectionBehaviorDefault = 0;
inline constexpr ZqWindowCollectionBehavior ZqWindowCollectionBehaviorStationary = 0x10;

class ZqWindow;
using ZqWindowRef = std::shared_ptr<ZqWindow>;

// A window of the toolkit. Two kinds:
// - the window the host shows the pane in (make()): only its occlusion state, which the
//   machine changes through its control face (HalcyraControl.h); reads are safe from any
//   thread. The product holds it weakly, so a closed window that nobody else holds goes away.
// - a window of the simulated window system (make(contentRect, ...)), with a frame in toolkit
//   coordinates (origin at the bottom-left corner of the screen at (0, 0), y upward), a
//   level, alpha value, background colour and collection behaviour. It is off screen until
//   makeKeyAndOrderFront(_:); while on screen the window system keeps it alive and lists it
//   (HalcyraPart.h), and close() takes it off. Every call is journalled under "Halcyra".
//   Setters run on main; reads are safe from any thread.
// Shared by reference; equality is identity.
class ZqWindow : public std::enable_shared_from_this<ZqWindow> {
public:
    // A new window for the pane, on screen and fully visible.
    static ZqWindowRef make();
    // A new window of the window system, not yet on screen. `defer` is recorded only: the
    // simulated window system has no device to defer.
    static ZqWindowRef make(JvRect contentRect, ZqWindowStyleMask styleMask, ZqBackingStoreType backing, bool defer);

    ZqWindowOcclusionState occlusionState() const;
    bool isEqual(const ZqWindow& other) const { return this == &other; }

    // The window system's number of the window (from 1, per machine); 0 for the pane's window.
    std::int64_t windowNumber() const { return _number; }
    ZqWindowStyleMask styleMask() const { return _styleMask; }
    ZqBackingStoreType backingType() const { return _backing; }

    JvRect frame() const;
    // Moves and resizes the window; with `display`, redisplays it at once.
    void setFrame(JvRect frame, bool display);
    ZqWindowLevel level() const;
    void setLevel(ZqWindowLevel level);
    double alphaValue() const;
    void setAlphaValue(double alpha);
    ZqColor backgroundColor() const;
    void setBackgroundColor(ZqColor color);
    ZqWindowCollectionBehavior collectionBehavior() const;
    void setCollectionBehavior(ZqWindowCollectionBehavior behavior);
    bool isReleasedWhenClosed() const;
    void setReleasedWhenClosed(bool released);

    // Puts the window on screen, in front of the other windows of its level, and redisplays
    // it (the simulated window system keeps no key window). `sender` is recorded.
    void makeKeyAndOrderFront(const void* sender);
    // Takes the window off screen; the window system lets go of it.
    void close();
    bool isVisible() const;

    // How often the window was redisplayed (shown, or its frame set with display).
    std::uint64_t displayCount() const;
    // The sender of the last makeKeyAndOrderFront(_:), for tests; null before the first.
    const void* orderedFrontBy() const;

    // Makers only (private state for the shared pointer's construction).
    struct Private {};
    ZqWindow(Private, std::int64_t number, std::weak_ptr<sim::Machine> machine, JvRect frame,
             ZqWindowStyleMask styleMask, ZqBackingStoreType backing);
    explicit ZqWindow(ZqWindowOcclusionState state) : _state(state) {}
    // Control face only.
    void setOcclusionStateFromMachine(ZqWindowOcclusionState state);

private:
    // Journals a call of this window and runs `change` on the window system's list (under
    // the machine's lock); nothing when the window's machine has gone.
    template <class Change>
    void tellWindowSystem(const char* call, const std::string& arguments, Change change);
    // One field read or written under the window's lock.
    template <class T>
    T read(const T& field) const {
        std::lock_guard lock(_mutex);
        return field;
    }
    template <class T>
    void store(T& field, T value) {
        std::lock_guard lock(_mutex);
        field = std::move(value);
    }

    std::atomic<ZqWindowOcclusionState> _state{ZqWindowOcclusionStateVisible};

    const std::int64_t _number = 0;
    const std::weak_ptr<sim::Machine> _machine;
    const ZqWindowStyleMask _styleMask = ZqWindowStyleMaskBorderless;
    const ZqBackingStoreType _backing = ZqBackingStoreBuffered;
    mutable std::mutex _mutex;  // guards the fields below
    JvRect _frame{};
    ZqWindowLevel _level = ZqNormalWindowLevel;
    double _alpha = 1;
    ZqColor _background = ZqColor::windowBackgroundColor();
    ZqWindowCollectionBehavior _collectionBehavior = ZqWindowCollectionBehaviorDefault;
    bool _releasedWhenClosed = true;
    bool _visible = false;
    std::uint64_t _displayCount = 0;
    const void* _orderedFrontBy = nullptr;
};
