#include "core/DeviceLookups.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/OriginShift.h"
#include "core/TessaryDeviceDisplay.h"
#include "core/WindowServerOrigin.h"

#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/crossdeck/CrossdeckError.h"
#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/windowserver/Jvs.h"

#include <algorithm>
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

// The rect the linked device reports for its display now; the rect it last reported when
// its device no longer lists the display.
JvRect reportedRect(const TessaryDeviceDisplay& display) {
    if (display.display()) {
        for (const auto& device : connectedRealDevices(*CrossdeckManager::shared())) {
            for (const auto& linked : device->displays()) {
                if (linked->id() == display.display()->id()) return linked->screenRect();
            }
        }
    }
    return display.lastXdScreenRect();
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
    void putBackUntakenLinkedDisplays();

    DisplaysManager& manager;
    // The linked-device configuration, absent when that framework would not open one.
    std::shared_ptr<CrossdeckDisplayConfiguration> linked;
    JvsDisplayConfigRef config = 0;
    // Whether the window server's configuration is open and still has to be closed.
    bool configOpen = false;
    std::int32_t code = kJvsErrorSuccess;
    // Linked displays given a new origin in the linked configuration, and those whose new
    // origin the linked device did not take: moved without a linked configuration, or sent
    // in one whose commit failed.
    std::vector<std::shared_ptr<TessaryDeviceDisplay>> linkedSent;
    std::vector<std::shared_ptr<TessaryDeviceDisplay>> linkedUntaken;

private:
    // Sends one display's new origin; false when the transaction must stop.
    bool moveDisplay(DisplayID displayID, const DisplayRef& display);
    void completeWindowServer();
    runtime::Async<void> commitLinked();
    void recordCommittedLinkedRects();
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
    // A display unplugged a moment ago stays in the map until the list is read again: the
    // window server would refuse its origin, and with it the whole move. The others move
    // without it.
    if (!machineHasDisplay(displayID)) return true;
    const JvPoint origin = rect.origin;
    log(ulog::Level::info, originLine(*display, origin), kWorkerFunction);
    const auto tessary = std::dynamic_pointer_cast<TessaryDeviceDisplay>(display);
    if (tessary && !linked) {
        linkedUntaken.push_back(tessary);
        return true;
    }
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
        linkedSent.push_back(tessary);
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
    // The window server took the origins; a linked device that could not follow leaves its
    // own displays where they were (putBackUntakenLinkedDisplays).
    if (commitFailed) {
        log(ulog::Level::error, "Could not commit Crossdeck configuration: " + commitError, kWorkerFunction);
        linkedUntaken.insert(linkedUntaken.end(), linkedSent.begin(), linkedSent.end());
    } else {
        recordCommittedLinkedRects();
    }
    CrossdeckManager::shared()->objectWillChange().send();
}

// The linked displays the device took are where they were sent: that is what the device
// reported last, as far as the rebuild can tell. Where the window server then puts the device
// (against the displays, clear of them) differs from it, so the rebuild that follows takes that
// place, even when it is the place the device had before the drag.
void DisplaysManager::Transaction::recordCommittedLinkedRects() {
    const auto sent = [&](DisplayID displayID) {
        return std::ranges::any_of(linkedSent, [&](const auto& display) { return display->displayID() == displayID; });
    };
    for (const auto& [displayID, display] : manager._allDisplaysMap.peek()) {
        // The displays that mirror a sent one were moved with it.
        const auto linked = std::dynamic_pointer_cast<TessaryDeviceDisplay>(display);
        if (linked && (sent(displayID) || sent(linked->mirrorMasterDisplayID()))) {
            linked->setLastXdScreenRect(linked->screenRect());
        }
    }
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
            // A display that has gone has no place to read back; it leaves with the rebuild.
            if (machineHasDisplay(displayID)) {
                takePlatformRect(*display);
            } else if (!isFinite(rect)) {
                display->setScreenRect(JvRect{});
            }
            putBack = true;
        }
    }
    // No rebuild follows a refusal: the map's readers (the arrangement) hear of the
    // displays being back where they were from the map itself.
    if (putBack) manager._allDisplaysMap.set(afterwards);
}

// A linked display whose new origin its device did not take is shown where the device
// reports it, not where it was asked to go: later drags start from there, the map's readers
// hear of it (no rebuild brings the rect back, as the device reports nothing new), and the
// outcome is a failure although the window server took the local displays' origins.
void DisplaysManager::Transaction::putBackUntakenLinkedDisplays() {
    if (code != kJvsErrorSuccess || linkedUntaken.empty()) return;
    const auto untaken = [&](DisplayID displayID) {
        return std::ranges::any_of(linkedUntaken,
                                   [&](const auto& display) { return display->displayID() == displayID; });
    };
    const DisplayMap displays = manager._allDisplaysMap.peek();
    for (const auto& [displayID, display] : displays) {
        // The displays that mirror an untaken one were moved with it.
        const auto linked = std::dynamic_pointer_cast<TessaryDeviceDisplay>(display);
        if (!linked || !(untaken(displayID) || untaken(linked->mirrorMasterDisplayID()))) continue;
        const JvRect reported = reportedRect(*linked);
        linked->setScreenRect(reported);
        linked->setLastXdScreenRect(reported);
    }
    manager._allDisplaysMap.set(displays);
    code = kLinkedOriginRefused;
}

runtime::Async<void> DisplaysManager::applyConfigurationChanges(bool displaysRearranged) {
    Transaction transaction(*this);
    co_await transaction.openConfigurations();
    transaction.moveDisplays();
    co_await transaction.completeOrCancel();
    transaction.putBackUnmovedRects();
    transaction.putBackUntakenLinkedDisplays();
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
