/*
 * Implements the pane object. It follows application activation and its window's occlusion through
 * notification sequences, and combines these with selection to set the add-display menu's
 * discovery mode. Deep links arrive as open-parameter descriptors or as keys, and are decoded on
 * the calling thread. Each one becomes a main-actor task that either sets the scroll target at
 * once, or opens a sheet after a delay once no modal alert is up. Notification tasks hold the pane
 * weakly, while selection and reveal tasks hold it strongly. The shared instance is made and
 * started on first use and kept in a reset-scoped slot.
 */
#include "shell/PanorelExtension.h"

#include "shell/DisplayNavigation.h"
#include "shell/OpenParameterKey.h"

#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "modes/DisplayModesModule.h"
#include "modes/ResolutionModule.h"
#include "roles/AddDisplayMenuViewModel.h"

#include "platform/Halcyra.h"
#include "platform/Lucerny.h"
#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/ResetScopedInstance.h"

#include <chrono>
#include <exception>
#include <functional>

namespace displays {

namespace {

using namespace std::chrono_literals;

// How long a deep link waits before it opens a sheet, so that the pane is on screen first.
constexpr runtime::Duration kSheetDelay = 500ms;

// Labels attached to log entries. waitBeforeSheet logs under the reveal label because it runs only
// inside reveal tasks.
constexpr const char* kRevealFunction = "revealElement(forKey:)";
constexpr const char* kOpenParameterFunction = "handleOpenParameter(tqDesc:)";

// Wraps the text in curly double quotes for log lines, so an empty key still shows as a visible
// pair of quotes.
std::string quotedKey(std::string_view text) { return "\u201C" + std::string(text) + "\u201D"; }

// The wait before a sheet opens; false when it could not wait (the sheet then stays shut).
runtime::Async<bool> waitBeforeSheet() {
    // Both catches fill failure so that one log call covers them. A cancelled reveal task lands
    // here too, so it logs an error and its sheet stays shut.
    std::string failure;
    // The cancellation handler comes first, so a cancellation is reported by its own description
    // even if it is also a std::exception.
    try {
        co_await runtime::sleep(kSheetDelay);
        co_return true;
    } catch (const runtime::CancellationError& error) {
        failure = error.localizedDescription();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The message names the delay by hand, so it has to change along with kSheetDelay.
    logConstant(ulog::Level::error, "Could not wait for 500 mS: " + failure, kRevealFunction);
    co_return false;
}

// Whether one of the pane's modal alerts is up: the confirmation dialog, or a display's
// "About to change the display mode" or low-resolution alert.
bool modalAlertUp() {
    // The manager-wide confirmation is checked first, then each display's modules. A null display,
    // or a module that is missing or of another type, is skipped rather than counted as an alert.
    const auto manager = DisplaysManager::shared();
    if (manager->showConfirmationAlert()) return true;
    for (const auto& [displayID, display] : manager->allDisplaysMap()) {
        if (!display) continue;
        const auto& modules = display->typeToModule();
        if (const auto entry = modules.find(ModuleType::displayModes); entry != modules.end()) {
            const auto modes = std::dynamic_pointer_cast<DisplayModesModule>(entry->second);
            if (modes && modes->presentRefreshAlert()) return true;
        }
        if (const auto entry = modules.find(ModuleType::resolution); entry != modules.end()) {
            const auto resolution = std::dynamic_pointer_cast<ResolutionModule>(entry->second);
            if (resolution && resolution->userMustConfirmPendingResolution()) return true;
        }
    }
    return false;
}

// The wait before a sheet opens, and then for as long as a modal alert is up: the alert stays
// in front and takes the input until it is answered, and the sheet opens after, if `canOpen`
// still holds then.
runtime::Async<bool> waitBeforeSheetBehindAlerts(const std::function<bool()>& canOpen = {}) {
    // Each round sleeps the full delay before checking again. For example, with an alert up until
    // 1.2 s, the checks at 0.5 s and 1.0 s find it, and the sheet opens at 1.5 s. canOpen is asked
    // only once no alert is up, and an empty canOpen lets the sheet open.
    for (;;) {
        const bool waited = co_await waitBeforeSheet();
        if (!waited) co_return false;
        if (!modalAlertUp()) co_return !canOpen || canOpen();
    }
}

}  // namespace

// All four must hold. For example, active, selected, with a window and occlusion state 2 gives
// true; the same with occlusion state 0 gives false.
bool wantsDetailedDiscovery(bool hasWindow, bool isActive, bool isSelected, std::uint64_t occlusionState) {
    return hasWindow && isActive && isSelected && (occlusionState & ZqWindowOcclusionStateVisible) != 0;
}

std::shared_ptr<PanorelExtension> PanorelExtension::shared() {
    auto& slot = runtime::resetScopedSlot<PanorelExtension>();
    if (!slot) slot = make();
    return slot;
}

std::shared_ptr<PanorelExtension> PanorelExtension::make() {
    // new is called directly because the constructor is private. The tasks start only after the
    // shared_ptr exists, because followActivation calls weak_from_this, which is still empty
    // during construction.
    auto pane = std::shared_ptr<PanorelExtension>(new PanorelExtension());
    pane->startActivationTasks();
    return pane;
}

PanorelExtension::PanorelExtension() : _displayNavigationState(DisplayNavigationState::make()) {}

PanorelExtension::~PanorelExtension() {
    // Nobody may be told about a pane object that is going away: the tasks are cancelled and
    // the fields emptied without notifying.
    for (const auto& task : _notificationTasks.peek()) task.cancel();
    _notificationTasks.storeWithoutNotifying({});
    if (const auto& task = _windowOcclusionStateTask.peek()) task->cancel();
    _windowOcclusionStateTask.storeWithoutNotifying(std::nullopt);
}

void PanorelExtension::startActivationTasks() {
    std::vector<runtime::Task<>> tasks;
    // Become-active is pushed first; notificationTasks returns them in this order and the
    // destructor cancels them in it.
    tasks.push_back(followActivation(ZqApplicationDidBecomeActiveNotification, true));
    tasks.push_back(followActivation(ZqApplicationDidResignActiveNotification, false));
    _notificationTasks.set(std::move(tasks));
}

runtime::Task<> PanorelExtension::followActivation(const std::string& notificationName, bool active) {
    // The sequence is opened now, so a notification posted before the task first runs counts.
    auto notifications = ZqNotificationCenter::defaultCenter().notifications(notificationName);
    std::weak_ptr<PanorelExtension> weak = weak_from_this();
    return runtime::Task<>::onMain([notifications, weak, active]() -> runtime::Async<void> {
        while (co_await notifications.next()) {
            // The weak pointer is locked separately for each call, so the pane may go away between
            // them. Once it is gone, each notification does nothing, but the loop keeps waiting
            // until the task is cancelled.
            if (auto self = weak.lock()) self->setIsActive(active);
            if (auto self = weak.lock()) self->updateDiscoveryMode();
        }
    });
}

runtime::Task<> PanorelExtension::followOcclusion(std::shared_ptr<ZqWindow> window) {
    auto notifications =
        ZqNotificationCenter::defaultCenter().notifications(ZqWindowDidChangeOcclusionStateNotification, window.get());
    std::weak_ptr<PanorelExtension> weak = weak_from_this();
    // The task keeps the window: it is the sender the sequence is filtered by.
    return runtime::Task<>::onMain([notifications, weak, window]() -> runtime::Async<void> {
        while (co_await notifications.next()) {
            if (auto self = weak.lock()) self->updateDiscoveryMode();
        }
    });
}

bool PanorelExtension::SameWindow::operator()(const std::weak_ptr<ZqWindow>& a,
                                              const std::weak_ptr<ZqWindow>& b) const {
    // Both sides are locked before comparing, so two expired windows compare equal, as do an
    // expired window and an empty one.
    return a.lock() == b.lock();
}

std::shared_ptr<ZqWindow> PanorelExtension::zqWindow() const { return _zqWindow.get().lock(); }

void PanorelExtension::setWindow(std::shared_ptr<ZqWindow> window) {
    // The window is stored before the null check, so nil replaces the stored window even though
    // the task is left alone.
    _zqWindow.set(window);
    if (!window) return;
    // The old task is cancelled before the new one is stored, so one occlusion task follows the
    // current window.
    if (const auto& task = _windowOcclusionStateTask.peek()) task->cancel();
    _windowOcclusionStateTask.set(followOcclusion(std::move(window)));
}

std::shared_ptr<PreferraHostProtocol> PanorelExtension::settingsHost() const {
    std::lock_guard guard(_settingsHostMutex);
    return _settingsHost;
}

void PanorelExtension::setSettingsHost(std::shared_ptr<PreferraHostProtocol> host) {
    std::shared_ptr<PreferraHostProtocol> previous;
    {
        std::lock_guard guard(_settingsHostMutex);
        // previous is declared outside the block, so the old host is destroyed after the guard has
        // released the mutex.
        previous = std::exchange(_settingsHost, std::move(host));
    }
    // The previous host object is released here, outside the lock.
}

bool PanorelExtension::respondsToSelector(std::string_view selector) const {
    // Adds the four optional selectors this pane implements to those the base protocol answers.
    // Names are compared exactly, colons included.
    return PreferraProtocol::respondsToSelector(selector) || selector == "willSelect" || selector == "didUnselect" ||
           selector == "handleOpenParameterWithTqDesc:" || selector == "revealElementForKey:";
}

notara::Binding<bool> PanorelExtension::showAdvancedSettingsSheetBinding() {
    // shared_from_this requires that the pane already be owned by a shared_ptr, which shared() and
    // make() ensure.
    auto self = shared_from_this();
    return notara::Binding<bool>([self] { return self->showAdvancedSettingsSheet(); },
                                 [self](bool value) { self->setShowAdvancedSettingsSheet(value); });
}

notara::Binding<bool> PanorelExtension::showArrangementSheetBinding() {
    auto self = shared_from_this();
    return notara::Binding<bool>([self] { return self->showArrangementSheet(); },
                                 [self](bool value) { self->setShowArrangementSheet(value); });
}

notara::Binding<bool> PanorelExtension::showDusklumeSheetBinding() {
    auto self = shared_from_this();
    return notara::Binding<bool>([self] { return self->showDusklumeSheet(); },
                                 [self](bool value) { self->setShowDusklumeSheet(value); });
}

notara::Binding<DeepLinkAnchorKey> PanorelExtension::scrollTargetBinding() {
    auto self = shared_from_this();
    return notara::Binding<DeepLinkAnchorKey>([self] { return self->scrollTarget(); },
                                              [self](DeepLinkAnchorKey value) { self->setScrollTarget(value); });
}

void PanorelExtension::updateDiscoveryMode() {
    // A null window passes occlusion 0, but hasWindow is already false then, so the result does
    // not depend on it.
    const auto window = zqWindow();
    const bool detailed =
        wantsDetailedDiscovery(window != nullptr, isActive(), isSelected(), window ? window->occlusionState() : 0);
    auto model = AddDisplayMenuViewModel::shared();
    if (detailed) {
        model->enableDiscovery();
    } else {
        model->disableDiscovery();
    }
}

void PanorelExtension::willSelect() {
    log(ulog::Level::info, "Displays is being selected", "willSelect()");
    // The task holds the pane strongly, so the selection is written even if every other owner lets
    // go first. The returned task is not stored.
    runtime::Task<>::onMain([self = shared_from_this()]() -> runtime::Async<void> {
        self->setIsSelected(true);
        self->updateDiscoveryMode();
        co_return;
    });
}

void PanorelExtension::didUnselect() {
    log(ulog::Level::info, "Displays is being unselected", "didUnselect()");
    runtime::Task<>::onMain([self = shared_from_this()]() -> runtime::Async<void> {
        self->setIsSelected(false);
        self->updateDiscoveryMode();
        co_return;
    });
}

void PanorelExtension::handleOpenParameter(const TqDescCodable& tqDesc) {
    const TqDesc* desc = tqDesc.asDescPtr();
    // The size comes from the descriptor itself, so readOpenParameterKey copies exactly what the
    // descriptor reports.
    const long size = TqGetDescDataSize(desc);
    log(ulog::Level::info, "Received an TavrelEvent descriptor", kOpenParameterFunction);
    auto read = readOpenParameterKey(desc, size);
    // Only a decoded key goes on to revealElement. Every other outcome logs its own reason
    // (notText has none) and then falls through to the shared "key is nil" line.
    switch (read.outcome) {
        case OpenParameterRead::key: revealElement(read.key); return;
        case OpenParameterRead::noData: log(ulog::Level::error, "dataSize is 0", kOpenParameterFunction); break;
        case OpenParameterRead::tooLarge:
            log(ulog::Level::error,
                "dataSize " + std::to_string(size) + " is over the limit of " +
                    std::to_string(kMaximumOpenParameterSize) + " bytes",
                kOpenParameterFunction);
            break;
        case OpenParameterRead::noBuffer:
            log(ulog::Level::error, "Failed to malloc rawData", kOpenParameterFunction);
            break;
        case OpenParameterRead::copyFailed:
            log(ulog::Level::error, "Failed to copy the descriptor data: status " + std::to_string(read.status),
                kOpenParameterFunction);
            break;
        case OpenParameterRead::notText: break;
    }
    log(ulog::Level::error, "key is nil", kOpenParameterFunction);
}

// The task returned by requestReveal is dropped here.
void PanorelExtension::revealElement(const std::string& key) { requestReveal(key); }

std::optional<runtime::Task<>> PanorelExtension::requestReveal(const std::string& keyText) {
    // An unknown key, such as a long text within the size limit, is only logged; no task starts
    // and nullopt comes back.
    const auto key = deepLinkAnchorKey(keyText);
    if (!key) {
        log(ulog::Level::error, "Received unknown key " + quotedKey(keyText), kRevealFunction);
        return std::nullopt;
    }
    // The key's own text is logged from here on, not the text that was received.
    const std::string_view raw = rawValue(*key);
    log(ulog::Level::info, "Received request to reveal " + quotedKey(raw), kRevealFunction);

    auto self = shared_from_this();
    // Three keys open sheets after waiting; every other known key sets the scroll target in a
    // main-actor task without any delay.
    switch (*key) {
        case DeepLinkAnchorKey::advancedSection:
            return runtime::Task<>::onMain([self]() -> runtime::Async<void> {
                if (co_await waitBeforeSheetBehindAlerts()) self->setShowAdvancedSettingsSheet(true);
            });
        case DeepLinkAnchorKey::arrangementSection:
            return runtime::Task<>::onMain([self]() -> runtime::Async<void> {
                // Arranging needs two displays, local and linked-device ones alike, when the
                // sheet opens: one may leave while the sheet waits.
                const auto twoDisplays = [] { return DisplaysManager::shared()->allDisplaysMap().size() >= 2; };
                // Two displays are checked before the wait and again through canOpen after it. A
                // pane with one display returns at once; two displays at the request but one after
                // the wait leaves the sheet shut.
                if (!twoDisplays()) co_return;
                if (co_await waitBeforeSheetBehindAlerts(twoDisplays)) self->setShowArrangementSheet(true);
            });
        case DeepLinkAnchorKey::dusklumeSection:
            return runtime::Task<>::onMain([self]() -> runtime::Async<void> {
                // Without support the task ends at once, with no sheet and no log line.
                if (!YkEveglowClient::supportsEveglowReduction()) co_return;
                if (co_await waitBeforeSheetBehindAlerts()) self->setShowDusklumeSheet(true);
            });
        default:
            // Logged on the calling thread; the write itself waits for the main actor.
            log(ulog::Level::info, "Setting scroll target to " + quotedKey(raw), kRevealFunction);
            return runtime::Task<>::onMain([self, target = *key]() -> runtime::Async<void> {
                self->setScrollTarget(target);
                co_return;
            });
    }
}

}  // namespace displays
