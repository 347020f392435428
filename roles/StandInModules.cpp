#include "roles/DisplayModePicker.h"
#include "roles/TandelModule.h"

// Stand-ins for the roles subsystem's modules; each is replaced by its
// real model when that subsystem lands.
namespace displays {

DisplayModePicker::DisplayModePicker(const DisplayRef& display, bool needsHeader, bool settingsView)
    : DisplayModule(display), _needsHeader(needsHeader), _settingsView(settingsView) {
    refresh();
}

void DisplayModePicker::update() { refresh(); }

TandelModule::TandelModule(const DisplayRef& display) : DisplayModule(display) {}

void TandelModule::update() { DisplayModule::update(); }

}  // namespace displays
