#include "core/CountdownText.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/runtime/CancellationError.h"

#include <algorithm>
#include <exception>

namespace displays {

void DisplaysManager::requestConfirmation(const DisplayRef& display, RestoreOperation restoreOperation,
                                          ChangeShown shown) {
    trace("requestConfirmation(forDisplay:restoreOperation:)");
    const DisplayID displayID = display->displayID();
    const bool waitsToShow = static_cast<bool>(shown);
    auto& wayBack = _wayBacks[displayID];
    if (_pendingChanges.peek().contains(displayID) && wayBack.operation) {
        // Changes of one display that wait for confirmation together are undone together, the
        // newest first, so that a revert brings back the last state the user confirmed. The
        // display has its say once it shows the newest.
        wayBack.operation = [newer = std::move(restoreOperation),
                             older = std::move(wayBack.operation)](const DisplayRef& restored) {
            if (newer) newer(restored);
            if (older) older(restored);
        };
    } else {
        wayBack.operation = std::move(restoreOperation);
    }
    wayBack.shown = std::move(shown);
    _pendingChanges.mutate([&](PendingChanges& pending) { pending.request(displayID, waitsToShow); });
    _restoreDisplayID.set(displayID);
}

void DisplaysManager::dropConfirmation(DisplayID displayID) {
    if (_showConfirmationAlert.peek() || !hasRestoreOperation(displayID)) return;
    _pendingChanges.mutate([displayID](PendingChanges& pending) { pending.supersede(displayID); });
    forgetSettledWayBacks();
}

void DisplaysManager::forgetSettledWayBacks() {
    const PendingChanges& pending = _pendingChanges.peek();
    std::erase_if(_wayBacks, [&pending](const auto& entry) { return !pending.contains(entry.first); });
    _restoreDisplayID.set(pending.newest());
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
            [&](DisplayID displayID) {
                const auto wayBack = _wayBacks.find(displayID);
                const auto entry = map.find(displayID);
                if (wayBack == _wayBacks.end() || !wayBack->second.shown) return true;
                return entry != map.end() && entry->second && wayBack->second.shown(*entry->second);
            },
            [&](DisplayID displayID) { return map.contains(displayID); });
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
    // Every change the dialog asked about goes back, the newest display's first; one its
    // display does not show yet keeps its way back until it does. Each restore is given the
    // display as the map holds it then, held here, since a restore that reconfigures its
    // display may rebuild the map. Requests the restores make are dropped with them.
    std::vector<DisplayID> reverted;
    _pendingChanges.mutate([&reverted](PendingChanges& pending) { reverted = pending.answer(PendingEvent::revert); });
    std::vector<RestoreOperation> operations;
    for (const DisplayID displayID : reverted) {
        const auto wayBack = _wayBacks.find(displayID);
        operations.push_back(wayBack == _wayBacks.end() ? RestoreOperation() : wayBack->second.operation);
    }
    for (std::size_t index = 0; index < reverted.size(); ++index) {
        if (!operations[index]) continue;
        const DisplayMap& map = _allDisplaysMap.peek();
        const auto entry = map.find(reverted[index]);
        if (const DisplayRef display = entry == map.end() ? nullptr : entry->second) operations[index](display);
    }
    _pendingChanges.mutate([&reverted](PendingChanges& pending) {
        for (const DisplayID displayID : reverted) pending.discard(displayID);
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
