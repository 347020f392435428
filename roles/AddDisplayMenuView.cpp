/*
 * Builds the add-display pull-down menu from the linked-device manager and the shared menu model.
 * body() observes the manager, sorts the available real devices by name and returns an empty view
 * when there are neither output devices nor linked devices. Otherwise the menu's content closure
 * holds copies of the lists taken when body ran. It renders link toggles for the linked devices
 * and an inline picker of output devices bound to the model's selection. Toggle changes go to the
 * manager through changeLink. Their failures land in the model's error, which the menu's one alert
 * shows and clears.
 */
#include "roles/AddDisplayMenuView.h"

#include "core/DeviceLookups.h"
#include "core/DisplaysLogger.h"
#include "core/ErrorAlertBinding.h"
#include "roles/ErrorText.h"

#include "platform/Crossdeck.h"
#include "platform/basilon/LocalizedCompare.h"
#include "platform/basilon/ZqLocalizedString.h"
#include "platform/zentra/core/ObservedObject.h"

#include <algorithm>
#include <optional>
#include <string>

namespace displays {

namespace {

using zentra::View;

constexpr const char* kStreamingSymbol = "beamoravideo";

// A section header of the pane's forms: the text as given, small, secondary and indented.
View sectionHeader(const std::string& text) {
    return zentra::Text(text).font(zentra::Font::subheadline).foregroundStyle(zentra::HierarchicalLevel::secondary);
}

// Asks the shared manager to connect or disconnect the device. A success, meaning a null error,
// does nothing here. A failure is logged and stored as the model's alert error, run directly when
// the completion is already on the main thread and queued to the main queue otherwise.
void changeLink(const CrossdeckDeviceRef& device, bool connect, const std::shared_ptr<AddDisplayMenuViewModel>& model) {
    auto completion = [device, connect, model](ZqErrorRef error) {
        if (!error) return;
        auto report = [device, connect, model, error] {
            log(ulog::Level::error,
                std::string(connect ? "CrossdeckManager failed to connect to "
                                    : "CrossdeckManager failed to disconnect to ") +
                    device->description() + " with " + errorText(error),
                "linkKeyboardAndMouseView(_:)");
            model->setErrorInAlert(std::make_shared<const DisplaysLocalizedError>(error));
        };
        if (runtime::isOnMain()) {
            report();
        } else {
            runtime::mainQueueAsync(report);
        }
    };
    if (connect) {
        CrossdeckManager::shared()->connect(*device, completion);
    } else {
        CrossdeckManager::shared()->disconnect(*device, completion);
    }
}

std::vector<View> linkKeyboardAndMouseView(const std::vector<CrossdeckDeviceRef>& devices,
                                           const std::vector<CrossdeckDeviceRef>& connected,
                                           const std::shared_ptr<AddDisplayMenuViewModel>& model) {
    std::vector<View> rows;
    for (const auto& device : devices) {
        // A device counts as connected when any connected entry compares equal by value, not by
        // pointer.
        const bool isOn = std::any_of(connected.begin(), connected.end(),
                                      [&](const CrossdeckDeviceRef& other) { return *other == *device; });
        // The getter returns the state captured when the rows were built, so flipping the toggle
        // changes nothing locally. The row moves only after the observed manager changes and body
        // runs again.
        zentra::Binding<bool> binding([isOn] { return isOn; },
                                      [device, model](bool on) { changeLink(device, on, model); });
        rows.push_back(
            zentra::Toggle(device->displayName(), binding).id(zentra::ViewId(device->id().uuid().uuidString())));
    }
    return rows;
}

}  // namespace

std::vector<CrossdeckDeviceRef> sortedLinkedDevices(std::vector<CrossdeckDeviceRef> devices) {
    // Ties under the locale-aware comparison fall back to the ID. For example, two devices both
    // named "Desk" list the smaller ID first.
    std::stable_sort(devices.begin(), devices.end(), [](const CrossdeckDeviceRef& a, const CrossdeckDeviceRef& b) {
        const int order = basilon::localizedCompare(a->displayName(), b->displayName());
        if (order != 0) return order < 0;
        return a->id() < b->id();
    });
    return devices;
}

View AddDisplayMenuView::body() const {
    // Registers the manager as observed, so body runs again when its device lists change.
    zentra::observeObject(*crossdeck);
    const auto menuModel = model;
    const auto& deviceList = menuModel->deviceList();
    const auto linked = sortedLinkedDevices(availableRealDevices(*crossdeck));
    // For example, with no output devices and one linked device, showsAddDisplayMenu(false, true)
    // is true, and the menu shows only the link section.
    if (!showsAddDisplayMenu(!deviceList.empty(), !linked.empty())) return zentra::EmptyView();
    const auto connected = connectedRealDevices(*crossdeck);
    const auto devices = deviceList;
    // The closure captures the lists by value and the model by shared pointer, so the menu reads
    // the data as it was when body ran.
    auto content = [menuModel, linked, connected, devices]() -> View {
        std::vector<View> parts;
        if (!linked.empty()) {
            parts.push_back(
                zentra::Section(linkKeyboardAndMouseView(linked, connected, menuModel),
                                sectionHeader(basilon::localized("Link keyboard and mouse to", "section header"))));
        }
        if (!devices.empty()) {
            std::vector<zentra::PickerEntry<OutputDevice>> entries;
            for (const auto& device : devices) {
                entries.push_back(
                    zentra::Option(device.name(), device, View(zentra::Label(device.name(), kStreamingSymbol))));
            }
            zentra::Binding<OutputDevice> selection(
                [menuModel] { return menuModel->selectedDevice(); },
                [menuModel](OutputDevice device) { menuModel->setSelectedDevice(device); });
            parts.push_back(zentra::Picker(basilon::localized("Mirror or extend to", "Picker title."), selection,
                                           std::move(entries))
                                .pickerStyle(zentra::PickerStyleKind::inline_));
        }
        return zentra::Group(std::move(parts));
    };
    // The alert shows whatever error the model holds; dismissing it writes null back to the model.
    const auto shownError = errorAlertBinding([menuModel] { return menuModel->errorInAlert(); },
                                              [menuModel] { menuModel->setErrorInAlert(nullptr); });
    return zentra::Menu(zentra::SystemImage("plus"), content)
        .fixedSize(true, false)
        .accessibilityIdentifier("addDisplayMenu")
        .alert<DisplaysLocalizedError>(shownError, errorAlert);
}

}  // namespace displays
