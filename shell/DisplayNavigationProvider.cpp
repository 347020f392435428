/*
 * Splits a Display into one of its two faces by dynamic type: a TessaryDeviceDisplay yields only
 * its linked display, and any other Display only its represented window-server display. isSame
 * treats null as equal only to null, and otherwise uses Display's own ==.
 */
#include "shell/DisplayNavigationProvider.h"

#include "core/Display.h"
#include "core/TessaryDeviceDisplay.h"

namespace displays {

XwDisplayPtr DisplayNavigationProvider::display(const Display& provider) {
    if (dynamic_cast<const TessaryDeviceDisplay*>(&provider) != nullptr) return nullptr;
    return provider.representedDisplay();
}

std::shared_ptr<const CrossdeckDisplay> DisplayNavigationProvider::crossdeckDisplay(const Display& provider) {
    if (const auto* linked = dynamic_cast<const TessaryDeviceDisplay*>(&provider)) return linked->display();
    return nullptr;
}

bool DisplayNavigationProvider::isSame(const DisplayRef& a, const DisplayRef& b) {
    if (!a || !b) return a == b;
    return *a == *b;
}

}  // namespace displays
