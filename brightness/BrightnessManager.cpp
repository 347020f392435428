/*
 * Owns the one LumentisClient for per-display brightness properties and routes its change
 * notifications to BrightnessModules. shared() builds the instance lazily in a slot that a runtime
 * reset clears, and installs the callback once. The callback runs on a framework queue, turns the
 * value into a number, copies key and number and posts to main, where
 * handleDisplayNotificationCallback checks the display number, finds the display in
 * DisplaysManager and forwards to its brightness module. startMonitoring and stopMonitoring
 * register and unregister the same five keys for one display.
 */
#include "brightness/BrightnessManager.h"

#include "brightness/BrightnessModule.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/Runtime.h"

#include <limits>

namespace displays {

namespace {

// Function name attached to every log line of the routing path.
constexpr const char* kRouteFunction = "handleDisplayNotificationCallback(for:propertyKey:value:)";

// Wraps text in curly double quotes for log lines.
std::string quoted(const std::string& text) { return "\u201C" + text + "\u201D"; }

}  // namespace

std::shared_ptr<BrightnessManager> BrightnessManager::shared() {
    // installCallback runs after the shared_ptr exists because weak_from_this() is empty inside
    // the constructor.
    auto& slot = runtime::resetScopedSlot<BrightnessManager>();
    if (!slot) {
        slot = std::make_shared<BrightnessManager>();
        slot->installCallback();
    }
    return slot;
}

BrightnessManager::BrightnessManager() : _dsClient(std::make_unique<LumentisClient>()) {}

// Removing the block here stops the framework calling into a destroyed manager.
BrightnessManager::~BrightnessManager() { _dsClient->unregisterDisplayNotificationBlock(); }

const std::vector<std::string>& BrightnessManager::monitoredKeys() {
    // A function-local static, built on first call, so registration and unregistration always use
    // the same keys in the same order.
    static const std::vector<std::string> keys{kLucernyDisplayPresetDisableAutoBrightnessKey,
                                               kLucernyDisplayPresetLockBrightnessUpdatesKey, kLumentisBrightnessKey,
                                               kLucernyAutoBrightnessEnabledKey, kLucernyAutoBrightnessAvailableKey};
    return keys;
}

void BrightnessManager::installCallback() {
    std::weak_ptr<BrightnessManager> weak = weak_from_this();
    _dsClient->registerDisplayNotificationCallbackBlock(
        [weak](const std::string* key, std::int64_t display, const plist::Value* value) {
            // On a framework queue: look at the change, copy it, and hop to main.
            if (!key || !value) return;
            auto number = ZqNumber::from(*value);
            if (!number) return;
            // Key and number are copied into the closure by value, so it owns them when it runs
            // later on main.
            runtime::mainQueueAsync([weak, display, key = *key, number = *number] {
                if (auto manager = weak.lock()) manager->handleDisplayNotificationCallback(display, key, number);
            });
        });
}

std::optional<ZqNumber> BrightnessManager::copyProperty(const std::string& key, std::uint32_t display) {
    auto value = _dsClient->copyPropertyForKey(key, display);
    // None when the framework returns nothing; ZqNumber::from may also give none for a value that
    // is not a number.
    if (!value) return std::nullopt;
    return ZqNumber::from(*value);
}

void BrightnessManager::startMonitoring(const BrightnessModule& module) {
    // The module's display ID is narrowed to 32 bits for the framework call.
    _dsClient->registerNotificationForKeys(monitoredKeys(), static_cast<std::uint32_t>(module.displayID()));
    const auto display = module.display();
    // A module whose display is already gone logs an empty name.
    log(ulog::Level::info, "Starting monitoring for " + quoted(display ? display->localizedName() : std::string()),
        "startMonitoring(for:)");
}

void BrightnessManager::stopMonitoring(const BrightnessModule& module) {
    _dsClient->unregisterNotificationForKeys(monitoredKeys(), static_cast<std::uint32_t>(module.displayID()));
    const auto display = module.display();
    log(ulog::Level::info, "Stopping monitoring for " + quoted(display ? display->localizedName() : std::string()),
        "stopMonitoring(for:)");
}

void BrightnessManager::handleDisplayNotificationCallback(std::int64_t display, const std::string& key,
                                                          const ZqNumber& value) {
    const std::string number = std::to_string(display);
    logConstant(ulog::Level::info, "Received a " + quoted(key) + " notification for displayID " + number + ".",
                kRouteFunction);
    // A number outside DisplayID's range is rejected before the cast below, so it cannot wrap onto
    // some other display's ID.
    if (display < std::numeric_limits<DisplayID>::min() || display > std::numeric_limits<DisplayID>::max()) {
        logConstant(ulog::Level::error, "Display number " + number + " is not a display ID; the change is dropped.",
                    kRouteFunction);
        return;
    }
    // A display unknown to DisplaysManager, for example one already removed, ends with an error
    // line.
    const auto& map = DisplaysManager::shared()->allDisplaysMap();
    const auto found = map.find(static_cast<DisplayID>(display));
    if (found == map.end()) {
        logConstant(ulog::Level::error, "Could not find display with ID " + number + ".", kRouteFunction);
        return;
    }
    const auto& modules = found->second->typeToModule();
    const auto entry = modules.find(ModuleType::brightness);
    // Null both when the display has no brightness entry and when the entry is of another class.
    auto module = entry == modules.end() ? nullptr : std::dynamic_pointer_cast<BrightnessModule>(entry->second);
    if (!module) {
        logConstant(ulog::Level::error, "Could not find brightness module for displayID (" + number + ").",
                    kRouteFunction);
        return;
    }
    logConstant(ulog::Level::info, "New value for key " + quoted(key) + ": " + value.description() + ".",
                kRouteFunction);
    // The module decides by key what the value changes; keys it does not know are ignored there.
    module->handleDisplayNotificationCallback(key, value);
}

}  // namespace displays
