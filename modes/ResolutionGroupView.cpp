/*
 * Builds the resolution section of the selected display's page. body looks up the display's
 * mode-picker, resolution and display-modes modules by type, and shows nothing when there is no
 * role row, no resolution row and no mirroring target. The resolution row appears only for an
 * unmirrored display or the mirror master, after the display's own modes module is handed to the
 * resolution module. Streamed, tablet and linked displays add a Disconnect row, whose failures
 * travel through the view's error slot into an alert.
 */
#include "modes/ResolutionGroupView.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "core/ErrorAlertBinding.h"
#include "core/TessaryDeviceDisplay.h"
#include "modes/ModePickerViewSlot.h"
#include "modes/ResolutionModuleView.h"
#include "modes/SectionSupport.h"
#include "roles/AddDisplayMenuViewModel.h"

#include "platform/Crossdeck.h"
#include "platform/Runtime.h"
#include "platform/Tandel.h"
#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <memory>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// find leaves the display's module map untouched and gives null for a type the display lacks.
DisplayModuleRef moduleEntryOf(const DisplayRef& display, ModuleType type) {
    const auto& modules = display->typeToModule();
    const auto entry = modules.find(type);
    return entry == modules.end() ? nullptr : entry->second;
}

// Lets go of the selected display's device on the next turn of the main queue. A streamed
// or tablet display is left through the add-display menu, whose selection written back to
// itself leaves the device in use; a linked display's device is disconnected by the
// linked-device manager, and the completion's error goes to the alert.
using ErrorSlot = zentra::Binding<std::shared_ptr<const DisplaysLocalizedError>>;

void disconnectRemoteDisplay(const DisplayRef& display, const ErrorSlot& errorInAlert) {
    if (!display->remoteDisplay()) {
        runtime::mainQueueAsync([] {
            const auto menu = AddDisplayMenuViewModel::shared();
            const OutputDevice inUse = menu->selectedDevice();
            menu->setSelectedDevice(inUse);
        });
        return;
    }
    // The cast leaves out displays that are not linked devices; those, and linked displays without
    // a device, are left connected.
    const auto linked = std::dynamic_pointer_cast<TessaryDeviceDisplay>(display);
    if (!linked || !linked->device()) return;
    const auto device = linked->device();
    // The disconnect's completion is brought back to the main queue before it touches the binding.
    // A null error clears the slot, so no alert shows.
    runtime::mainQueueAsync([device, errorInAlert] {
        CrossdeckManager::shared()->disconnect(*device, [errorInAlert](ZqErrorRef error) {
            runtime::mainQueueAsync([errorInAlert, error] {
                errorInAlert.set(error ? std::make_shared<const DisplaysLocalizedError>(error) : nullptr);
            });
        });
    });
}

// The alert's view of the error slot: the error shown, or none.
zentra::Binding<std::optional<DisplaysLocalizedError>> shownError(const ErrorSlot& errors) {
    // The getter copies the held error into an optional for the alert. The setter wraps a fresh
    // copy in a new shared pointer, and setting none empties the slot.
    return zentra::Binding<std::optional<DisplaysLocalizedError>>(
        [errors]() -> std::optional<DisplaysLocalizedError> {
            const auto error = errors.get();
            if (!error) return std::nullopt;
            return *error;
        },
        [errors](std::optional<DisplaysLocalizedError> error) {
            errors.set(error ? std::make_shared<const DisplaysLocalizedError>(*error) : nullptr);
        });
}

// A remote display's row: whom it mirrors to, if anyone, and its "Disconnect" button.
View remoteDisplayRow(const DisplayRef& display, const ErrorSlot& errors,
                      const std::optional<std::string>& mirroringTargetName) {
    std::vector<View> remote;
    if (mirroringTargetName) {
        remote.push_back(zentra::Text(basilon::formatLocalized(
            ZqLocalizedString("Mirroring to \u201C%@\u201D", "Parameter is a device name"), {*mirroringTargetName})));
    }
    remote.push_back(
        zentra::Button(ZqLocalizedString("Disconnect", "Button, disconnect remote display"), [display, errors] {
            disconnectRemoteDisplay(display, errors);
        }).alert<DisplaysLocalizedError>(shownError(errors), errorAlert));
    return zentra::HStack(zentra::VerticalAlignment::firstTextBaseline, std::nullopt, std::move(remote));
}

}  // namespace

View ResolutionGroupView::body() const {
    const auto display = displaysManager->selectedDisplay();
    if (!display) return zentra::EmptyView();
    const auto roleModel = moduleEntryOf(display, ModuleType::modePicker);
    const auto resolution = std::dynamic_pointer_cast<ResolutionModule>(moduleEntryOf(display, ModuleType::resolution));
    const auto modes = std::dynamic_pointer_cast<DisplayModesModule>(moduleEntryOf(display, ModuleType::displayModes));
    std::optional<std::string> mirroringTargetName;
    // The mirroring target is the display's own device name, taken only when its tandel device
    // offers no additional display.
    if (const auto device = display->tandelDevice(); device && !device->offersAdditionalDisplay())
        mirroringTargetName = display->deviceName();
    if (!roleModel && !resolution && !mirroringTargetName) return zentra::EmptyView();

    std::vector<View> rows;
    if (roleModel && ModePickerViewSlot::isFilled())
        rows.push_back(ModePickerViewSlot::view(roleModel).id(rowIdentity(ModuleType::modePicker)));
    // The modes module is handed over on each render before the row is built, so the resolution
    // row reads the display's own modes. setModesModel re-reads the selection only when the
    // pointer actually changes.
    if (resolution && (!display->isMirrored() || display->isMirrorMaster()) && modes) {
        resolution->setModesModel(modes);
        rows.push_back(View(ResolutionModuleView{resolution}).id(rowIdentity(ModuleType::resolution)));
    }
    // Any of the three kinds gets the Disconnect row, even without a mirroring target. The row
    // writes its failures into this view's errorInAlert state.
    if (display->isBeamoraDisplay() || display->remoteDisplay() || display->isTandelDisplay())
        rows.push_back(remoteDisplayRow(display, errorInAlert.binding(), mirroringTargetName));
    return anchoredSection(zentra::Section(std::move(rows)), "resolutionSection");
}

}  // namespace displays
