#pragma once

#include "platform/zentra/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _cairo cairo_t;

namespace zentra {
class ViewGraph;
}

namespace zentra::window {

struct WindowOptions {
    std::string title = "Displays";
    Size size{720, 640};
    // Points to pixels; none follows the display (2 on a high-density screen).
    std::optional<double> scale;
    // Drawn over the graph in every frame (window points, the window's size, pixels per
    // point), and a number that moves whenever what it draws changes, so that the window
    // repaints then. Both optional.
    std::function<void(cairo_t*, Size, double)> overlay;
    std::function<std::uint64_t()> overlayGeneration;
    // Told when the window is hidden or minimised (false) and shown or restored again (true),
    // and when it gains (true) or loses (false) the keyboard focus, for the application layer
    // to follow (its window's occlusion, the application's activation). Both optional.
    std::function<void(bool visible)> visibilityChanged;
    std::function<void(bool focused)> focusChanged;
    // Told which modifier keys (Modifiers bits) were pressed and released since it was last
    // told, so that the application layer's keyboard state holds what the window holds (an
    // Option-click does what it does in a script). All go up when the window loses the
    // keyboard focus. Optional.
    std::function<void(std::uint64_t pressed, std::uint64_t released)> modifiersChanged;
};

// The desktop window: an SDL2 window that shows a ViewGraph and runs the main executor
// inside its event loop. Input goes to the graph's event entry points, the same ones the
// test driver uses. Made and run on the thread that becomes main; one per process.
class SdlWindow {
public:
    // Opens the window, or answers why it could not (no display server, no video driver).
    // The runtime must already be in threaded mode.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::shared_ptr<ViewGraph> graph,
                                           std::string& whyNot);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Runs until the window is closed: waits for input or main-executor work (no polling, so
    // an idle window does not wake), routes input to the graph, drains main work, and
    // repaints only when the graph's generation moved or the window was exposed or resized.
    void run();

    // How many frames were painted; the idle check reads it.
    long framesPainted() const { return _framesPainted; }

private:
    struct Impl;
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
    long _framesPainted = 0;
};

// Whether a display server is named in the environment (X11 or Wayland).
bool hasDisplayServer();

}  // namespace zentra::window
