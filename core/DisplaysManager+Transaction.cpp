#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/OriginShift.h"
#include "core/TessaryDeviceDisplay.h"
#include "core/WindowServerOrigin.h"

#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/crossdeck/CrossdeckError.h"
#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/windowserver/Jvs.h"

#include <cmath>
#include <string>

namespace displays {

namespace {

constexpr const char* kWorkerFunction = "applyConfigurationChanges(displaysRearranged:)";
// The result code of a linked-device origin the framework refused.
constexpr std::int32_t kLinkedOriginRefused = 1000;

std::string originLine(const Display& display, JvPoint origin) {
    return "Processing: \u201c" + display.localizedName() + "\u201d (" + std::to_string(display.displayID()) +
           "), origin: " + JvPointText(origin);
}

bool isFinite(const JvRect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

// Puts a display's rect back where its platform has the display: a local display re-reads
// its bounds from the window server, a linked display takes the rect its device last
// reported. A rect that still is not finite becomes the zero rect.
void takePlatformRect(Display& display) {
    if (auto* linked = dynamic_cast<TessaryDeviceDisplay*>(&display)) {
        linked->setScreenRect(linked->lastXdScreenRect());
    } else {
        display.update(display.representedDisplay());
    }
    if (!isFinite(display.screenRect())) display.setScreenRect(JvRect{});
}

}  // namespace

void DisplaysManager::applyDisplayConfiguration(bool displaysRearranged) {
    _displayStateChangedByRearrangement.set(displaysRearranged);
    ZqNotificationCenter::defaultCenter().post(kDisplaysWillReconfigureNotification);
    ++_runningTransactions;
    _isChangingConfiguration.set(true);
    // The transaction keeps the manager until it has posted its result.
    auto self = shared_from_this();
    runtime::Task<>::onMain([self, displaysRearranged]() -> runtime::Async<void> {
        co_await self->applyConfigurationChanges(displaysRearranged);
    });
}

// One origin transaction across both frameworks: the configurations it opened and its
// outcome so far. Its steps run in order from applyConfigurationChanges().
struct DisplaysManager::Transaction {
    explicit Transaction(DisplaysManager& manager) : manager(manager) {}

    runtime::Async<void> openConfigurations();
    void moveDisplays();
    runtime::Async<void> completeOrCancel();
    void putBackUnmovedRects();

