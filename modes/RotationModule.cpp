#include "modes/RotationModule.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "modes/DisplayModeOperations.h"

#include "platform/Morvane.h"
#include "platform/Runtime.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

namespace displays {

namespace {

std::string quotedLabel(const std::string& text) { return "\u201C" + text + "\u201D"; }

}  // namespace

RotationModule::RotationModule(const DisplayRef& display) : DisplayModule(display) {
    const std::int32_t orientation = display->representedDisplay()->orientation();
    _currentRotation.storeWithoutNotifying(orientation);
    log(ulog::Level::debug, "currentRotation " + std::to_string(orientation), "init(_:)");
}

void RotationModule::setCurrentRotation(std::int32_t rotation) {
    const auto display = this->display();
    if (!display) return;
    bool requested = false;
    const auto& approved = _approvedRotations.peek();
    if (std::find(approved.begin(), approved.end(), rotation) == approved.end()) {
        const auto manager = DisplaysManager::shared();
        const bool confirmationPending = manager->hasRestoreOperation();
        const std::int32_t old = _currentRotation.peek();
        auto self = std::static_pointer_cast<RotationModule>(shared_from_this());
        manager->requestConfirmation(display,
                                     [self, old](const DisplayRef& restored) { self->restore(restored, old); });
        requested = !confirmationPending;
        _approvedRotations.mutate([rotation](std::vector<std::int32_t>& rotations) { rotations.push_back(rotation); });
    }
    log(ulog::Level::debug,
        "Setting the rotation for " + quotedLabel(display->localizedName()) + " to " + std::to_string(rotation) +
            " degrees",
        "_currentRotation");
    const bool alreadyShown = display->representedDisplay()->orientation() == rotation;
    display->setOrientation(rotation);
    // A rotation the display already shows reconfigures nothing, so no rebuild would raise
    // its confirmation until some later, unrelated one.
    if (requested && alreadyShown) dropUnneededConfirmation(display->displayID());
    _currentRotation.set(rotation);
}

void RotationModule::restore(const DisplayRef& display, std::int32_t old) {
    const std::string label = display ? display->localizedName() : std::string();
    log(ulog::Level::debug, "User reverted from the confirmation dialog for " + quotedLabel(label), "_currentRotation");
    _approvedRotations.mutate([](std::vector<std::int32_t>& rotations) {
        if (rotations.size() > 1) rotations.pop_back();
    });
    if (display && display->representedDisplay()->orientation() == old) {
        log(ulog::Level::debug,
            "Restoring the rotation for " + quotedLabel(label) + " to " + std::to_string(old) +
                " degrees asynchronously",
            "_currentRotation");
        auto self = std::static_pointer_cast<RotationModule>(shared_from_this());
        runtime::Task<>::onMain([self, old]() -> runtime::Async<void> {
            try {
                co_await runtime::sleep(std::chrono::milliseconds(500));
            } catch (const std::exception& error) {
                log(ulog::Level::error, std::string("Could not wait for 500 mS: ") + error.what(), "_currentRotation");
                co_return;
            }
            self->setCurrentRotation(old);
        });
        return;
    }
    log(ulog::Level::debug,
        "Restoring the rotation for " + quotedLabel(label) + " to " + std::to_string(old) + " degrees",
        "_currentRotation");
    setCurrentRotation(old);
}

}  // namespace displays
