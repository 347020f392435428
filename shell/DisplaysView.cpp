#include "shell/DisplaysView.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "shell/ChooserOrder.h"
#include "shell/DisplayNavigation.h"
#include "shell/DisplayOptionsView.h"
#include "shell/PanorelExtension.h"

#include "brightness/DusklumeModule.h"
#include "roles/TandelSettings.h"

#include "platform/Basilon.h"
#include "platform/halcyra/ZqImageBitmap.h"
#include "platform/runtime/ResetScopedInstance.h"

#include <memory>
#include <optional>

#include <algorithm>
#include <vector>

namespace displays {
namespace {

zentra::View nameView(const ChooserName& name) {
    if (name.symbol.empty()) return zentra::Text(name.text);
    return zentra::Text(nameFormat(),
                        {zentra::TextArgument::symbol(name.symbol), zentra::TextArgument::verbatim(name.text)})
        .accessibilityLabel(name.text);
}

bool hasRemoteDevices() { return DisplaysManager::shared()->hasRemoteDevices(); }

zentra::Binding<DisplayRef> selectedDisplayBinding(std::shared_ptr<DisplaysManager> manager) {
    // A display that has just left (the list is read again half a second after the notice)
    // still has its row: choosing it builds no page for a display that is gone.
    auto choose = [manager](DisplayRef display) {
        if (display && !DisplaysManager::machineHasDisplay(display->displayID())) return;
        manager->setSelectedDisplay(std::move(display));
    };
    return zentra::Binding<DisplayRef>([manager] { return manager->selectedDisplay(); }, std::move(choose));
}

// The evening-shift model of the page on show. The page of the same display built again (a
// hot-plug rebuilds the root) keeps it, so that an alert it holds up stays; another
// display's page gets a new one, and the model ends with the last page holding it.
struct PageDusklume {
    std::weak_ptr<DusklumeModule> model;
    std::optional<DisplayID> displayID;
};

std::shared_ptr<DusklumeModule> pageDusklumeModule(const DisplayRef& selected) {
    auto& kept = runtime::resetScopedSlot<PageDusklume>();
    if (!kept) kept = std::make_shared<PageDusklume>();
    const std::optional<DisplayID> displayID = selected ? std::optional(selected->displayID()) : std::nullopt;
    if (auto model = kept->model.lock(); model && kept->displayID == displayID) return model;
    auto model = DusklumeModule::make();
    kept->model = model;
    kept->displayID = displayID;
    return model;
}

zentra::View page() {
    const auto selected = DisplaysManager::shared()->selectedDisplay();
    DisplayOptionsView options{pageDusklumeModule(selected), DisplaysManager::shared(), PanorelExtension::shared()};
    return zentra::View(options).accessibilityLabel(pageAccessibilityLabel(selected.get()));
}

void handOverWindow(const zentra::WithCurrentWindowAction& withCurrentWindow) {
    withCurrentWindow(
        [](std::shared_ptr<ZqWindow> window) { PanorelExtension::shared()->setWindow(std::move(window)); });
}

void stopFollowingOcclusion() {
    const auto pane = PanorelExtension::shared();
    if (!pane->windowOcclusionStateTask()) return;
    pane->windowOcclusionStateTask()->cancel();
    pane->setWindowOcclusionStateTask(std::nullopt);
}

}  // namespace

zentra::View displayItemPicture(const DisplayRef& display, zentra::Size size) {
    return zentra::ZStack(zentra::Alignment::center(), {zentra::Image(halcyra::bitmapOf(display->desktopImage()))
                                                            .resizable()
                                                            .scaledToFill()
                                                            .frame(size.width, size.height, zentra::Alignment::center())
                                                            .clipped()})
        .onAppear([display] { display->monitorDesktopImage(true); })
        .onDisappear([display] { display->monitorDesktopImage(false); });
}

zentra::View displayItemTitle(const DisplayRef& display) {
    if (showsDeviceName(*display, hasRemoteDevices())) return zentra::Text(display->deviceName());
    return nameView(nameText(*display));
}

std::optional<zentra::View> displayItemSubtitle(const DisplayRef& display) {
    if (showsDeviceName(*display, hasRemoteDevices())) return nameView(nameText(*display));
    return std::nullopt;
}

zentra::View DisplaysView::body() const {
    const DisplayMap& map = displaysManager->allDisplaysMap();
    if (map.empty()) {
        return zentra::VStack(
            {zentra::ProgressView(),
             zentra::Text(basilon::localized("Gathering displays data…",
                                             "Displayed if no display information has been found yet."))});
    }
    std::vector<DisplayRef> displays;
    displays.reserve(map.size());
    for (const auto& [displayID, display] : map) displays.push_back(display);
    // A tablet's picture shows its sidebar and touch strip: a change of the tablet's options
    // makes the chooser, whose items keep what they read, anew.
    if (std::any_of(displays.begin(), displays.end(), [](const DisplayRef& d) { return d->isTandelDisplay(); }))
        (void)TandelSettings::shared()->sidebarShown();

    DisplayNavigation chooser{std::move(displays),
                              settings->displayNavigationState(),
                              selectedDisplayBinding(displaysManager),
                              displayItemPicture,
                              displayItemTitle,
                              displayItemSubtitle,
                              page};
    const auto withCurrentWindow = zentra::environment<zentra::WithCurrentWindowKey>();
    return zentra::View(chooser)
        .onAppear([withCurrentWindow] { handOverWindow(withCurrentWindow); })
        .onDisappear(stopFollowingOcclusion);
}

}  // namespace displays
