#pragma once

#include "platform/zentra/core/Geometry.h"

#include <cstdint>
#include <string>

// Input events as the toolkit routes them. The window translates its platform events into
// these and the test driver makes them directly; both hand them to the same ViewGraph entry
// points. Values only.
namespace zentra {

// The platform's modifier bits (the same as Halcyra's event flags).
enum class Modifiers : std::uint64_t {
    none = 0,
    capsLock = 0x10000,
    shift = 0x20000,
    control = 0x40000,
    option = 0x80000,
    command = 0x100000,
};
constexpr Modifiers operator|(Modifiers a, Modifiers b) { return Modifiers(std::uint64_t(a) | std::uint64_t(b)); }
constexpr bool hasModifier(Modifiers set, Modifiers m) { return (std::uint64_t(set) & std::uint64_t(m)) != 0; }

enum class MouseButton { left, right };

// A press, drag or release of a mouse button.
struct MouseEvent {
    Point location;  // window points
    MouseButton button = MouseButton::left;
    Modifiers modifiers = Modifiers::none;
    int clickCount = 1;
};

enum class Key {
    returnKey,
    escape,
    tab,
    space,
    backspace,
    deleteForward,
    left,
    right,
    up,
    down,
    home,
    end,
    pageUp,
    pageDown,
    character
};

// A key press; typed text that is not a shortcut arrives through textInput as well.
struct KeyEvent {
    Key key = Key::character;
    std::string characters;  // for Key::character: the text the key types
    Modifiers modifiers = Modifiers::none;
};

// A turn of the wheel or a trackpad scroll.
struct ScrollEvent {
    Point location;
    double deltaX = 0;  // points; positive moves the content left (shows what is to the right)
    double deltaY = 0;  // positive shows what is further down
};

}  // namespace zentra