    DisplaysManager& manager;
    // The linked-device configuration, absent when that framework would not open one.
    std::shared_ptr<CrossdeckDisplayConfiguration> linked;
    JvsDisplayConfigRef config = 0;
    // Whether the window server's configuration is open and still has to be closed.
    bool configOpen = false;
    std::int32_t code = kJvsErrorSuccess;

private:
    // Sends one display's new origin; false when the transaction must stop.
    bool moveDisplay(DisplayID displayID, const DisplayRef& display);
    void completeWindowServer();
    runtime::Async<void> commitLinked();
    runtime::Async<void> cancel();
};

runtime::Async<void> DisplaysManager::Transaction::openConfigurations() {
    // The linked-device framework may block while it opens a configuration: off main.
    std::string linkedError;
    co_await runtime::hop(runtime::concurrentExecutor());
    try {
        linked = CrossdeckManager::shared()->beginDisplayConfiguration();
    } catch (const CrossdeckError& error) {
        linkedError = error.description();
    }
    co_await runtime::hop(runtime::mainExecutor());
    if (!linked) log(ulog::Level::error, "Could not fetch Crossdeck config: " + linkedError, kWorkerFunction);

    const JvsError began = JvsBeginDisplayConfiguration(&config);
    configOpen = began == kJvsErrorSuccess;
    if (!configOpen) {
        log(ulog::Level::error, "JvsBeginDisplayConfiguration failed. Error = " + std::to_string(began),
            kWorkerFunction);
        code = began;
    }
}

void DisplaysManager::Transaction::moveDisplays() {
    if (!configOpen) return;
    const DisplayMap displays = manager._allDisplaysMap.peek();
    for (const auto& [displayID, display] : displays) {
        if (!moveDisplay(displayID, display)) break;
    }
}

bool DisplaysManager::Transaction::moveDisplay(DisplayID displayID, const DisplayRef& display) {
    const JvRect rect = display->screenRect();
    if (rect == display->savedScreenRect() || display->mirrorMasterDisplayID() != 0) return true;
    const JvPoint origin = rect.origin;
    log(ulog::Level::info, originLine(*display, origin), kWorkerFunction);
    const auto tessary = std::dynamic_pointer_cast<TessaryDeviceDisplay>(display);
    if (tessary && !linked) return true;
    const auto integral = windowServerOrigin(origin);
    if (!integral) {
        // Neither framework can place a display at such a point; sending a clamped or
        // wrapped value would put it somewhere the user never asked for.
        log(ulog::Level::error,
            "Refused display origin " + JvPointText(origin) + " for \u201c" + display->localizedName() +
                "\u201d: not a finite 32-bit point",
            kWorkerFunction);
        code = kJvsErrorIllegalArgument;
        return false;
    }
    if (tessary) {
        try {
            linked->setOrigin(origin, tessary->display()->id());
        } catch (const CrossdeckError& error) {
            log(ulog::Level::error, "Failed to set display origin for Tessary device: " + error.localizedDescription(),
                kWorkerFunction);
            code = kLinkedOriginRefused;
            return false;
        }
        return true;
    }
    if (linked) {
        try {
            linked->setOrigin(origin, displayID);
        } catch (const CrossdeckError& error) {
            log(ulog::Level::error, "Failed to reflect display origin to Tessary: " + error.localizedDescription(),
                kWorkerFunction);
        }
    }
    if (const JvsError error = JvsConfigureDisplayOrigin(config, displayID, integral->x, integral->y); error) {
        log(ulog::Level::error, "Failed to configure display origin. Error = " + std::to_string(error),
            kWorkerFunction);
        code = error;
        return false;
    }
    return true;
}

runtime::Async<void> DisplaysManager::Transaction::completeOrCancel() {
    if (code == kJvsErrorSuccess) completeWindowServer();
    if (code == kJvsErrorSuccess) {
        co_await commitLinked();
    } else {
        co_await cancel();
    }
}

// A completion the window server refuses closes the transaction with nothing applied:
// the outcome is that failure, never a success.
void DisplaysManager::Transaction::completeWindowServer() {
    const JvsError completed = JvsCompleteDisplayConfiguration(config);
    configOpen = false;
    if (completed != kJvsErrorSuccess) {
        log(ulog::Level::error, "JvsCompleteDisplayConfiguration failed. Error = " + std::to_string(completed),
            kWorkerFunction);
        code = completed;
    }
}

runtime::Async<void> DisplaysManager::Transaction::commitLinked() {
    std::string commitError;
    bool commitFailed = false;
    if (linked) {
        co_await runtime::hop(runtime::concurrentExecutor());
        try {
            linked->commit();
        } catch (const CrossdeckError& error) {
            commitFailed = true;
            commitError = error.description();
        }
        co_await runtime::hop(runtime::mainExecutor());
    }
    // The window server took the origins; a linked device that could not follow only
    // leaves its own displays where they were, so the outcome stays a success.
    if (commitFailed)
        log(ulog::Level::error, "Could not commit Crossdeck configuration: " + commitError, kWorkerFunction);
    CrossdeckManager::shared()->objectWillChange().send();
}

runtime::Async<void> DisplaysManager::Transaction::cancel() {
    if (configOpen) JvsCancelDisplayConfiguration(config);
    if (linked) {
        co_await runtime::hop(runtime::concurrentExecutor());
        linked->cancel();
        co_await runtime::hop(runtime::mainExecutor());
    }
}

// After a refusal no display moved, so the model shows every moved display where the
// platforms still have it; an origin that could not be sent never stays in a rect.
void DisplaysManager::Transaction::putBackUnmovedRects() {
    const DisplayMap afterwards = manager._allDisplaysMap.peek();
    bool putBack = false;
    for (const auto& [displayID, display] : afterwards) {
        const JvRect rect = display->screenRect();
        if ((code != kJvsErrorSuccess && rect != display->savedScreenRect()) || !isFinite(rect)) {
            takePlatformRect(*display);
            putBack = true;
        }
    }
    // No rebuild follows a refusal: the map's readers (the arrangement) hear of the
    // displays being back where they were from the map itself.
    if (putBack) manager._allDisplaysMap.set(afterwards);
}

runtime::Async<void> DisplaysManager::applyConfigurationChanges(bool displaysRearranged) {
    Transaction transaction(*this);
    co_await transaction.openConfigurations();
    transaction.moveDisplays();
    co_await transaction.completeOrCancel();
    transaction.putBackUnmovedRects();
    postTransactionResult(transaction.code);
}

void DisplaysManager::postTransactionResult(std::int32_t code) {
    // The result is always posted, and the changing flag always cleared, even when nobody
    // holds the manager any more.
    auto self = shared_from_this();
    runtime::Task<>::onMain([self, code]() -> runtime::Async<void> {
        ZqNotificationCenter::defaultCenter().post(kDisplaysDidReconfigureNotification, {},
                                                   ZqUserInfo{{kDisplaysDidReconfigureSuccessKey, code == 0}});
        // With overlapping transactions the displays are still changing until the last ends.
        if (self->_runningTransactions > 0) --self->_runningTransactions;
        if (self->_runningTransactions == 0) self->_isChangingConfiguration.set(false);
        co_return;
    });
}

void DisplaysManager::setMainDisplay(const DisplayRef& display) {
    log(ulog::Level::info, "setMainDisplay: " + display->localizedName(), "setMainDisplay(_:)");
    const OriginOffset offset = mainDisplayOffset(display->screenRect().origin);
    const DisplayMap displays = _allDisplaysMap.peek();
    for (const auto& [displayID, each] : displays) {
        each->offsetScreenRect(offset.dx, offset.dy);
        const JvPoint origin = each->screenRect().origin;
        log(ulog::Level::debug, "New origin is x = " + JvFloatText(origin.x) + ", y = " + JvFloatText(origin.y),
            "setMainDisplay(_:)");
    }
    applyDisplayConfiguration(false);
}

}  // namespace displays
