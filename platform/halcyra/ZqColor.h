#pragma once

#include "platform/zentra/core/Color.h"

// A named colour of the application toolkit. Its value follows the appearance, so it is
// kept as the system colour it names and resolved where it is drawn; declarative views take
// it through paint(). A plain value; any executor.
class ZqColor {
public:
    static ZqColor windowBackgroundColor() { return ZqColor(zentra::SystemColor::windowBackground); }
    static ZqColor quinaryLabelColor() { return ZqColor(zentra::SystemColor::quinaryLabel); }
    static ZqColor labelColor() { return ZqColor(zentra::SystemColor::label); }
    static ZqColor secondaryLabelColor() { return ZqColor(zentra::SystemColor::secondaryLabel); }
    static ZqColor separatorColor() { return ZqColor(zentra::SystemColor::separator); }
    static ZqColor systemRedColor() { return ZqColor(zentra::SystemColor::red); }
    static ZqColor controlAccentColor() { return ZqColor(zentra::SystemColor::accent); }

    zentra::SystemColor systemColor() const { return _color; }
    zentra::Paint paint() const { return zentra::Paint(_color); }
    bool operator==(const ZqColor&) const = default;

private:
    explicit ZqColor(zentra::SystemColor color) : _color(color) {}
    zentra::SystemColor _color;
};
