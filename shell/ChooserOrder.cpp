/*
 * Orders and names displays for the chooser. A display that casts to TessaryDeviceDisplay is read
 * through its remote display; any other display is read through its represented display-panel
 * object, and chooserRect, chooserSortName and mirrorsAnotherDisplay each branch that way.
 * OrderKey reads the rectangle at once and the mirror state and name only when a comparison
 * reaches them. sortInChooserOrder keeps one key per display, while each chooserOrder call builds
 * fresh keys. The naming helpers choose the symbol and the name source by display kind.
 */
#include "shell/ChooserOrder.h"

#include "core/Display.h"
#include "core/TabletDisplay.h"
#include "core/TessaryDeviceDisplay.h"

#include "platform/Basilon.h"
#include "platform/Crossdeck.h"
#include "platform/Morvane.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace displays {
namespace {

// A null result marks a local display, and every branch below relies on that.
const TessaryDeviceDisplay* asLinked(const Display& display) {
    return dynamic_cast<const TessaryDeviceDisplay*>(&display);
}

// Centre example: origin x 100, width 50 gives 125.
double midX(const JvRect& rect) { return rect.origin.x + rect.size.width / 2; }
double midY(const JvRect& rect) { return rect.origin.y + rect.size.height / 2; }

// -1: a before b, 1: a after b or not comparable, 0: equal.
int compareCentres(double a, double b) {
    // With a NaN on either side, both tests fail and the result is 1, so OrderKey's operator<
    // answers false both ways.
    if (a < b) return -1;
    if (a == b) return 0;
    return 1;
}

}  // namespace

JvRect chooserRect(const Display& display) {
    if (asLinked(display)) return display.screenRect();
    const auto represented = display.representedDisplay();
    // Local displays without a panel object all centre at 0,0 and fall through to mirror state and
    // name.
    return represented ? represented->displayBounds() : JvRect{};
}

std::string chooserSortName(const Display& display) {
    std::optional<std::string> name;
    if (const auto* linked = asLinked(display)) {
        // Without a remote display the name stays unset, and value_or gives the empty text.
        if (const auto& remote = linked->display()) name = remote->displayName();
    } else if (const auto represented = display.representedDisplay()) {
        name = represented->displayName();
    }
    return name.value_or(std::string());
}

bool mirrorsAnotherDisplay(const Display& display) {
    if (const auto* linked = asLinked(display)) {
        const auto& remote = linked->display();
        // A remote display counts as mirroring only when it is flagged as a mirror and also names
        // a primary.
        return remote && remote->isMirror() && remote->mirrorPrimary().has_value();
    }
    const auto represented = display.representedDisplay();
    // The mirror master of a set is excluded, so it sorts ahead of its mirrors.
    return represented && represented->isMirrored() && !represented->isMirrorMaster();
}

namespace {

// What chooserOrder compares of one display: its rectangle, read when the key is made, and
// its mirror state and name, each read when a comparison first needs it.
class OrderKey {
public:
    // The rectangle is read eagerly because every comparison needs it.
    explicit OrderKey(const Display& display) : _display(&display), _rect(chooserRect(display)) {}

    friend bool operator<(const OrderKey& a, const OrderKey& b) {
        if (const int byX = compareCentres(midX(a._rect), midX(b._rect)); byX != 0) return byX < 0;
        if (const int byY = compareCentres(midY(a._rect), midY(b._rect)); byY != 0) return byY < 0;
        // When exactly one of the two mirrors, a<b holds only if b is the mirroring one. Example:
        // source a against mirror b gives true.
        if (a.mirrors() != b.mirrors()) return b.mirrors();
        // This is a byte-wise std::string comparison, so "B" sorts before "a".
        return a.name() < b.name();
    }

private:
    bool mirrors() const {
        // The cache is mutable so the const operator< can fill it, and it lasts as long as the key
        // does.
        if (!_mirrors) _mirrors = mirrorsAnotherDisplay(*_display);
        return *_mirrors;
    }
    const std::string& name() const {
        if (!_name) _name = chooserSortName(*_display);
        return *_name;
    }

    const Display* _display;
    JvRect _rect;
    mutable std::optional<bool> _mirrors;
    mutable std::optional<std::string> _name;
};

}  // namespace

// Each call re-reads both rectangles and possibly the mirror states and names.
bool chooserOrder(const Display& a, const Display& b) { return OrderKey(a) < OrderKey(b); }

void sortInChooserOrder(std::vector<DisplayRef>& displays) {
    // Null refs move to the tail, and `present` marks the first of them.
    const auto present = std::stable_partition(displays.begin(), displays.end(),
                                               [](const DisplayRef& display) { return display != nullptr; });
    std::vector<std::pair<OrderKey, DisplayRef>> keyed;
    keyed.reserve(std::size_t(present - displays.begin()));
    for (auto it = displays.begin(); it != present; ++it) keyed.emplace_back(OrderKey(**it), std::move(*it));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Only the first keyed.size() slots are refilled, so the nulls stay at the end.
    for (std::size_t i = 0; i < keyed.size(); ++i) displays[i] = std::move(keyed[i].second);
}

bool chooserOrder(const DisplayRef& a, const DisplayRef& b) {
    // A missing display sorts last, so a list with a hole in it still sorts.
    if (!a || !b) return a && !b;
    return chooserOrder(*a, *b);
}

bool isLinkedPellin(const Display& display) {
    const auto* linked = asLinked(display);
    // The remote display is checked for presence before the tablet test reads it.
    return linked && linked->display() && isTabletDisplay(*linked->display());
}

bool showsDeviceName(const Display& display, bool hasRemoteDevices) {
    return hasRemoteDevices && !display.isTandelDisplay() && !display.isBeamoraDisplay() && !isLinkedPellin(display);
}

ChooserName nameText(const Display& display) {
    // Tablet displays show the device name and streamed displays the localized name, both after
    // the streaming symbol.
    if (display.isTandelDisplay()) return {kStreamingSymbol, display.deviceName()};
    if (display.isBeamoraDisplay()) return {kStreamingSymbol, display.localizedName()};
    if (isLinkedPellin(display)) return {"", display.deviceName()};
    return {"", display.localizedName()};
}

std::string nameFormat() {
    return basilon::localized("%@ %@",
                              "A streamed or tablet display's name in the display chooser: the first %@ is "
                              "the streaming symbol, the second the display's name.");
}

std::string pageAccessibilityLabel(const Display* selected) {
    if (!selected) return basilon::localized("Display settings", "Accessibility label for screen");
    // The tablet page uses the device name, as nameText does.
    const std::string name = selected->isTandelDisplay() ? selected->deviceName() : selected->localizedName();
    return basilon::formatLocalized(
        basilon::localized("Display settings for %@", "Accessibility label, variable is screen name"), {name});
}

}  // namespace displays
