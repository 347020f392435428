#pragma once

#include "platform/zentra/window/WindowContent.h"

#include <memory>
#include <optional>
#include <string>

namespace zentra::window {

struct WindowOptions {
    std::string title = "Displays";
    Size size{720, 640};
    // Points to pixels; none follows the display (2 on a high-density screen).
    std::optional<double> scale;
};

// The desktop window: an SDL2 window that shows a WindowContent and runs the main
// executor inside its event loop. Made and run on the thread that becomes main; one per
// process.
class SdlWindow {
public:
    // Opens the window, or answers why it could not (no display server, no video driver).
    // The runtime must already be in threaded mode.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, WindowContent& content,
                                           std::string& whyNot);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Runs until the window is closed: waits for input or main-executor work (no polling, so
    // an idle window does not wake), routes input to the content, drains main work, and
    // repaints only when the content says something changed.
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
