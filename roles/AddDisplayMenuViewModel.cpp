/*
 * Keeps the add-display menu's list of streaming receivers and tablets, and its selected entry, in
 * step with the platform, and turns the user's pick into connect or disconnect calls. shared()
 * makes the single instance and calls start(), which schedules a first updateDeviceList and one
 * main-actor task for each notification name. Each task rebuilds the list on every notification
 * for as long as the model lives. setSelectedDevice leaves the current device before it connects
 * the new one. Completions log, then hop to the main actor to rebuild the list or set the alert's
 * error. The scheduled tasks hold only weak references, and the destructor cancels the
 * notification tasks.
 */
#include "roles/AddDisplayMenuViewModel.h"

#include "core/DisplaysLogger.h"
#include "roles/ErrorText.h"

#include "platform/Sonvira.h"
#include "platform/Tandel.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/ResetScopedInstance.h"

#include <algorithm>

namespace displays {

namespace {

// These are passed unchanged to the discovery session's constructor and discovery mode. The
// session starts in presence mode and switches to detailed mode only through enableDiscovery.
constexpr std::int64_t kScreenReceivers = 2;
constexpr std::int64_t kPresenceMode = 1;
constexpr std::int64_t kDetailedMode = 2;

template <class T>
bool sameObject(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    // Two nulls are equal and a single null is not; two objects compare with the platform's
    // isEqual, not by pointer.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

// The caller's site goes with the line, not this helper's.
void logModel(ulog::Level level, const std::string& message, const char* function,
              runtime::SourceLocation where = runtime::SourceLocation::current()) {
    logConstant(level, message, function, where);
}

// Removes only the first match, and a null local device leaves the list unchanged.
void removeFirstLocal(std::vector<DqOutputDeviceRef>& list, const DqOutputDeviceRef& local) {
    if (!local) return;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const DqOutputDeviceRef& device) { return sameObject(device, local); });
    if (found != list.end()) list.erase(found);
}

}  // namespace

// A receiver's name wins over a tablet's; the empty entry has an empty name.
std::string OutputDevice::name() const {
    if (beamora) return beamora->name();
    if (tandel) return tandel->name();
    return {};
}

std::string OutputDevice::description() const {
    return "OutputDevice(beamora: " + (beamora ? beamora->description() : std::string("nil")) +
           ", tandel: " + (tandel ? tandel->description() : std::string("nil")) + ")";
}

// Both fields must match, so a receiver entry never equals a tablet entry.
bool operator==(const OutputDevice& a, const OutputDevice& b) {
    return sameObject(a.beamora, b.beamora) && sameObject(a.tandel, b.tandel);
}

// After a runtime reset the slot is empty, and the next call builds and starts a fresh model.
// start() runs only after make_shared, because weak_from_this() is empty inside the constructor.
std::shared_ptr<AddDisplayMenuViewModel> AddDisplayMenuViewModel::shared() {
    auto& slot = runtime::resetScopedSlot<AddDisplayMenuViewModel>();
    if (!slot) {
        slot = std::make_shared<AddDisplayMenuViewModel>();
        slot->start();
    }
    return slot;
}

AddDisplayMenuViewModel::AddDisplayMenuViewModel()
    : _dqContext(DqOutputContext::sharedSystemScreenContext()),
      _dqSession(std::make_shared<DqOutputDeviceDiscoverySession>(kScreenReceivers)),
      _tandelController(TandelDisplayMenuController::sharedController()) {
    _dqSession->setDiscoveryMode(kPresenceMode);
}

AddDisplayMenuViewModel::~AddDisplayMenuViewModel() {
    // Ending the tasks here stops notifications from reaching a model that is being destroyed.
    for (const auto& task : _notificationTasks) task.cancel();
    _notificationTasks.clear();
}

void AddDisplayMenuViewModel::start() {
    std::weak_ptr<AddDisplayMenuViewModel> weak = weak_from_this();
    // The first rebuild is scheduled on the main actor rather than run inline, so shared() returns
    // before any list exists.
    runtime::Task<>::onMain([weak]() -> runtime::Async<void> {
        if (auto self = weak.lock()) self->updateDeviceList();
        co_return;
    });
    auto& center = ZqNotificationCenter::defaultCenter();
    for (const auto& name : {DqOutputContextOutputDeviceDidChangeNotification,
                             DqOutputDeviceDiscoverySessionAvailableOutputDevicesDidChangeNotification,
                             TandelDisplayMenuControllerMenuItemsChangedNotification}) {
        auto notifications = center.notifications(name);
        _notificationTasks.push_back(runtime::Task<>::onMain([weak, notifications]() -> runtime::Async<void> {
            // The loop ends when the stream ends. The weak lock on each pass lets the model be
            // freed between notifications, which ends the task.
            while (auto notification = co_await notifications.next()) {
                logModel(ulog::Level::debug, notification->description(), "init()");
                auto self = weak.lock();
                if (!self) co_return;
                self->updateDeviceList();
            }
        }));
    }
}

