/*
 * Builds, on top of DisplayFixture, the displays and scenarios that the chooser's tests use. It
 * makes machine displays from a panel, displays that skip the window-server set-up, and linked
 * displays of a made-up device. It can also switch the machine to a scenario with a tablet used as
 * a display, on a fresh runtime. The journal helpers read and clear the simulated machine's shared
 * journal, so previewCalls() returns only the calls made since the last clearJournal().
 */
#include "tests/shell/ChooserFixture.h"

#include "core/Display.h"
#include "core/TessaryDeviceDisplay.h"
#include "shell/PaneMakers.h"

#include "platform/Crossdeck.h"
#include "platform/Kindrel.h"
#include "platform/Morvane.h"
#include "platform/Runtime.h"
#include "platform/sim/Machine.h"

#include <nlohmann/json.hpp>

namespace displays {

void ChooserFixture::SetUp() {
    // The base set-up runs before the pane makers are registered.
    DisplayFixture::SetUp();
    registerPaneMakers();
}

DisplayRef ChooserFixture::local(DisplayID displayID) { return Display::make(panel(displayID)); }

namespace {

// Made without the display's set-up steps, which would ask the window-server display.
struct FacelessDisplay final : Display {
    // The window-server display is made from the ID alone, and representedDisplay() returns null,
    // so this display answers no window-server display.
    explicit FacelessDisplay(DisplayID displayID) : Display(XwDisplay::initWithJvsDisplayID(displayID)) {}
    XwDisplayPtr representedDisplay() const override { return nullptr; }
};

}  // namespace

DisplayRef ChooserFixture::faceless(DisplayID displayID) { return std::make_shared<FacelessDisplay>(displayID); }

// The values start with linked ID 7 and, when given, `type`. `edit` runs after both, so it can
// override either of them. The device wraps that one display under a fixed ID and name, and the
// result carries `displayID`.
TessaryDeviceDisplayRef ChooserFixture::linked(const std::function<void(CrossdeckDisplay::Values&)>& edit,
                                               std::optional<std::string> type, DisplayID displayID) {
    CrossdeckDisplay::Values values;
    values.id = CrossdeckDisplayID(7);
    if (type) values.typeIdentifier = KrType::typeWithIdentifier(*type);
    edit(values);
    auto display = std::make_shared<const CrossdeckDisplay>(values);
    // The device ID and name are fixed, so every call describes the same device.
    auto device = std::make_shared<const CrossdeckDevice>(
        CrossdeckDeviceID::fromUUID(*ZqUUID::fromString("0E6D3A4B-1C2F-4A5B-8D7E-9F0A1B2C3D4E")), "Desk Korvo",
        "Korvo14,2", std::nullopt, std::vector{display});
    return TessaryDeviceDisplay::make(device, display, 0, displayID);
}

void ChooserFixture::useTabletScenario(bool headWorn, bool spacesSpanDisplays) {
    // A fresh runtime drops the shared tablet settings, which keep what they asked first.
    runUntilIdle();
    runtime::reset(runtime::Mode::deterministic);
    useScenario([&](sim::Scenario& scenario) {
        // The window server reports mode 0 when spaces span displays and 1 when they do not.
        scenario.windowServer.spaceManagementMode = spacesSpanDisplays ? 0 : 1;
        scenario.sections["tandel"] = nlohmann::json::parse(R"({"devices": [{
            "id": "8B2F6C1D-4E3A-4B9C-A7D5-0F1E2D3C4B5A", "name": "Studio Pellin",
            "connected": true, "displayID": 20}]})");
        // The head-worn flag is set on the parsed device after parsing, so the JSON text itself
        // stays fixed.
        scenario.sections["tandel"]["devices"][0]["headWorn"] = headWorn;
    });
}

// The arguments come back in journal order.
std::vector<std::string> ChooserFixture::previewCalls() {
    std::vector<std::string> calls;
    for (const auto& entry : sim::Machine::shared()->journal().entriesFor("displayEnclosurePreview"))
        calls.push_back(entry.arguments);
    return calls;
}

void ChooserFixture::clearJournal() { sim::Machine::shared()->journal().clear(); }

}  // namespace displays
