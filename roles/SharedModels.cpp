/*
 * Defines the shared instances of the add-display menu model, the tablet settings store and the
 * advanced settings controller, each obtained through runtime::resetScopedInstance. The
 * add-display model owns one discovery session, which starts in presence mode and switches between
 * presence and detailed modes on enableDiscovery and disableDiscovery. The tablet store reads its
 * flags through boolOr so that an unset key gives its own default. The advanced controller keeps
 * the list preference in the standard defaults and, when it changes, has every display's
 * resolution module rebuild its strings.
 */
#include "roles/AddDisplayMenuViewModel.h"
#include "roles/DisplayAdvancedSettingsController.h"
#include "roles/TandelSettings.h"

#include "core/Display.h"
#include "core/DisplayModule.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/Basilon.h"
#include "platform/Runtime.h"
#include "platform/Sonvira.h"
#include "platform/windowserver/Jvs.h"

namespace displays {

namespace {

constexpr std::int64_t kScreenReceivers = 2;
constexpr std::int64_t kPresenceMode = 1;
constexpr std::int64_t kDetailedMode = 2;

// An unset key gives `absent` instead of whatever boolForKey gives for a missing key.
bool boolOr(const ZqUserDefaults& defaults, std::string_view key, bool absent) {
    return defaults.objectForKey(key) ? defaults.boolForKey(key) : absent;
}

}  // namespace

std::shared_ptr<AddDisplayMenuViewModel> AddDisplayMenuViewModel::shared() {
    return runtime::resetScopedInstance<AddDisplayMenuViewModel>();
}

AddDisplayMenuViewModel::AddDisplayMenuViewModel()
    : _avSession(std::make_shared<DqOutputDeviceDiscoverySession>(kScreenReceivers)) {
    _avSession->setDiscoveryMode(kPresenceMode);
}

void AddDisplayMenuViewModel::enableDiscovery() {
    log(ulog::Level::info, "Setting discoveryMode to .detailed", "enableDiscovery()");
    // Stays detailed until disableDiscovery sets presence mode again, so these calls are meant to
    // come in pairs.
    _avSession->setDiscoveryMode(kDetailedMode);
}

void AddDisplayMenuViewModel::disableDiscovery() {
    log(ulog::Level::info, "Setting discoveryMode to .presence", "disableDiscovery()");
    _avSession->setDiscoveryMode(kPresenceMode);
}

std::shared_ptr<TandelSettings> TandelSettings::shared() { return runtime::resetScopedInstance<TandelSettings>(); }

TandelSettings::TandelSettings() : _defaults(std::make_unique<ZqUserDefaults>("com.tavrel.tandel.display")) {}
TandelSettings::~TandelSettings() = default;

// Unset values: the sidebar and the touch strip show, on the left and at the bottom.
bool TandelSettings::sidebarShownKey() const { return boolOr(*_defaults, "sidebarShown", true); }
bool TandelSettings::sidebarRightKey() const { return boolOr(*_defaults, "sidebarRight", false); }
bool TandelSettings::showFendrowKey() const { return boolOr(*_defaults, "showFendrow", true); }
bool TandelSettings::fendrowTopKey() const { return boolOr(*_defaults, "fendrowTop", false); }

bool TandelSettings::spacesSpanDisplays() {
    // Asked once per instance and then cached, so later changes to the space-management mode are
    // not seen by this instance.
    if (!_spacesSpanDisplays) _spacesSpanDisplays = JvsGetSpaceManagementMode(JvsMainConnectionID()) == 0;
    return *_spacesSpanDisplays;
}

std::shared_ptr<DisplayAdvancedSettingsController> DisplayAdvancedSettingsController::shared() {
    return runtime::resetScopedInstance<DisplayAdvancedSettingsController>();
}

bool DisplayAdvancedSettingsController::showResolutionsAsList() const {
    // Registers the read before it happens, so views that read this value are refreshed by the
    // matching withMutation.
    access("showResolutionsAsList");
    return ZqUserDefaults::standardUserDefaults().boolForKey(showAsListDefaultsKey);
}

void DisplayAdvancedSettingsController::setShowResolutionsAsList(bool showAsList) {
    withMutation("showResolutionsAsList", [&] {
        ZqUserDefaults::standardUserDefaults().setBool(showAsList, showAsListDefaultsKey);
        // A copy: a rebuild of the list while the strings are rebuilt must not pull the map
        // away under the loop.
        const DisplayMap displays = DisplaysManager::shared()->allDisplaysMap();
        for (const auto& [displayID, display] : displays) {
            // The module map is copied as well, for the same reason as the display map.
            const ModuleMap modules = display->typeToModule();
            const auto entry = modules.find(ModuleType::resolution);
            if (entry == modules.end()) continue;
            // Modules that are not resolution string sources are passed over.
            if (auto* source = dynamic_cast<ResolutionStringsSource*>(entry->second.get()))
                source->updateResolutionStrings();
        }
    });
}

}  // namespace displays
