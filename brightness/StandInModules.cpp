/*
 * Keeps the brightness manager's set of monitored display IDs in step with module activation. A
 * brightness module adds its display's ID after the base activation and removes it after the base
 * deactivation. Each step is skipped when the module's display is gone. The ambient-tint module is
 * visible only when both its supported flag and its available flag are set.
 */
#include "brightness/AmbitintModule.h"
#include "brightness/BrightnessManager.h"
#include "brightness/BrightnessModule.h"

#include "core/Display.h"

#include "platform/Runtime.h"

// The brightness subsystem's models as the display model needs them; each is replaced by
// its real model when that subsystem lands.
namespace displays {

std::shared_ptr<BrightnessManager> BrightnessManager::shared() {
    return runtime::resetScopedInstance<BrightnessManager>();
}

void BrightnessManager::startMonitoring(const Display& display) { _monitored.insert(display.displayID()); }

void BrightnessManager::stopMonitoring(const Display& display) { _monitored.erase(display.displayID()); }

BrightnessModule::BrightnessModule(const DisplayRef& display) : DisplayModule(display) {}

void BrightnessModule::activate() {
    DisplayModule::activate();
    if (const auto display = this->display()) BrightnessManager::shared()->startMonitoring(*display);
}

void BrightnessModule::deactivate() {
    DisplayModule::deactivate();
    if (const auto display = this->display()) BrightnessManager::shared()->stopMonitoring(*display);
}

AmbitintModule::AmbitintModule(const DisplayRef& display) : DisplayModule(display) {}

bool AmbitintModule::isVisible() const { return _ambitintSupported && _ambitintAvailable; }

}  // namespace displays
