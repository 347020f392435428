#pragma once

#include "platform/zentra/core/Geometry.h"

#include <cstdint>
#include <string>

namespace zentra::paint {
class Raster;
}

namespace zentra::window {

// Keys the window hands on by name; printable input arrives as text instead.
enum class Key { returnKey, escape, tab, left, right, up, down, backspace, deleteForward, home, end, space, other };

// Modifier keys held during an event, in the platform's device-independent bits.
enum ModifierFlags : std::uint64_t {
    kShift = 0x20000,
    kControl = 0x40000,
    kOption = 0x80000,
    kCommand = 0x100000,
};

enum class PointerPhase { down, dragged, up, moved, exited };

// What a window shows and how it answers input: the window owns the event loop and the
// pixels, the content owns the view tree. The window calls every member on the main actor,
// from inside its loop; the content never blocks.
class WindowContent {
public:
    virtual ~WindowContent() = default;

    // The window's size in points changed (also once before the first paint).
    virtual void resize(Size size) = 0;
    // True when something shown has changed since the last paint(); the window paints only
    // then, so an idle window draws nothing.
    virtual bool needsDisplay() const = 0;
    // Paints the whole window into `raster` (already sized to the window, in points).
    virtual void paint(paint::Raster& raster) = 0;

    // Input, in window points. `clickCount` counts quick successive presses.
    virtual void pointer(PointerPhase phase, Point location, std::uint64_t modifiers, int clickCount) = 0;
    virtual void scroll(Point location, double dx, double dy) = 0;
    virtual void key(Key key, std::uint64_t modifiers) = 0;
    virtual void text(const std::string& utf8) = 0;
};

}  // namespace zentra::window
