#pragma once

#include "platform/Lucerny.h"
#include "platform/Notara.h"
#include "platform/calendar/ZqCalendar.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace displays {

// The evening colour shift's schedule modes, in the order the sheet lists them.
enum class ScheduleSetting : int { off = 0, custom = 1, sunsetToSunrise = 2 };
inline constexpr std::array<ScheduleSetting, 3> kAllScheduleSettings{ScheduleSetting::off, ScheduleSetting::custom,
                                                                     ScheduleSetting::sunsetToSunrise};
// None for a raw value other than 0, 1 or 2.
std::optional<ScheduleSetting> scheduleSetting(int rawValue);
// The localized label: "Off", "Custom", "Sunset to Sunrise".
std::string label(ScheduleSetting setting);
// The framework's mode for a setting (0, 2, 1) and the setting for a mode (1 sunset to
// sunrise, 2 custom, anything else off).
EveglowMode frameworkMode(ScheduleSetting setting);
ScheduleSetting scheduleSetting(EveglowMode mode);

// A custom schedule as two points in time; only their hours and minutes carry meaning.
struct ScheduleDateInterval {
    ZqDate startDate = ZqDate::distantPast();
    ZqDate endDate = ZqDate::distantFuture();
    friend bool operator==(const ScheduleDateInterval&, const ScheduleDateInterval&) = default;
};

// The pane-wide model of the evening colour shift: it mirrors the brightness framework's
// state of the shift (on, available, schedule mode and times, whether the sunset schedule is
// permitted, warmth and the warmth from which motion may look different), sends the user's
// changes, and raises the location alert and the inverted-colours alert where a change needs
// them. Framework callbacks reach it through a token resolved to a weak reference, so a
// model made for each page build ends with its page. Where the framework gives no
// evening-shift client the model stays unavailable and sends nothing. Made by make(); main
// actor only (it ends there too).
class DusklumeModule : public notara::Observable, public std::enable_shared_from_this<DusklumeModule> {
public:
    static std::shared_ptr<DusklumeModule> make();
    DusklumeModule();  // use make()
    ~DusklumeModule();

    // Setters with effects.
    bool enabled() const;
    void setEnabled(bool enabled);
    ScheduleSetting scheduleSetting() const;
    void setScheduleSetting(ScheduleSetting setting);
    ScheduleDateInterval scheduleDateInterval() const;
    void setScheduleDateInterval(ScheduleDateInterval interval);
    float eveglowStrength() const;
    void setEveglowStrength(float strength);
    bool tracking() const;
    void setTracking(bool tracking);

    // The alerts' buttons. "Enable" sends the enabled flag and the mode, applying a schedule
    // choice that raised the alert; the two "Cancel"s change nothing but the toggle that
    // raised the inverted-colours alert.
    void confirmEnable();
    void cancelInvertColorsAlert();
    void cancelLocationServicesAlert();

    bool anyDisplayIsTVOrProjector() const;
    // "HH:MM - HH:MM".
    static std::string scheduleDescription(const EveglowTransitionTime& from, const EveglowTransitionTime& to);
    // A day's date at the from time to the next day's at the to time, in the user's
    // calendar: today and tomorrow, or the latest earlier pair of days without a clock
    // change, so that the times are the wall-clock times given (a 02:30 start stays 02:30 on
    // the day the clocks skip that hour).
    static ScheduleDateInterval dateInterval(const EveglowSchedule& schedule);
    static std::optional<EveglowSchedule> schedule(const ScheduleDateInterval& interval);
    // The cloud-settings notification's work on main: reads the warmth again.
    void cloudSettingsChanged();
    // The status handler's work on main; none does nothing.
    void applyStatus(const std::optional<EveglowStatus>& status);

    // Plain state.
    bool isShowingInvertColorsAlert() const { return _isShowingInvertColorsAlert.get(); }
    void setIsShowingInvertColorsAlert(bool shown) { _isShowingInvertColorsAlert.set(shown); }
    bool isShowingLocationServicesAlert() const { return _isShowingLocationServicesAlert.get(); }
    void setIsShowingLocationServicesAlert(bool shown) { _isShowingLocationServicesAlert.set(shown); }
    bool switchToSecurityPrefs() const { return _switchToSecurityPrefs.get(); }
    void setSwitchToSecurityPrefs(bool value) { _switchToSecurityPrefs.set(value); }
    bool isSunSchedulePermitted() const { return _isSunSchedulePermitted.get(); }
    float warningStrength() const { return _warningStrength.get(); }
    float storedEveglowStrength() const { return _eveglowStrength.get(); }
    bool available() const { return _available.get(); }
    bool hasClient() const { return _eveglowClient != nullptr; }
    const void* callbackToken() const { return _token; }

private:
    void setUp();
    void readStrength();

    // What raised the inverted-colours alert: the toggle, or a schedule choice not yet stored.
    struct InvertColorsRequest {
        bool fromToggle = false;
        ScheduleSetting setting = ScheduleSetting::off;
    };

    notara::Observed<bool> _isShowingInvertColorsAlert{*this, "isShowingInvertColorsAlert", false};
    notara::Observed<bool> _isShowingLocationServicesAlert{*this, "isShowingLocationServicesAlert", false};
    notara::Observed<bool> _isSunSchedulePermitted{*this, "_isSunSchedulePermitted", false};
    notara::Observed<bool> _switchToSecurityPrefs{*this, "switchToSecurityPrefs", false};
    notara::Observed<float> _warningStrength{*this, "_warningStrength", -1.0f};
    notara::Observed<bool> _tracking{*this, "_tracking", false};
    notara::Observed<float> _eveglowStrength{*this, "_eveglowStrength", 0.0f};
    notara::Observed<ScheduleSetting> _scheduleSetting{*this, "_scheduleSetting", ScheduleSetting::off};
    notara::Observed<ScheduleDateInterval, notara::NeverEqual> _scheduleDateInterval{*this, "_scheduleDateInterval"};
    notara::Observed<bool> _enabled{*this, "_enabled", false};
    notara::Observed<bool> _available{*this, "_available", false};
    const YkClient client;
    const std::shared_ptr<YkEveglowClient> _eveglowClient;
    std::optional<InvertColorsRequest> _invertColorsRequest;
    const void* _token = nullptr;
};

}  // namespace displays
