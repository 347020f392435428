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

std::vector<std::int32_t> RotationModule::confirmedRotations() const {
    const auto& approved = _approvedRotations.peek();
    const std::size_t unconfirmed = std::min(_unconfirmedApprovals, approved.size() - 1);
    return {approved.begin(), approved.end() - static_cast<std::ptrdiff_t>(unconfirmed)};
}

void RotationModule::setCurrentRotation(std::int32_t rotation) {
    const auto display = this->display();
    if (!display) return;
    const auto manager = DisplaysManager::shared();
    const DisplayID displayID = display->displayID();
    // Approvals are confirmed once nothing of this setting waits for confirmation any more
    // (a revert or a change given up takes its approvals back itself).
    if (!manager->hasRestoreOperation(displayID, ModuleType::rotation)) _unconfirmedApprovals = 0;
    bool requested = false;
    const auto confirmed = confirmedRotations();
    if (std::find(confirmed.begin(), confirmed.end(), rotation) == confirmed.end()) {
        // Not confirmed before: asked about, also when it is the rotation still waiting for
        // its answer or one the display never took up. The way back stays the rotation last
        // accepted while an earlier one of this setting waits.
        const bool confirmationPending = manager->hasRestoreOperation(displayID, ModuleType::rotation);
        const std::int32_t old = _currentRotation.peek();
        auto self = std::static_pointer_cast<RotationModule>(shared_from_this());
        std::weak_ptr<RotationModule> weak = self;
        manager->requestConfirmation(
            display, [self, old](const DisplayRef& restored) { self->restore(restored, old); },
            [weak, rotation](const Display& shown) {
                const auto model = weak.lock();
                return shown.representedDisplay()->orientation() == rotation &&
                       (!model || model->_rotationsUnderWay.doneAt(rotation));
            },
            ModuleType::rotation);
        requested = !confirmationPending;
        const auto& approved = _approvedRotations.peek();
        if (std::find(approved.end() - static_cast<std::ptrdiff_t>(_unconfirmedApprovals), approved.end(), rotation) ==
            approved.end()) {
            ++_unconfirmedApprovals;
            _approvedRotations.mutate(
                [rotation](std::vector<std::int32_t>& rotations) { rotations.push_back(rotation); });
        }
    } else if (!_restoring) {
        supersedePendingRotation(display);
    }
    log(ulog::Level::debug,
        "Setting the rotation for " + quotedLabel(display->localizedName()) + " to " + std::to_string(rotation) +
            " degrees",
        "_currentRotation");
    const std::int32_t shown = display->representedDisplay()->orientation();
    // Sent unless the display will end up showing it anyway; one it shows now while another
    // is on its way is sent all the same, so that it is carried out last.
    const bool send = _rotationsUnderWay.needsSending(rotation, shown);
    const bool alreadyShown = !send && _rotationsUnderWay.empty();
    if (send) {
        if (shown == rotation) {
            display->representedDisplay()->setOrientation(rotation);
        } else {
            display->setOrientation(rotation);
        }
        _rotationsUnderWay.sent(rotation);
    }
    // A rotation the display already shows reconfigures nothing, so no rebuild would raise
    // its confirmation until some later, unrelated one.
    if (requested && alreadyShown) dropUnneededConfirmation(displayID, ModuleType::rotation);
    _currentRotation.set(rotation);
    if (!send) return;
    const std::uint64_t generation = ++_rotationGeneration;
    std::weak_ptr<RotationModule> weak = std::static_pointer_cast<RotationModule>(shared_from_this());
    runtime::Task<>::onMain([weak, generation, rotation]() -> runtime::Async<void> {
        try {
            co_await runtime::sleep(kSettingTakeUpTime);
        } catch (const std::exception&) {
            co_return;
        }
        const auto self = weak.lock();
        if (!self || generation != self->_rotationGeneration || self->_rotationsUnderWay.empty()) co_return;
        self->_rotationsUnderWay.clear();
        self->giveUpRotationNotTakenUp(rotation);
        self->followDisplay();
    });
}

void RotationModule::update() {
    DisplayModule::update();
    const auto display = this->display();
    if (!display) return;
    _rotationsUnderWay.seen(display->representedDisplay()->orientation());
    // A rotation just applied may still be on its way to the display.
    if (_rotationsUnderWay.empty()) followDisplay();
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

void RotationModule::giveUpRotationNotTakenUp(std::int32_t rotation) {
    const auto display = this->display();
    if (!display || DisplaysManager::shared()->allDisplaysMap().count(display->displayID()) == 0) return;
    const std::int32_t shown = display->representedDisplay()->orientation();
    if (shown == rotation) return;
    const auto manager = DisplaysManager::shared();
    if (!manager->hasRestoreOperation(display->displayID(), ModuleType::rotation)) return;
    // A rotation that did not happen leaves nothing to confirm, and is asked about again when
    // it is chosen again. Should it still land, the rotation the display has now follows it.
    manager->dropConfirmation(display->displayID(), ModuleType::rotation, PendingEvent::lapse);
    if (manager->hasRestoreOperation(display->displayID(), ModuleType::rotation)) return;
    takeBackUnconfirmedApprovals();
    display->representedDisplay()->setOrientation(shown);
}

void RotationModule::takeBackUnconfirmedApprovals() {
    _approvedRotations.mutate([count = std::exchange(_unconfirmedApprovals, 0)](std::vector<std::int32_t>& rotations) {
        for (std::size_t i = 0; i < count && rotations.size() > 1; ++i) rotations.pop_back();
    });
}

bool RotationModule::supersedePendingRotation(const DisplayRef& display) {
    const auto manager = DisplaysManager::shared();
    if (!manager->hasRestoreOperation(display->displayID(), ModuleType::rotation) || manager->showConfirmationAlert())
        return false;
    log(ulog::Level::debug,
        "A new choice for " + quotedLabel(display->localizedName()) +
            " replaces the rotation that waited for confirmation.",
        "_currentRotation");
    manager->dropConfirmation(display->displayID(), ModuleType::rotation);
    takeBackUnconfirmedApprovals();
    return true;
}

void RotationModule::restore(const DisplayRef& display, std::int32_t old) {
    const std::string label = display ? display->localizedName() : std::string();
    log(ulog::Level::debug, "User reverted from the confirmation dialog for " + quotedLabel(label), "_currentRotation");
    // One way back undoes every rotation that waited for this answer: their approvals go.
    if (_unconfirmedApprovals == 0) _unconfirmedApprovals = 1;
    takeBackUnconfirmedApprovals();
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
