/*
 * Mirrors the evening-shift framework's state (on/off, schedule mode, schedule times, strength,
 * availability) into observed properties and writes user changes back through the framework
 * client. setUp installs a status block that copies each record on the framework's queue and
 * applies it on main through a weak reference resolved from the module's token. It then reads the
 * initial status, strength and warning strength, and observes a distributed notification that
 * rereads the strength. Turning on or picking a schedule while VbWhiteOnBlackIsEnabled() reports
 * true is held as a pending request until confirmEnable or cancelInvertColorsAlert settles it.
 * Schedule times become dates on a reference day free of clock changes, and go back to the
 * framework as hours and minutes only.
 */
#include "brightness/DusklumeModule.h"

#include "brightness/CallbackTokens.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/Quennet.h"
#include "platform/Runtime.h"
#include "platform/basilon/ZqLocalizedString.h"
#include "platform/systemcenter/JqNotificationCenter.h"

#include <cstdio>

namespace displays {

namespace {

using DusklumeTokens = CallbackTokens<DusklumeModule>;

// Adding and removing the observer must both use this same name.
const std::string kCloudSettingsNotification = "com.tavrel.sorrelk.displays";

std::string flagText(bool value) { return value ? "true" : "false"; }

// An expired or unknown token drops the callback before anything is queued; the model is locked
// again on main because it may have ended in between.
void cloudSettingsCallback(JqNotificationCenterRef, const void* observer, const std::string&, const void*) {
    // On main: the observer is a token; an unknown one is ignored.
    auto weak = DusklumeTokens::shared().weak(observer);
    if (weak.expired()) return;
    runtime::mainQueueAsync([weak] {
        if (auto model = weak.lock()) model->cloudSettingsChanged();
    });
}

}  // namespace

// Only raw values 0 to 2 map; for example 3 or -1 give none.
std::optional<ScheduleSetting> scheduleSetting(int rawValue) {
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<ScheduleSetting>(rawValue);
}

std::string label(ScheduleSetting setting) {
    switch (setting) {
        case ScheduleSetting::off: return ZqLocalizedString("Off", "Picker option label.");
        case ScheduleSetting::custom: return ZqLocalizedString("Custom", "Picker option label.");
        case ScheduleSetting::sunsetToSunrise: return ZqLocalizedString("Sunset to Sunrise", "Picker option label.");
    }
    // Reached only for a value outside the three cases.
    return {};
}

EveglowMode frameworkMode(ScheduleSetting setting) {
    // Indexed by the setting's raw value, so the setting must be one of the three cases. The
    // inverse below reads mode 1 as sunsetToSunrise and 2 as custom.
    static constexpr std::array<EveglowMode, 3> kModes{0, 2, 1};
    return kModes[static_cast<std::size_t>(setting)];
}

ScheduleSetting scheduleSetting(EveglowMode mode) {
    switch (mode) {
        case 1: return ScheduleSetting::sunsetToSunrise;
        case 2: return ScheduleSetting::custom;
        // Any other mode, including one this code does not know, reads as off.
        default: return ScheduleSetting::off;
    }
}

std::shared_ptr<DusklumeModule> DusklumeModule::make() {
    auto model = std::make_shared<DusklumeModule>();
    // The token is issued before setUp, because setUp takes its weak reference from it. Issuing
    // needs the shared pointer, so the constructor cannot do it.
    model->_token = DusklumeTokens::shared().issue(model);
    model->setUp();
    return model;
}

DusklumeModule::DusklumeModule() : _eveglowClient(client.eveglowClient()) {}

void DusklumeModule::setUp() {
    // Without a client the properties keep their defaults, but the token stays issued and the
    // destructor still withdraws it.
    if (!_eveglowClient) {
        log(ulog::Level::error, "No evening-shift client: Dusklume is unavailable", "init()");
        return;
    }
    std::weak_ptr<DusklumeModule> weak = DusklumeTokens::shared().weak(_token);
    // The block holds only a weak reference, so it never keeps the model alive.
    _eveglowClient->setStatusNotificationBlock([weak](const EveglowStatus* status) {
        // On a framework queue: copy the record now, apply it on main.
        std::optional<EveglowStatus> copy;
        if (status) copy = *status;
        runtime::mainQueueAsync([weak, copy] {
            if (auto model = weak.lock()) model->applyStatus(copy);
        });
    });
    // A failed initial read leaves the status properties at their defaults.
    EveglowStatus status{};
    if (_eveglowClient->getEveglowStatus(&status)) applyStatus(status);
    readStrength();
    float warning = 0.0f;
    if (_eveglowClient->getWarningStrength(&warning)) _warningStrength.set(warning);
    JqNotificationCenterAddObserver(JqNotificationCenterGetDistributedCenter(), _token, cloudSettingsCallback,
                                    kCloudSettingsNotification, nullptr, kJqNotificationSuspensionBehaviorDrop);
}

DusklumeModule::~DusklumeModule() {
    // Once the destructor runs, status applications already queued on main fail to lock the weak
    // reference and do nothing.
    if (_eveglowClient) _eveglowClient->setStatusNotificationBlock({});
    if (_token) {
        JqNotificationCenterRemoveObserver(JqNotificationCenterGetDistributedCenter(), _token,
                                           kCloudSettingsNotification, nullptr);
        DusklumeTokens::shared().withdraw(_token);
    }
}

void DusklumeModule::cloudSettingsChanged() { readStrength(); }

void DusklumeModule::readStrength() {
    if (!_eveglowClient) return;
    float strength = 0.0f;
    if (_eveglowClient->getStrength(&strength)) _eveglowStrength.set(strength);
}

void DusklumeModule::applyStatus(const std::optional<EveglowStatus>& status) {
    // A null record from the framework arrives here as none and is ignored.
    if (!status) return;
    log(ulog::Level::info,
        "active: " + flagText(status->active) + ", enabled: " + flagText(status->enabled) +
            ", sunSchedulePermitted: " + flagText(status->sunSchedulePermitted) +
            ", schedule: " + scheduleDescription(status->schedule.fromTime, status->schedule.toTime) +
            ", available: " + flagText(status->available),
        "init()");
    _enabled.set(status->enabled);
    _isSunSchedulePermitted.set(status->sunSchedulePermitted);
    // Goes through the mode mapping above, so an unknown framework mode shows as off.
    _scheduleSetting.set(displays::scheduleSetting(status->mode));
    _available.set(status->available);
    _scheduleDateInterval.set(dateInterval(status->schedule));
}

bool DusklumeModule::enabled() const {
    access("enabled");
    return _enabled.get();
}

// The toggle changes locally first. Switching off is sent at once; switching on while
// VbWhiteOnBlackIsEnabled() reports true only stores a request and raises the alert, and
// confirmEnable sends it later.
void DusklumeModule::setEnabled(bool enabled) {
    withMutation("enabled", [&] {
        _enabled.set(enabled);
        if (!_eveglowClient) return;
        if (!enabled || !VbWhiteOnBlackIsEnabled()) {
            _eveglowClient->setEnabled(_enabled.peek());
        } else {
            _invertColorsRequest = InvertColorsRequest{.fromToggle = true};
            _isShowingInvertColorsAlert.set(true);
        }
    });
}

ScheduleSetting DusklumeModule::scheduleSetting() const {
    access("scheduleSetting");
    return _scheduleSetting.get();
}

void DusklumeModule::setScheduleSetting(ScheduleSetting setting) {
    // Without a client nothing changes, not even locally. Off is always applied. SunsetToSunrise
    // without permission raises the location-services alert and keeps the old setting. Any other
    // choice made under VbWhiteOnBlackIsEnabled() is deferred to confirmEnable.
    withMutation("scheduleSetting", [&] {
        if (!_eveglowClient) return;
        if (setting == ScheduleSetting::off) {
            _scheduleSetting.set(setting);
            _eveglowClient->setMode(frameworkMode(setting));
            return;
        }
        if (setting == ScheduleSetting::sunsetToSunrise && !_isSunSchedulePermitted.peek()) {
            _isShowingLocationServicesAlert.set(true);
            return;
        }
        if (VbWhiteOnBlackIsEnabled()) {
            _invertColorsRequest = InvertColorsRequest{.fromToggle = false, .setting = setting};
            _isShowingInvertColorsAlert.set(true);
            return;
        }
        _scheduleSetting.set(setting);
        _eveglowClient->setMode(frameworkMode(setting));
    });
}

ScheduleDateInterval DusklumeModule::scheduleDateInterval() const {
    access("scheduleDateInterval");
    return _scheduleDateInterval.get();
}

void DusklumeModule::setScheduleDateInterval(ScheduleDateInterval interval) {
    // The interval is stored even when it cannot be turned into a schedule; only the framework
    // write is skipped.
    withMutation("scheduleDateInterval", [&] {
        _scheduleDateInterval.set(interval);
        const auto schedule = DusklumeModule::schedule(_scheduleDateInterval.peek());
        if (!schedule) {
            log(ulog::Level::error, "Invalid Dusklume schedule.", "scheduleDateInterval");
            return;
        }
        if (_eveglowClient) _eveglowClient->setSchedule(&*schedule);
    });
}

float DusklumeModule::eveglowStrength() const {
    access("eveglowStrength");
    return _eveglowStrength.get();
}

void DusklumeModule::setEveglowStrength(float strength) {
    withMutation("eveglowStrength", [&] {
        _eveglowStrength.set(strength);
        // Strength changes always send false as the second argument, while setTracking resends the
        // stored strength with !tracking.
        if (_eveglowClient) _eveglowClient->setStrength(strength, false);
    });
}

bool DusklumeModule::tracking() const {
    access("tracking");
    return _tracking.get();
}

void DusklumeModule::setTracking(bool tracking) {
    withMutation("tracking", [&] {
        _tracking.set(tracking);
        if (_eveglowClient) _eveglowClient->setStrength(_eveglowStrength.peek(), !tracking);
    });
}

void DusklumeModule::confirmEnable() {
    // The request is cleared before the client check, so a repeated confirm finds none. For a
    // schedule request, the held setting is applied first; for example {fromToggle false, custom}
    // sets custom and then sends mode 2. After a toggle request, _enabled already holds true.
    const auto request = std::exchange(_invertColorsRequest, std::nullopt);
    if (!_eveglowClient) return;
    _eveglowClient->setEnabled(_enabled.peek());
    if (request && !request->fromToggle)
        withMutation("scheduleSetting", [&] { _scheduleSetting.set(request->setting); });
    _eveglowClient->setMode(frameworkMode(_scheduleSetting.peek()));
}

void DusklumeModule::cancelInvertColorsAlert() {
    // A declined schedule request is simply dropped, leaving the previous setting in place.
    const auto request = std::exchange(_invertColorsRequest, std::nullopt);
    // Only the toggle stored anything; nothing was sent.
    if (request && request->fromToggle) withMutation("enabled", [&] { _enabled.set(false); });
}

// There is nothing to undo, because the refused setting was never stored.
void DusklumeModule::cancelLocationServicesAlert() {}

bool DusklumeModule::anyDisplayIsTVOrProjector() const {
    // Scans every display of the shared manager and stops at the first TV or projector.
    for (const auto& [id, display] : DisplaysManager::shared()->allDisplaysMap())
        if (display->isTV() || display->isProjector()) return true;
    return false;
}

std::string DusklumeModule::scheduleDescription(const EveglowTransitionTime& from, const EveglowTransitionTime& to) {
    char text[64];
    // For example, 22:00 to 07:00 gives "22:00 - 07:00".
    std::snprintf(text, sizeof text, "%02i:%02i - %02i:%02i", from.hour, from.minute, to.hour, to.minute);
    return text;
}

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Whether the calendar's day holds every wall-clock time once: it starts at midnight and
// lasts 24 hours.
bool isRegularDay(const ZqCalendar& calendar, int year, int month, int day) {
    const auto start = calendar.date({year, month, day, 0, 0});
    const auto next = calendar.date({year, month, day + 1, 0, 0});
    if (!start || !next) return false;
    const auto midnight = calendar.components(*start);
    // A day with a one-hour clock change lasts 82800 or 90000 seconds and fails this test.
    return midnight.hour == 0 && midnight.minute == 0 &&
           next->secondsSinceReferenceDate - start->secondsSinceReferenceDate == kSecondsPerDay;
}

// The latest day up to today that, with the day after it, has no clock change: schedule
// times placed on it keep their hours and minutes. Today when the calendar cannot tell.
ZqDateComponents referenceDay(const ZqCalendar& calendar) {
    const auto today = calendar.components(ZqDate::now());
    // If the current date lacks a year, month or day, it is returned as is.
    if (!today.year || !today.month || !today.day) return today;
    // Noon of each day, so that stepping back a day never crosses two dates.
    auto noon = calendar.date({today.year, today.month, today.day, 12, 0});
    // Looks at no more than eight days, today first. The day after each one must also be regular,
    // because the interval's end is placed on it.
    for (int step = 0; noon && step < 8; ++step) {
        const auto day = calendar.components(*noon);
        if (!day.year || !day.month || !day.day) break;
        if (isRegularDay(calendar, *day.year, *day.month, *day.day) &&
            isRegularDay(calendar, *day.year, *day.month, *day.day + 1))
            return day;
        // Stepping back exactly 86400 seconds from noon lands on the previous date even across a
        // one-hour shift.
        noon = ZqDate{noon->secondsSinceReferenceDate - kSecondsPerDay};
    }
    return today;
}

}  // namespace

