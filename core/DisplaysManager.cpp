/*
 * Builds the process-wide display model and wires its inputs. shared() makes the manager on first
 * use, then start() launches a desktop-picture task, notification tasks, a debounced reader and a
 * linked-device subscription. Hardware-change and reconfigure notifications feed an update stream
 * that keeps only the newest element; the reader rebuilds the list and checks pending
 * confirmations 500 ms after the last one, while the linked-device sink does both at once. Tasks
 * hold the manager weakly, and the destructor cancels them and finishes the stream.
 */
#include "core/DisplaysManager.h"

#include "core/CountdownText.h"
#include "core/DisplaysLogger.h"
#include "core/SyntheticDisplayIDs.h"

#include "Tapestrel/Tapestrel.h"

#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/halcyra/ZqImage.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "platform/runtime/Debounce.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/ResetScopedInstance.h"

#include <algorithm>
#include <chrono>

namespace displays {

namespace {

using namespace std::chrono_literals;

// A burst of display-panel notifications becomes one rebuild this long after the last.
constexpr runtime::Duration kUpdateDebounce = 500ms;
// The fallback picture's size in points.
constexpr JvSize kHeroThumbnailSize{910, 910};

XwDisplayRef initialMainDisplay(const XwDisplayMgr& manager) {
    // A machine without displays still gets a display object to stand for the main one;
    // the first rebuild that finds a menu bar replaces it.
    if (auto main = manager.mainDisplay()) return main;
    return XwDisplay::initWithJvsDisplayID(0);
}

}  // namespace

std::shared_ptr<DisplaysManager> DisplaysManager::shared() {
    // The manager's tasks belong to one run of the runtime; a reset ends them, so the
    // manager goes with them and the next use makes a fresh one on the current machine.
    auto& slot = runtime::resetScopedSlot<DisplaysManager>();
    if (!slot) {
        // start() runs only after the shared_ptr owns the object: weak_from_this() inside the
        // constructor would give empty weak pointers, and no task could ever reach the manager.
        slot = std::shared_ptr<DisplaysManager>(new DisplaysManager());
        slot->start();
    }
    return slot;
}

// With a buffer of one newest element, ten notifications arriving before the reader wakes leave
// one pending update, not ten. The stream and its continuation are made as a pair and split
// between two members.
DisplaysManager::DisplaysManager() : DisplaysManager(UpdateStream::make(runtime::Buffering::newest(1))) {}

DisplaysManager::DisplaysManager(std::pair<UpdateStream, UpdateStream::Continuation> updateStream)
    : _osHeroImage(*this, "osHeroImage", ZqImage::make()),
      _countdownFormatter(makeCountdownFormatter()),
      _displayManager(XwDisplayMgr::sharedMgr()),
      _nextDisplayID(*this, "nextDisplayID", kFirstSyntheticDisplayID),
      _displaysUpdateStream(std::move(updateStream.first)),
      _displaysUpdateContinuation(std::move(updateStream.second)) {
    // Nothing can observe the manager during construction, so the first main display is stored
    // silently.
    _mainDisplay.storeWithoutNotifying(Display::make(initialMainDisplay(*_displayManager)));
}

DisplaysManager::~DisplaysManager() {
    if (_observationTasks) {
        for (const auto& task : *_observationTasks) task.cancel();
        _observationTasks.reset();
    }
    if (_crossdeckCancellable) {
        _crossdeckCancellable->cancel();
        _crossdeckCancellable.reset();
    }
    // Finishing the continuation ends the debounced stream, so the reader's loop sees the end even
    // before its task is cancelled. The notification tasks are cancelled first, so none yields
    // into a finished stream.
    _displaysUpdateContinuation.finish();
    if (_displaysUpdateObservationTask) {
        _displaysUpdateObservationTask->cancel();
        _displaysUpdateObservationTask.reset();
    }
    if (const auto& countdown = _countdownTask.peek()) {
        countdown->cancel();
        _countdownTask.storeWithoutNotifying(std::nullopt);
    }
}

void DisplaysManager::start() {
    startDesktopThumbnailTask();
    startNotificationTasks();
    startDebouncedReader();
    subscribeToCrossdeck();
}

void DisplaysManager::startDesktopThumbnailTask() {
    std::weak_ptr<DisplaysManager> weak = weak_from_this();
    runtime::Task<>::onMain([weak]() -> runtime::Async<void> {
        // The picture is read off main: it may decode a file.
        auto thumbnail = runtime::Task<JvImageRef>::detached([]() -> runtime::Async<JvImageRef> {
            auto result = tapestrel::defaultWallpaperThumbnail(kHeroThumbnailSize);
            if (!result) {
                log(ulog::Level::error,
                    "Could not obtain the default wallpaper thumbnail: " + tapestrel::errorDescription(result.error()),
                    "init()");
                co_return JvImageRef();
            }
            co_return *result;
        });
        // The manager may have gone while the picture was read, so it is reached only through the
        // weak pointer after the await.
        const JvImageRef image = co_await thumbnail.value();
        auto self = weak.lock();
        if (!self) co_return;
        // When no picture was found, the empty image set at construction stays. The rebuild below
        // runs either way.
        if (image) self->_osHeroImage.set(ZqImage::initWithJvImage(image, JvSize{0, 0}));
        self->rebuildDisplaysList();
    });
}

void DisplaysManager::startNotificationTasks() {
    auto& center = ZqNotificationCenter::defaultCenter();
    // Each sequence is opened now, so notifications posted before its task first runs are
    // kept for it.
    auto feedUpdates = [&center](const ZqNotificationName& name, std::string message,
                                 std::optional<UpdateStream::Continuation> updates) {
        auto notifications = center.notifications(name);
        return runtime::Task<>::onMain(
            [notifications, message = std::move(message), updates]() -> runtime::Async<void> {
                // The loop ends when the sequence ends or the task is cancelled.
                while (co_await notifications.next()) {
                    log(ulog::Level::debug, message, "init()");
                    // The will-reconfigure sequence gets no continuation: it only logs and never
                    // triggers a rebuild.
                    if (updates) updates->yield(DisplaysUpdate{});
                }
            });
    };
    std::vector<runtime::Task<>> tasks;
    tasks.push_back(feedUpdates(kXwDisplaysHardwareChangeNotification, "hardwareChanged", _displaysUpdateContinuation));
    // Opening each sequence before its task first runs keeps notifications posted in between.
    tasks.push_back(feedUpdates(kXwDisplaysWillReconfigureNotification, "Received displaysWillReconfigure notification",
                                std::nullopt));
    tasks.push_back(
        feedUpdates(kXwDisplaysReconfigureNotification, "displaysReconfigured", _displaysUpdateContinuation));
    _observationTasks = std::move(tasks);
}

void DisplaysManager::startDebouncedReader() {
    std::weak_ptr<DisplaysManager> weak = weak_from_this();
    auto debounced = vexcal::debounce(_displaysUpdateStream, kUpdateDebounce);
    _displaysUpdateObservationTask = runtime::Task<>::onMain([weak, debounced]() mutable -> runtime::Async<void> {
        // next() yields false once the stream is finished by the destructor. Each wake-up
        // re-checks the manager, because the task holds it only weakly.
        while (co_await debounced.next()) {
            auto self = weak.lock();
            if (!self) co_return;
            self->rebuildDisplaysList();
            self->confirmIfNeeded();
        }
    });
}

void DisplaysManager::subscribeToCrossdeck() {
    std::weak_ptr<DisplaysManager> weak = weak_from_this();
    // Delivered on the main run loop without debouncing: a linked-device change rebuilds the list
    // at once.
    _crossdeckCancellable = CrossdeckManager::shared()->objectWillChange().sink(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            log(ulog::Level::debug, "crossdeckSink", "init()");
            self->rebuildDisplaysList();
            self->confirmIfNeeded();
        },
        confluxa::Delivery::mainRunLoop);
}

bool DisplaysManager::machineHasDisplay(DisplayID displayID) {
    // Negative IDs are synthetic linked-device IDs and always count as present. Without a
    // display-panel model, any other ID counts as gone. For example, ID 3 is absent from a list of
    // 1 and 2, so the answer is false.
    if (displayID < 0) return true;
    const auto manager = XwDisplayMgr::sharedMgr();
    if (!manager) return false;
    const auto displays = manager->displays();
    return std::ranges::any_of(
        displays, [displayID](const XwDisplayRef& display) { return display && display->displayID() == displayID; });
}

DisplayRef DisplaysManager::selectedDisplay() const {
    access("selectedDisplay");
    return _selectedDisplay.get();
}

void DisplaysManager::setSelectedDisplay(DisplayRef display) {
    withMutation("selectedDisplay", [&] {
        const DisplayRef previous = _selectedDisplay.peek();
        // Once something is selected, a null selection is ignored and the current one keeps its
        // modules. With nothing selected, null leaves nothing to do.
        if (previous && !display) return;
        // The old display's modules are deactivated before the new one's are activated, so the two
        // never run together.
        if (previous) previous->deactivateModules();
        _selectedDisplay.set(display);
        if (display) display->activateModules();
    });
}

}  // namespace displays
