#pragma once

#include "core/Forward.h"

#include "platform/lattica/Geometry.h"

#include <string>
#include <vector>

// The rules behind the display chooser's list: the order of its items, the title and
// subtitle of each, and the page's accessibility label. Pure over the display model (they
// read observed fields, so a view that calls them follows the displays). Main actor.
namespace displays {

// True when `a` is listed before `b`: by horizontal centre, then vertical centre, then the
// source of a mirror set before its mirrors, then by name. Centres that cannot be ordered
// (not a number) give false, so such displays keep the caller's order under a stable sort.
bool chooserOrder(const Display& a, const Display& b);
bool chooserOrder(const DisplayRef& a, const DisplayRef& b);

// Sorts `displays` stably by chooserOrder, reading what it compares of each display once
// instead of at every comparison (the mirror state and name only when a comparison comes to
// them); missing displays go last.
void sortInChooserOrder(std::vector<DisplayRef>& displays);

// The rectangle the chooser places a display by: a linked-device display's screenRect, a
// local display's window-server bounds (zero when it has no display-panel object).
JvRect chooserRect(const Display& display);
// The name the chooser sorts by; a missing name is the empty text.
std::string chooserSortName(const Display& display);

// Whether the display shows another display of its mirror set (the set's source does not).
bool mirrorsAnotherDisplay(const Display& display);

// Whether the display is a linked device's display whose type is one of the maker's tablets.
bool isLinkedPellin(const Display& display);

// Whether the chooser titles the display with its device's name and subtitles it with the
// display's own name: only while remote devices are listed, and never for tablet, streamed
// or linked tablet displays.
bool showsDeviceName(const Display& display, bool hasRemoteDevices);

// The text that names a display in the chooser: a symbol (empty for none) before the text.
// A text with a symbol is one localizable text, nameFormat() filled with the symbol and the
// name; plain names are shown verbatim.
struct ChooserName {
    std::string symbol;
    std::string text;
    bool operator==(const ChooserName&) const = default;
};
inline constexpr const char* kStreamingSymbol = "beamoravideo";
ChooserName nameText(const Display& display);
// The localized format of a name with a symbol: the first "%@" is the symbol, the second the name.
std::string nameFormat();

// The accessibility label of the selected display's page; none selected: "Display settings".
std::string pageAccessibilityLabel(const Display* selected);

}  // namespace displays
