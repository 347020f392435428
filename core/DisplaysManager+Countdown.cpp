#include "core/CountdownText.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/runtime/CancellationError.h"

#include <exception>

namespace displays {

void DisplaysManager::requestConfirmation(const DisplayRef& display, RestoreOperation restoreOperation) {
    trace("requestConfirmation(forDisplay:restoreOperation:)");
    // Changes of one display that wait for confirmation together are undone together, the
    // newest first, so that a revert brings back the last state the user confirmed.
    if (_restoreOperation.peek() && _restoreDisplayID.peek() == display->displayID()) {
        restoreOperation = [newer = std::move(restoreOperation),
                            older = _restoreOperation.peek()](const DisplayRef& shown) {
            if (newer) newer(shown);
            older(shown);
        };
    }
    _restoreDisplayID.set(display->displayID());
    _restoreOperation.set(std::move(restoreOperation));
}

void DisplaysManager::confirmIfNeeded() {
    trace("confirmIfNeeded()");
    if (!_restoreDisplayID.peek() && !_restoreOperation.peek()) {
        _restoreDisplayID.set(std::nullopt);
        _restoreOperation.set(nullptr);
        return;
    }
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
    const auto displayID = _restoreDisplayID.peek();
    const RestoreOperation operation = _restoreOperation.peek();
    if (displayID && operation) {
        // The display as the map holds it now: the one recorded may have been replaced. It is
        // held here, since a restore that reconfigures the display may rebuild the map.
        const DisplayMap& map = _allDisplaysMap.peek();
        const auto entry = map.find(*displayID);
        if (const DisplayRef display = entry == map.end() ? nullptr : entry->second) operation(display);
    }
    _restoreDisplayID.set(std::nullopt);
    _restoreOperation.set(nullptr);
    cancelCountdownTask();
}

void DisplaysManager::completeOperation() {
    trace("completeOperation()");
    _restoreDisplayID.set(std::nullopt);
    _restoreOperation.set(nullptr);
    cancelCountdownTask();
}

void DisplaysManager::cancelCountdownTask() {
    if (const auto& task = _countdownTask.peek()) {
        task->cancel();
        _countdownTask.set(std::nullopt);
    }
}

}  // namespace displays
