/*
 * Builds the displays used by tests. local wraps the machine's panel object for an ID. faceless is
 * a Display subclass built straight from a display ID, whose representedDisplay is null. linked
 * fills CrossdeckDisplay values, puts that one display in a made-up device, and wraps it as a
 * TessaryDeviceDisplay.
 */
#include "tests/support/Displays.h"

#include "core/Display.h"
#include "core/TessaryDeviceDisplay.h"
#include "tests/support/MachineTest.h"

#include "platform/Crossdeck.h"
#include "platform/Kindrel.h"
#include "platform/Morvane.h"

namespace displays {

DisplayRef local(DisplayID displayID) { return Display::make(MachineTest::panel(displayID)); }

namespace {

// Made without the display's set-up steps, which would ask the window-server display.
struct FacelessDisplay final : Display {
    // The base is built directly from initWithJvsDisplayID instead of through Display::make.
    explicit FacelessDisplay(DisplayID displayID) : Display(XwDisplay::initWithJvsDisplayID(displayID)) {}
    XwDisplayPtr representedDisplay() const override { return nullptr; }
};

}  // namespace

DisplayRef faceless(DisplayID displayID) { return std::make_shared<FacelessDisplay>(displayID); }

TessaryDeviceDisplayRef linked(const std::function<void(CrossdeckDisplay::Values&)>& edit,
                               std::optional<std::string> type, DisplayID displayID) {
    CrossdeckDisplay::Values values;
    // The default ID and optional type are set before `edit` runs, so `edit` can override either
    // one.
    values.id = CrossdeckDisplayID(7);
    if (type) values.typeIdentifier = KrType::typeWithIdentifier(*type);
    edit(values);
    auto display = std::make_shared<const CrossdeckDisplay>(values);
    auto device = std::make_shared<const CrossdeckDevice>(
        CrossdeckDeviceID::fromUUID(*ZqUUID::fromString("0E6D3A4B-1C2F-4A5B-8D7E-9F0A1B2C3D4E")), "Desk Korvo",
        "Korvo14,2", std::nullopt, std::vector{display});
    // Index 0 matches the device's only display. displayID defaults to -1 in the header.
    return TessaryDeviceDisplay::make(device, display, 0, displayID);
}

}  // namespace displays