// The start goes on the reference day and the end on the day after; 22:00–07:00 becomes D 22:00 to
// D+1 07:00. A date the calendar cannot form falls back to the distant past or the distant future.
ScheduleDateInterval DusklumeModule::dateInterval(const EveglowSchedule& schedule) {
    const auto calendar = ZqCalendar::current();
    const auto day = referenceDay(calendar);
    ScheduleDateInterval interval;
    auto start = day;
    start.hour = schedule.fromTime.hour;
    start.minute = schedule.fromTime.minute;
    interval.startDate = calendar.date(start).value_or(ZqDate::distantPast());
    auto end = day;
    if (end.day) end.day = *end.day + 1;
    end.hour = schedule.toTime.hour;
    end.minute = schedule.toTime.minute;
    interval.endDate = calendar.date(end).value_or(ZqDate::distantFuture());
    return interval;
}

std::optional<EveglowSchedule> DusklumeModule::schedule(const ScheduleDateInterval& interval) {
    const auto calendar = ZqCalendar::current();
    const auto start = calendar.components(interval.startDate);
    const auto end = calendar.components(interval.endDate);
    // Only hours and minutes are kept, so the dates themselves never reach the framework. A
    // missing component gives none, which the setter logs as invalid.
    if (!start.hour || !start.minute || !end.hour || !end.minute) return std::nullopt;
    return EveglowSchedule{{*start.hour, *start.minute}, {*end.hour, *end.minute}};
}

}  // namespace displays