const OutputDevice& AddDisplayMenuViewModel::selectedDevice() const {
    access("selectedDevice");
    return _selectedDevice.get();
}

void AddDisplayMenuViewModel::setSelectedDevice(const OutputDevice& device) {
    withMutation("selectedDevice", [&] {
        const OutputDevice current = _selectedDevice.peek();
        // Picking the entry already selected acts as a toggle: it leaves that device but keeps the
        // stored selection, which the next rebuild corrects. For example, with receiver A
        // selected, picking A again calls disconnect(A), which sends the screen back to the local
        // device.
        if (device == current) {
            if (current.hasDevice()) disconnect(current);
            return;
        }
        // Leaves the old device first; picking the empty entry stops after this disconnect and the
        // store.
        if (current.hasDevice()) disconnect(current);
        _selectedDevice.set(device);
        if (!device.hasDevice()) return;
        logModel(ulog::Level::debug, "will connect to device " + device.description(), "selectedDevice");
        // An entry is connected as a receiver when it has one, and as a tablet otherwise.
        if (device.beamora) {
            connectBeamoraDevice(device.beamora);
        } else {
            connectTandelDevice(device.tandel);
        }
    });
}

// Builds the list as receivers first, then tablets. A connected tablet takes the selection over a
// streamed receiver, and having both is logged as an error. Otherwise the context's output device
// becomes the selection, or no device when there is none. For example, with receivers R1 and R2
// and tablet T1 connected, the list is [R1, R2, T1] and T1 is selected.
void AddDisplayMenuViewModel::updateDeviceList() {
    const auto receivers = availableOutputDevices();
    DqOutputDeviceRef streamed;
    if (_dqContext) {
        if (auto output = _dqContext->outputDevice()) {
            logModel(ulog::Level::info, "Beamora device selected " + output->name(), "updateDeviceList()");
            streamed = output;
        }
    }
    std::vector<OutputDevice> list;
    for (const auto& receiver : receivers) list.push_back(OutputDevice{receiver, nullptr});
    const auto manager = TandelDisplayManager::sharedManager();
    const auto tablets = manager->devices();
    const auto connected = manager->connectedDevices();
    OutputDevice selection;
    if (!connected.empty()) {
        if (streamed)
            logModel(ulog::Level::error, "Have both Beamora and Tandel devices selected?", "updateDeviceList()");
        logModel(ulog::Level::info, "tandel device selected " + connected.front()->name(), "updateDeviceList()");
        selection = OutputDevice{nullptr, connected.front()};
    } else {
        selection = OutputDevice{streamed, nullptr};
    }
    logModel(ulog::Level::debug,
             "Found " + std::to_string(receivers.size()) + " Beamora and " + std::to_string(tablets.size()) +
                 " Tandel devices",
             "updateDeviceList()");
    for (const auto& tablet : tablets) list.push_back(OutputDevice{nullptr, tablet});
    // The list is published before the selection that refers to it.
    _deviceList.set(std::move(list));
    _selectedDevice.set(selection);
}

std::vector<DqOutputDeviceRef> AddDisplayMenuViewModel::availableOutputDevices() const {
    const auto local = DqOutputDevice::sharedLocalDevice();
    auto available = _dqSession->availableOutputDevicesObject();
    // Recently used receivers come first, then the others, and the local device is removed after
    // each step. An absent devices object contributes nothing.
    std::vector<DqOutputDeviceRef> list =
        available ? available->recentlyUsedDevices() : std::vector<DqOutputDeviceRef>{};
    removeFirstLocal(list, local);
    available = _dqSession->availableOutputDevicesObject();
    if (available) list.insert(list.end(), available->otherDevices().begin(), available->otherDevices().end());
    removeFirstLocal(list, local);
    return list;
}

// This is a linear, exact, case-sensitive match over a fresh copy of the available list.
DqOutputDeviceRef AddDisplayMenuViewModel::outputDevice(std::string_view name) const {
    for (const auto& receiver : availableOutputDevices()) {
        if (receiver->name() == name) return receiver;
    }
    return nullptr;
}

