#include "core/CountdownText.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/morvane/XwDisplayMgr.h"
#include "platform/runtime/CancellationError.h"

#include <algorithm>
#include <exception>

namespace displays {

void DisplaysManager::requestConfirmation(const DisplayRef& display, RestoreOperation restoreOperation,
                                          ChangeShown shown, ModuleType setting) {
    trace("requestConfirmation(forDisplay:restoreOperation:)");
    const PendingKey key{display->displayID(), setting};
    const bool waitsToShow = static_cast<bool>(shown);
    bool keepWayBack = false;
    _pendingChanges.mutate([&](PendingChanges& pending) { keepWayBack = pending.request(key, waitsToShow); });
    // A newer change of a setting that still waits goes back where the older one would: to
    // the value the person last accepted, not to the unconfirmed one in between.
    auto& wayBack = _wayBacks[key];
    if (!keepWayBack || !wayBack.operation) wayBack.operation = std::move(restoreOperation);
    wayBack.shown = std::move(shown);
    _restoreDisplayID.set(key.displayID);
}

void DisplaysManager::dropConfirmation(DisplayID displayID, ModuleType setting, PendingEvent reason) {
    const PendingKey key{displayID, setting};
    const auto stage = _pendingChanges.peek().stage(key);
    if (!stage) return;
    // What the dialog asks about is answered there.
    if (reason == PendingEvent::supersede && *stage == PendingStage::shown && _showConfirmationAlert.peek()) return;
    _pendingChanges.mutate([key, reason](PendingChanges& pending) { pending.giveUp(key, reason); });
    forgetSettledWayBacks();
}

void DisplaysManager::forgetSettledWayBacks() {
    const PendingChanges& pending = _pendingChanges.peek();
    std::erase_if(_wayBacks, [&pending](const auto& entry) { return !pending.contains(entry.first); });
    _restoreDisplayID.set(pending.newest());
}

bool DisplaysManager::isLeaving(DisplayID displayID) const {
    for (const auto& [linked, synthetic] : _tessaryIDToDisplayID.peek())
        if (synthetic == displayID) return false;
    if (!_displayManager) return false;
    const auto listed = _displayManager->displays();
    return std::none_of(listed.begin(), listed.end(), [displayID](const XwDisplayRef& display) {
        return display && display->displayID() == displayID;
    });
}

void DisplaysManager::confirmIfNeeded() {
    trace("confirmIfNeeded()");
    if (_pendingChanges.peek().empty()) {
        _restoreDisplayID.set(std::nullopt);
        _pendingChanges.set({});
        _wayBacks.clear();
        return;
    }
    // A change is asked about once the display shows it: one that has not reached its display
    // (a slow display, a switch that never took) is not asked about yet. A display that left
    // is followed by nothing.
    const DisplayMap& map = _allDisplaysMap.peek();
    bool anyShown = false;
    _pendingChanges.mutate([&](PendingChanges& pending) {
        anyShown = pending.rebuilt(
            [&](PendingKey key) {
                const auto wayBack = _wayBacks.find(key);
                const auto entry = map.find(key.displayID);
                if (wayBack == _wayBacks.end() || !wayBack->second.shown) return true;
                return entry != map.end() && entry->second && wayBack->second.shown(*entry->second);
            },
            [&](DisplayID displayID) { return map.contains(displayID) && !isLeaving(displayID); });
    });
    forgetSettledWayBacks();
    if (!anyShown && !_showConfirmationAlert.peek()) return;
    log(ulog::Level::debug, "showConfirmationAlert", "confirmIfNeeded()");
    setShowConfirmationAlert(true);
}

void DisplaysManager::setShowConfirmationAlert(bool show) {
    const bool previous = _showConfirmationAlert.peek();
    _showConfirmationAlert.set(show);
    if (previous == show) return;
    if (show) {
        startCountdown();
    } else {
        cancelCountdownTask();
    }
}

void DisplaysManager::startCountdown() {
    if (_countdownTask.peek()) {
        log(ulog::Level::error, "Countdown already in progress. Ignoring...", "startCountdown()");
        return;
    }
    _countdownSeconds.set(kCountdownStartSeconds);
    _countdownRemainingString.set(countdownText(_countdownFormatter, _countdownSeconds.peek()));
    const int passes = static_cast<int>(_countdownSeconds.peek());
    std::weak_ptr<DisplaysManager> weak = weak_from_this();
    _countdownTask.set(runtime::Task<>::onMain([weak, passes]() -> runtime::Async<void> {
        for (int pass = 0; pass <= passes; ++pass) {
            try {
                co_await runtime::sleep(kCountdownTickInterval);
            } catch (const std::exception& error) {
                // Confirm, Revert and dismissal cancel the countdown: only another failure is an error.
                log(runtime::isCancellation(error) ? ulog::Level::debug : ulog::Level::error,
                    std::string("Could not wait for 1 second: ") + error.what(), "startCountdown()");
                co_return;
            }
            if (auto self = weak.lock()) self->countdownTick();
        }
    }));
}

void DisplaysManager::countdownTick() {
    _countdownSeconds.set(_countdownSeconds.peek() - 1.0);
    _countdownRemainingString.set(countdownText(_countdownFormatter, _countdownSeconds.peek()));
    if (_countdownSeconds.peek() != 0.0) return;
    revertOperation();
    setShowConfirmationAlert(false);
    cancelCountdownTask();
}

void DisplaysManager::revertOperation() {
    trace("revertOperation()");
    // Every change the dialog asked about goes back, the newest setting's first; one its
    // display does not show yet keeps its way back until it does. Each restore is given the
    // display as the map holds it then, held here, since a restore that reconfigures its
    // display may rebuild the map; a display that is leaving, which the map still holds until
    // the next rebuild, is restored no more than one that has left. Requests the restores
    // make are dropped with them.
    std::vector<PendingKey> reverted;
    _pendingChanges.mutate([&reverted](PendingChanges& pending) { reverted = pending.answer(PendingEvent::revert); });
    std::vector<RestoreOperation> operations;
    for (const PendingKey key : reverted) {
        const auto wayBack = _wayBacks.find(key);
        operations.push_back(wayBack == _wayBacks.end() ? RestoreOperation() : wayBack->second.operation);
    }
    for (std::size_t index = 0; index < reverted.size(); ++index) {
        if (!operations[index]) continue;
        const DisplayMap& map = _allDisplaysMap.peek();
        const auto entry = map.find(reverted[index].displayID);
        if (entry == map.end() || isLeaving(reverted[index].displayID)) continue;
        if (const DisplayRef display = entry->second) operations[index](display);
    }
    _pendingChanges.mutate([&reverted](PendingChanges& pending) {
        for (const PendingKey key : reverted) pending.discard(key);
    });
    forgetSettledWayBacks();
    cancelCountdownTask();
}

void DisplaysManager::completeOperation() {
    trace("completeOperation()");
    _pendingChanges.mutate([](PendingChanges& pending) { pending.answer(PendingEvent::confirm); });
    forgetSettledWayBacks();
    cancelCountdownTask();
}

void DisplaysManager::cancelCountdownTask() {
    if (const auto& task = _countdownTask.peek()) {
        task->cancel();
        _countdownTask.set(std::nullopt);
    }
}

}  // namespace displays
