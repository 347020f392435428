#pragma once

#include "platform/lattica/Geometry.h"
#include "platform/lattica/Image.h"
#include "platform/morvane/XwDisplayEnclosurePreview.h"

#include <cstdint>
#include <string>

// The simulated machine's enclosure artwork: a simple picture of each kind of device that
// shows a display, drawn with Cairo at run time. The screen area of each picture is left
// transparent, so whatever is drawn beneath it (the display's own picture) shows through.
// Pure functions; any thread.
namespace sim {

enum class EnclosureKind { laptop, monitor, tv, projector, tablet, streamed };

// The kind a preview type identifier stands for: the maker's tablets ("com.tavrel.pellin…"),
// built-in panels (an identifier naming "builtin"), and a monitor for everything else.
EnclosureKind enclosureKindForType(const std::string& typeIdentifier);

// Where the screen sits in an upright picture of `kind` in the size class (large: true), in
// image points with the origin at the bottom-left corner, and the screen's corner radius.
struct EnclosureLayout {
    JvSize image;
    JvRect screen;
    double cornerRadius = 0;
};
EnclosureLayout enclosureLayout(EnclosureKind kind, bool large);
// The same for the picture turned a quarter (`quarterTurn`): a monitor stands on its stand
// with its panel on its side, in a square picture as wide as the upright one; the others lie
// on their side, the upright picture's sides swapped.
EnclosureLayout enclosureLayout(EnclosureKind kind, bool large, bool quarterTurn);
// Whether a quarter turn leaves the device on its stand (a monitor) rather than on its side.
bool standsWhenTurned(EnclosureKind kind);

// The picture of `kind` in the size class at `scale` pixels per point; a quarter turn
// (`quarterTurn`) draws it turned as enclosureLayout lays it out.
// None when the bitmap cannot be made.
JvImageRef drawEnclosure(EnclosureKind kind, bool large, bool quarterTurn, int scale);

// The same picture, drawn when its pixels are first read (a preview carries up to three
// scales, and the pane draws only one of them); a clear picture when the bitmap cannot be
// made then. None for a scale below one.
JvImageRef drawEnclosureWhenRead(EnclosureKind kind, bool large, bool quarterTurn, int scale);

// The catalogue's preview of a device of `kind` (makeEnclosurePreview draws a monitor): each
// of its `representations` carries the picture drawn at that scale. The largest, which
// readers draw from, starts drawing on a thread of its own when first made; the others are
// drawn when read.
XwDisplayEnclosurePreviewRef makeEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                  XwDisplayEnclosurePreviewOrientation orientation, int representations,
                                                  EnclosureKind kind);

}  // namespace sim
