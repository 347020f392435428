#include "shell/PanorelExtension.h"

#include "shell/DisplayNavigation.h"

#include "platform/Halcyra.h"
#include "platform/runtime/ResetScopedInstance.h"

namespace displays {

std::shared_ptr<PanorelExtension> PanorelExtension::shared() {
    auto& slot = runtime::resetScopedSlot<PanorelExtension>();
    if (!slot) slot = std::shared_ptr<PanorelExtension>(new PanorelExtension());
    return slot;
}

PanorelExtension::PanorelExtension() : _displayNavigationState(DisplayNavigationState::make()) {}

PanorelExtension::~PanorelExtension() = default;

bool PanorelExtension::SameWindow::operator()(const std::weak_ptr<ZqWindow>& a, const std::weak_ptr<ZqWindow>& b) const {
    return !a.owner_before(b) && !b.owner_before(a);
}

std::shared_ptr<ZqWindow> PanorelExtension::zqWindow() const { return _zqWindow.get().lock(); }

void PanorelExtension::setWindow(std::shared_ptr<ZqWindow> window) { _zqWindow.set(window); }

std::shared_ptr<PreferraHostProtocol> PanorelExtension::settingsHost() const { return _settingsHost; }

void PanorelExtension::setSettingsHost(std::shared_ptr<PreferraHostProtocol> host) { _settingsHost = std::move(host); }

notara::Binding<bool> PanorelExtension::showAdvancedSettingsSheetBinding() {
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

// Not built yet: the activation and occlusion tasks, discovery and deep links.
void PanorelExtension::updateDiscoveryMode() {}
void PanorelExtension::willSelect() {}
void PanorelExtension::didUnselect() {}
void PanorelExtension::handleOpenParameter(const TqDescCodable&) {}
void PanorelExtension::revealElement(const std::string&) {}

}  // namespace displays
