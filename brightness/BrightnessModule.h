#pragma once

#include "core/DisplayModule.h"

#include "platform/Halora.h"
#include "platform/Lucerny.h"
#include "platform/Notara.h"
#include "platform/plist/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace displays {

class BrightnessManager;

// What the brightness property manager may hand a module: one property change.
class BrightnessManagerProtocol {
public:
    virtual void handleDisplayNotificationCallback(const std::string& key, const ZqNumber& value) = 0;

protected:
    ~BrightnessManagerProtocol() = default;
};

// The brightness model of one local display: its brightness (the slider), whether it can be
// changed, automatic brightness (the toggle: available, on, or switched off by a preset) and
// whether a preset locks brightness updates. It writes brightness through display services
// and keeps the process from sudden termination until each write's commit interval plus
// 1.0 s has passed; it writes the automatic-brightness switch through the brightness
// framework. Property changes reach it through the shared BrightnessManager while it is
// active; a display that is not built in also follows its hot-plug, ambient-reset and
// ambient-brightness notifications from creation to end. Platform callbacks reach it through
// a token resolved to a weak reference. Made by make(); owned by its display's module map;
// main actor only (it ends there too).
class BrightnessModule : public DisplayModule, public BrightnessManagerProtocol {
public:
    enum class AutoSwitchState : int {
        checkboxStateUnknown = 0,
        checkboxStateDisabledOff = 1,
        checkboxStateEnabledOn = 2,
        checkboxStateDisabledOn = 3,
    };
    // None outside 0 to 3.
    static std::optional<AutoSwitchState> autoSwitchState(int rawValue);

    static std::shared_ptr<BrightnessModule> make(const DisplayRef& display);
    explicit BrightnessModule(const DisplayRef& display);  // use make()
    ~BrightnessModule() override;
    std::string_view typeName() const override { return "BrightnessModule"; }

    // The slider: 1.0 while locked, else the last known brightness (-1.0 until read; a failed
    // read keeps the value known before it). A write
    // is counted, sent with type 1 and never clamped; a failed write keeps the value.
    double currentBrightness() const;
    void setCurrentBrightness(double brightness);
    // Whether the slider has a brightness to show: one was read, or the display is locked.
    bool hasKnownBrightness() const;
    // The toggle; a write sets the framework's switch and a refused one restores the toggle.
    bool autoSwitchCheckboxState() const;
    void setAutoSwitchCheckboxState(bool on);
    bool autoSwitchCheckboxEnabled() const;

    bool brightnessIsEditing() const { return _brightnessIsEditing.get(); }
    void setBrightnessIsEditing(bool editing);
    bool brightnessIsLocked() const { return _brightnessIsLocked.get(); }
    bool hasAutoSwitch() const { return _hasAutoSwitch.get(); }
    bool showBrightnessControls() const { return _showBrightnessControls.get(); }
    bool autoBrightnessEnabled() const { return _autoBrightnessEnabled.get(); }
    bool autoBrightnessIsForcedDisabled() const { return _autoBrightnessIsForcedDisabled.get(); }
    AutoSwitchState autoSwitchCheckboxInnerState() const { return _autoSwitchCheckboxInnerState.get(); }
    bool ambientResetFlag() const { return _ambientResetFlag.get(); }
    bool hasALSReset() const { return _hasALSReset.get(); }
    std::int64_t commitCounter() const { return _commitCounter.get(); }
    float smallestBrightnessIncrement() const { return _smallestBrightnessIncrement.get(); }
    bool displayIsBuiltIn() const { return _displayIsBuiltIn; }
    std::uint32_t directDisplayID() const { return _directDisplayID; }
    bool hasWakeFunction() const { return _wakeFunc != nullptr; }
    // The token platform callbacks carry for this module.
    const void* callbackToken() const { return _token; }

    void fetchInitialValues();
    void activate() override;
    void deactivate() override;

    // Changes from elsewhere.
    void handleDisplayNotificationCallback(const std::string& key, const ZqNumber& value) override;
    bool hasBrightnessControls();
    void startMonitoringExternalDisplay();
    void stopMonitoringExternalDisplay();
    void handleHotPlugNotification();
    void handleAmbientResetNotification();
    // `infoDict`: the notification's user info, any value or none.
    void handleAmbientBrightnessNotification(const plist::Value* infoDict);

private:
    void setUp();
    void delayedCommitStep(std::uint64_t generation);
    std::string label() const;

    notara::Observed<bool> _brightnessIsEditing{*this, "brightnessIsEditing", false};
    notara::Observed<bool> _brightnessIsLocked{*this, "brightnessIsLocked", false};
    notara::Observed<double> _currentBrightness{*this, "_currentBrightness", -1.0};
    notara::Observed<bool> _hasAutoSwitch{*this, "hasAutoSwitch", false};
    notara::Observed<bool> _showBrightnessControls{*this, "showBrightnessControls", false};
    QkvdwakeFunction _wakeFunc = nullptr;
    notara::Observed<bool> _ambientResetFlag{*this, "_ambientResetFlag", false};
    notara::Observed<bool> _autoBrightnessEnabled{*this, "_autoBrightnessEnabled", false};
    notara::Observed<bool> _autoBrightnessIsForcedDisabled{*this, "_autoBrightnessIsForcedDisabled", false};
    notara::Observed<AutoSwitchState> _autoSwitchCheckboxInnerState{*this, "_autoSwitchCheckboxInnerState",
                                                                    AutoSwitchState::checkboxStateUnknown};
    notara::Observed<bool> _autoSwitchCheckboxState{*this, "_autoSwitchCheckboxState", true};
    const std::shared_ptr<BrightnessManager> _brightnessMgr;
    notara::Observed<std::int64_t> _commitCounter{*this, "_commitCounter", 0};
    const std::uint32_t _directDisplayID;
    const bool _displayIsBuiltIn;
    notara::Observed<bool> _hasALSReset{*this, "_hasALSReset", false};
    notara::Observed<float> _smallestBrightnessIncrement{*this, "_smallestBrightnessIncrement", 0.0f};
    double _initialBrightness = 0.0;
    // Raised by deactivate(): delayed steps of writes made before it leave the counter alone.
    std::uint64_t _commitGeneration = 0;
    std::string _label;
    const void* _token = nullptr;
};

}  // namespace displays
