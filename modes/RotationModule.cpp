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
#include <utility>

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
    bool superseding = false;
    const auto& approved = _approvedRotations.peek();
    if (std::find(approved.begin(), approved.end(), rotation) == approved.end()) {
        const auto manager = DisplaysManager::shared();
        const bool confirmationPending = manager->hasRestoreOperation(display->displayID());
        if (!confirmationPending) _unconfirmedApprovals = 0;
        ++_unconfirmedApprovals;
        const std::int32_t old = _currentRotation.peek();
        auto self = std::static_pointer_cast<RotationModule>(shared_from_this());
        manager->requestConfirmation(
            display, [self, old](const DisplayRef& restored) { self->restore(restored, old); },
            [rotation](const Display& shown) { return shown.representedDisplay()->orientation() == rotation; });
        requested = !confirmationPending;
        _approvedRotations.mutate([rotation](std::vector<std::int32_t>& rotations) { rotations.push_back(rotation); });
    } else if (!_restoring) {
        superseding = supersedePendingRotation(display);
    }
    log(ulog::Level::debug,
        "Setting the rotation for " + quotedLabel(display->localizedName()) + " to " + std::to_string(rotation) +
            " degrees",
        "_currentRotation");
    const bool alreadyShown = display->representedDisplay()->orientation() == rotation;
    // A rotation still on its way may land after this one unless this one is sent as well.
    if (superseding && alreadyShown) {
        display->representedDisplay()->setOrientation(rotation);
    } else {
        display->setOrientation(rotation);
    }
    // A rotation the display already shows reconfigures nothing, so no rebuild would raise
    // its confirmation until some later, unrelated one.
    if (requested && alreadyShown) dropUnneededConfirmation(display->displayID());
    _currentRotation.set(rotation);
    if (alreadyShown) {
        _rotationUnderWay.reset();
        return;
    }
    _rotationUnderWay = rotation;
    const std::uint64_t generation = ++_rotationGeneration;
    std::weak_ptr<RotationModule> weak = std::static_pointer_cast<RotationModule>(shared_from_this());
    runtime::Task<>::onMain([weak, generation]() -> runtime::Async<void> {
        try {
            co_await runtime::sleep(kSettingTakeUpTime);
        } catch (const std::exception&) {
            co_return;
        }
        const auto self = weak.lock();
        if (!self || generation != self->_rotationGeneration || !self->_rotationUnderWay) co_return;
        self->_rotationUnderWay.reset();
        self->followDisplay();
    });
}

void RotationModule::update() {
    DisplayModule::update();
    const auto display = this->display();
    if (!display) return;
    const std::int32_t shown = display->representedDisplay()->orientation();
    if (_rotationUnderWay == shown) _rotationUnderWay.reset();
    // A rotation just applied may still be on its way to the display.
    if (!_rotationUnderWay) followDisplay();
}

void RotationModule::followDisplay() {
    const auto display = this->display();
    if (!display) return;
    const std::int32_t shown = display->representedDisplay()->orientation();
    if (shown == _currentRotation.peek()) return;
    log(ulog::Level::debug,
        "The rotation of " + quotedLabel(display->localizedName()) + " is " + std::to_string(shown) + " degrees",
        "update()");
    // Stored as shown, without applying it or asking for a confirmation: the display has it.
    _currentRotation.set(shown);
}

bool RotationModule::supersedePendingRotation(const DisplayRef& display) {
    const auto manager = DisplaysManager::shared();
    if (!manager->hasRestoreOperation(display->displayID()) || manager->showConfirmationAlert()) return false;
    log(ulog::Level::debug,
        "A new choice for " + quotedLabel(display->localizedName()) +
            " replaces the rotation that waited for confirmation.",
        "_currentRotation");
    manager->dropConfirmation(display->displayID());
    _approvedRotations.mutate([count = std::exchange(_unconfirmedApprovals, 0)](std::vector<std::int32_t>& rotations) {
        for (std::size_t i = 0; i < count && rotations.size() > 1; ++i) rotations.pop_back();
    });
    return true;
}

void RotationModule::restore(const DisplayRef& display, std::int32_t old) {
    const std::string label = display ? display->localizedName() : std::string();
    log(ulog::Level::debug, "User reverted from the confirmation dialog for " + quotedLabel(label), "_currentRotation");
    _approvedRotations.mutate([](std::vector<std::int32_t>& rotations) {
        if (rotations.size() > 1) rotations.pop_back();
    });
    if (_unconfirmedApprovals > 0) --_unconfirmedApprovals;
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
            self->_restoring = true;
            self->setCurrentRotation(old);
            self->_restoring = false;
        });
        return;
    }
    log(ulog::Level::debug,
        "Restoring the rotation for " + quotedLabel(label) + " to " + std::to_string(old) + " degrees",
        "_currentRotation");
    _restoring = true;
    setCurrentRotation(old);
    _restoring = false;
}

}  // namespace displays