void AddDisplayMenuViewModel::connectBeamoraDevice(const DqOutputDeviceRef& device) {
    if (!device) return;
    logModel(ulog::Level::debug, device->description(), "connectBeamoraDevice(_:)");
    if (!_dqContext) return;
    // Nothing is sent when the context already outputs to an equal device.
    if (const auto output = _dqContext->outputDevice(); output && output->isEqual(*device)) return;
    std::weak_ptr<AddDisplayMenuViewModel> weak = weak_from_this();
    // Each outcome is logged at its own level, and every outcome ends in a main-actor rebuild so
    // the list and the selection show what the context actually did.
    _dqContext->setOutputDevice(device, nullptr, [weak, device](DqOutputContextDestinationChangeRef change) {
        const std::string text = device->description();
        switch (change ? change->status() : 0) {
            case DqOutputContextDestinationChangeStatusSucceeded:
                logModel(ulog::Level::info, "Successfully to set the output device to " + text,
                         "connectBeamoraDevice(_:)");
                break;
            case DqOutputContextDestinationChangeStatusFailed:
                logModel(ulog::Level::error, "Failed to set the output device to " + text, "connectBeamoraDevice(_:)");
                break;
            case DqOutputContextDestinationChangeStatusCancelled:
                logModel(ulog::Level::info,
                         "Setting the output device to " + text + " was cancelled (" +
                             change->cancellationReason().value_or("nil") + ")",
                         "connectBeamoraDevice(_:)");
                break;
            default:
                // Neither done nor refused by any status the framework defines: worth a line,
                // though not the pane's failure; the list shows what came of it.
                logModel(ulog::Level::defaultLevel,
                         "Setting the output device to " + text + " ended with an undefined status " +
                             std::to_string(change ? change->status() : 0),
                         "connectBeamoraDevice(_:)");
                break;
        }
        runtime::Task<>::onMain([weak]() -> runtime::Async<void> {
            if (auto self = weak.lock()) self->updateDeviceList();
            co_return;
        });
    });
}

void AddDisplayMenuViewModel::connectTandelDevice(const TandelDeviceRef& device) {
    if (!device) return;
    logModel(ulog::Level::debug, device->description(), "connectTandelDevice(_:)");
    std::weak_ptr<AddDisplayMenuViewModel> weak = weak_from_this();
    // The completion always posts to the alert. A success writes null and clears any earlier
    // error; a failure shows the error.
    TandelDisplayManager::sharedManager()->connectToDevice(*device, [weak, device](ZqErrorRef error) {
        if (error) {
            logModel(ulog::Level::error,
                     "TandelDisplayManager failed to connect to " + device->description() + " with " + errorText(error),
                     "connectTandelDevice(_:)");
        }
        runtime::Task<>::onMain([weak, error]() -> runtime::Async<void> {
            if (auto self = weak.lock())
                self->setErrorInAlert(error ? std::make_shared<const DisplaysLocalizedError>(error) : nullptr);
            co_return;
        });
    });
}

void AddDisplayMenuViewModel::disconnectTandelDevice(const TandelDeviceRef& device) {
    if (!device) return;
    logModel(ulog::Level::debug, device->description(), "disconnectTandelDevice(_:)");
    std::weak_ptr<AddDisplayMenuViewModel> weak = weak_from_this();
    // Only a failure reaches the alert; a successful disconnect leaves the rebuild to the
    // notifications.
    TandelDisplayManager::sharedManager()->disconnectFromDevice(*device, [weak, device](ZqErrorRef error) {
        if (!error) return;
        logModel(
            ulog::Level::error,
            "TandelDisplayManager failed to disconnect from " + device->description() + " with " + errorText(error),
            "disconnectTandelDevice(_:)");
        // The tablet stays in use: say so, as for a connection that failed.
        runtime::Task<>::onMain([weak, error]() -> runtime::Async<void> {
            if (auto self = weak.lock()) self->setErrorInAlert(std::make_shared<const DisplaysLocalizedError>(error));
            co_return;
        });
    });
}

// A receiver is left by sending the screen back to the local device, and a tablet by an explicit
// disconnect. The empty entry does nothing beyond the log.
void AddDisplayMenuViewModel::disconnect(const OutputDevice& device) {
    logModel(ulog::Level::debug, "will disconnect from device " + device.description(), "disconnect(from:)");
    if (device.beamora) {
        connectBeamoraDevice(DqOutputDevice::sharedLocalDevice());
    } else if (device.tandel) {
        disconnectTandelDevice(device.tandel);
    }
}

// Switches the session to detailed mode.
void AddDisplayMenuViewModel::enableDiscovery() {
    log(ulog::Level::info, "Setting discoveryMode to .detailed", "enableDiscovery()");
    _dqSession->setDiscoveryMode(kDetailedMode);
}

// Returns the session to the presence mode it was made with.
void AddDisplayMenuViewModel::disableDiscovery() {
    log(ulog::Level::info, "Setting discoveryMode to .presence", "disableDiscovery()");
    _dqSession->setDiscoveryMode(kPresenceMode);
}

}  // namespace displays
