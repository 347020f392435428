#include "core/CountdownText.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/runtime/CancellationError.h"

#include <algorithm>
#include <exception>

namespace displays {

bool DisplaysManager::hasRestoreOperation(DisplayID displayID) const {
    const auto& pending = _pendingRestores.get();
    return std::any_of(pending.begin(), pending.end(),
                       [displayID](const PendingRestore& restore) { return restore.displayID == displayID; });
}

void DisplaysManager::requestConfirmation(const DisplayRef& display, RestoreOperation restoreOperation,
                                          ChangeShown shown) {
    trace("requestConfirmation(forDisplay:restoreOperation:)");
    const DisplayID displayID = display->displayID();
    _pendingRestores.mutate([&](std::vector<PendingRestore>& pending) {
        const auto same = std::find_if(pending.begin(), pending.end(), [displayID](const PendingRestore& restore) {
            return restore.displayID == displayID;
        });
        if (same == pending.end()) {
            pending.push_back({displayID, std::move(restoreOperation), std::move(shown)});
            return;
        }
        // Changes of one display that wait for confirmation together are undone together, the
        // newest first, so that a revert brings back the last state the user confirmed. The
        // display has its say once it shows the newest.
        same->operation = [newer = std::move(restoreOperation),
                           older = std::move(same->operation)](const DisplayRef& restored) {
            if (newer) newer(restored);
            if (older) older(restored);
        };
        same->shown = std::move(shown);
    });
    _restoreDisplayID.set(displayID);
}

void DisplaysManager::dropConfirmation(DisplayID displayID) {
    if (_showConfirmationAlert.peek() || !hasRestoreOperation(displayID)) return;
    _pendingRestores.mutate([displayID](std::vector<PendingRestore>& pending) {
        std::erase_if(pending, [displayID](const PendingRestore& restore) { return restore.displayID == displayID; });
    });
    const auto& rest = _pendingRestores.peek();
    _restoreDisplayID.set(rest.empty() ? std::nullopt : std::optional<DisplayID>(rest.back().displayID));
}

void DisplaysManager::confirmIfNeeded() {
    trace("confirmIfNeeded()");
    const auto& pending = _pendingRestores.peek();
    if (pending.empty()) {
        _restoreDisplayID.set(std::nullopt);
        _pendingRestores.set({});
        return;
    }
    // A change is confirmed once the display shows it: one that has not reached its display
    // (a slow display, a switch that never took) is not asked about yet.
    const DisplayMap& map = _allDisplaysMap.peek();
    const bool anyShown = std::any_of(pending.begin(), pending.end(), [&map](const PendingRestore& restore) {
        if (!restore.shown) return true;
        const auto entry = map.find(restore.displayID);
        return entry != map.end() && entry->second && restore.shown(*entry->second);
    });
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
    // Every change waiting for confirmation goes back, the newest display's first. Each
    // restore is given the display as the map holds it then, held here, since a restore that
    // reconfigures its display may rebuild the map. Requests the restores make are dropped
    // with the rest.
    const std::vector<PendingRestore> pending = _pendingRestores.peek();
    for (auto restore = pending.rbegin(); restore != pending.rend(); ++restore) {
        if (!restore->operation) continue;
        const DisplayMap& map = _allDisplaysMap.peek();
        const auto entry = map.find(restore->displayID);
        if (const DisplayRef display = entry == map.end() ? nullptr : entry->second) restore->operation(display);
    }
    _restoreDisplayID.set(std::nullopt);
    _pendingRestores.set({});
    cancelCountdownTask();
}

void DisplaysManager::completeOperation() {
    trace("completeOperation()");
    _restoreDisplayID.set(std::nullopt);
    _pendingRestores.set({});
    cancelCountdownTask();
}

void DisplaysManager::cancelCountdownTask() {
    if (const auto& task = _countdownTask.peek()) {
        task->cancel();
        _countdownTask.set(std::nullopt);
    }
}

}  // namespace displays
