/*
 * Holds each display's brightness state and the notification registrations behind the
 * display-services calls. The brightness state lives in Settings. It is seeded from the scenario
 * and filled in by find for any display the world knows. A write stores a pending value, which
 * either a per-display timer on the concurrent executor or an explicit commit moves into the
 * brightness. find, write and commit expect the caller to hold the machine's lock. The
 * registration and posting methods take the lock themselves and pass deliveries through each
 * registration's gate outside it.
 */
#include "platform/lumentis/LumentisPart.h"

#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <cmath>

namespace sim {

// A registration and the gate its deliveries pass: unregistering closes the gate under the
// registration's own lock, which waits for a delivery that is running. The lock is
// recursive so that a callback may unregister itself.
struct LumentisPart::Registration {
    std::uint32_t display;
    const void* observer;
    std::string name;
    LumentisNotificationCallback callback;
    std::recursive_mutex gate;
    bool isOpen = true;
};

namespace {

// Each key is optional, and an absent key keeps the value passed in. A canChange preset from
// isBuiltIn therefore survives when the scenario omits it.
DisplayBrightness readDisplay(ObjectReader& reader, DisplayBrightness display) {
    display.brightness = reader.get("brightness", display.brightness);
    display.increment = reader.get("increment", display.increment);
    display.canChange = reader.get("canChange", display.canChange);
    display.canResetAmbientLight = reader.get("canResetAmbientLight", display.canResetAmbientLight);
    return display;
}

// A NaN fails both comparisons, so a NaN brightness is rejected.
bool isUnitValue(float value) { return value >= 0.0f && value <= 1.0f; }

}  // namespace

std::unique_ptr<LumentisPart> LumentisPart::fromScenario(const JsonNode& section, Machine& machine) {
    Settings settings;
    if (section.isPresent()) {
        auto reader = section.object();
        if (auto interval = reader.field("commitInterval"); interval.isPresent()) {
            settings.commitInterval = interval.asFloat();
            // Written as a negated comparison so that NaN is refused along with negative values.
            if (!(settings.commitInterval >= 0)) interval.fail("the commit interval must not be negative");
        }
        if (auto value = reader.field("valueAfterFailedRead"); value.isPresent())
            settings.valueAfterFailedRead = value.asFloat();
        if (auto displays = reader.field("displays"); displays.isPresent()) {
            displays.forEachElement([&](const JsonNode& node) {
                auto entry = node.object();
                auto idNode = entry.required("id");
                auto id = idNode.asInt32();
                const auto* spec = machine.world().find(id);
                if (!spec) idNode.fail("no display with ID " + std::to_string(id));
                if (settings.displays.contains(id)) idNode.fail("display " + std::to_string(id) + " is listed twice");
                DisplayBrightness display;
                display.canChange = spec->isBuiltIn;
                display = readDisplay(entry, display);
                if (!isUnitValue(display.brightness)) entry.field("brightness").fail("a brightness is 0.0 to 1.0");
                // The increment must lie in (0, 1]: 0 and NaN are refused, while 1.0 is accepted.
                if (!(display.increment > 0) || display.increment > 1)
                    entry.field("increment").fail("an increment is above 0.0 and at most 1.0");
                entry.finish();
                settings.displays[id] = display;
            });
        }
        reader.finish();
    }
    return std::make_unique<LumentisPart>(machine, std::move(settings));
}

std::vector<FaultPoint> LumentisPart::faultPoints() {
    using enum FaultKind;
    return {
        {"LumentisGetBrightness", "Lumentis", {status}},
        {"LumentisSetBrightness", "Lumentis", {status}},
        {"LumentisSetBrightnessWithType", "Lumentis", {status}},
        {"LumentisGetBrightnessIncrement", "Lumentis", {status}},
        {"LumentisCommitSettings", "Lumentis", {status}},
        {"LumentisCanChangeBrightness", "Lumentis", {falseAnswer}},
        {"LumentisCanResetAmbientLight", "Lumentis", {falseAnswer}},
        {"LumentisRegisterForNotification", "Lumentis", {status}},
        {"LumentisUnregisterForNotification", "Lumentis", {status}},
    };
}

LumentisPart::LumentisPart(Machine& machine, Settings settings) : _machine(machine), _settings(std::move(settings)) {}

// Cancelling drops any write still waiting for its commit, so pending values are not committed
// when the part goes away.
LumentisPart::~LumentisPart() {
    for (auto& [display, timer] : _commitTimers) timer.cancel();
}

// The unsigned ID is read as signed, so 0xFFFFFFFF looks up display -1. A display the world knows
// but the scenario omitted gets a default entry on first use, with canChange taken from whether
// the display is built in.
DisplayBrightness* LumentisPart::find(std::uint32_t display) {
    auto id = static_cast<std::int32_t>(display);
    const auto* spec = _machine.world().find(id);
    if (!spec) return nullptr;
    auto [entry, made] = _settings.displays.try_emplace(id);
    if (made) entry->second.canChange = spec->isBuiltIn;
    return &entry->second;
}

void LumentisPart::write(std::uint32_t display, float brightness) {
    auto* state = find(display);
    if (!state) return;
    // Clamped to the unit range, so -0.2 is stored as 0.0 and 1.5 as 1.0.
    state->pending = std::clamp(brightness, 0.0f, 1.0f);
    auto id = static_cast<std::int32_t>(display);
    // If a timer is already running, later writes only replace the pending value and share its
    // deadline. With a 0.5 s interval, writes at 0 s and 0.3 s both commit at 0.5 s with the
    // second value. Because commit erases the timer, the next write schedules a fresh one.
    if (_commitTimers[id].isValid()) return;
    // Writes in quick succession share one commit, as the service batches them.
    auto delay = std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<float>(_settings.commitInterval));
    _commitTimers[id] =
        runtime::scheduleAfter(delay, runtime::concurrentExecutor(), [weak = _machine.weak_from_this(), display] {
            auto machine = weak.lock();
            if (!machine) return;
            auto guard = machine->lock();
            machine->part<LumentisPart>().commit(display);
        });
}

void LumentisPart::commit(std::uint32_t display) {
    auto id = static_cast<std::int32_t>(display);
    // Removing the timer first makes an explicit commit cancel the scheduled one, so the next
    // write starts a new interval.
    if (auto timer = _commitTimers.find(id); timer != _commitTimers.end()) {
        timer->second.cancel();
        _commitTimers.erase(timer);
    }
    auto* state = find(display);
    if (!state || !state->pending) return;
    // Clearing `pending` makes later reads fall back to the committed brightness.
    state->brightness = *std::exchange(state->pending, std::nullopt);
}

// An unknown display is reported before a bad argument. The replaced registration is closed only
// after the machine's lock is released. Its delivery runs under the gate and may call back into
// the part, so waiting for the gate while holding the machine's lock could deadlock.
LumentisStatus LumentisPart::addRegistration(std::uint32_t display, const void* observer, const std::string& name,
                                             LumentisNotificationCallback callback) {
    std::shared_ptr<Registration> replaced;
    {
        auto guard = _machine.lock();
        if (!find(display)) return kLumentisErrorNoSuchDisplay;
        if (!callback || name.empty()) return kLumentisErrorBadArgument;
        replaced = takeRegistration(display, observer, name);
        auto registration = std::make_shared<Registration>();
        registration->display = display;
        registration->observer = observer;
        registration->name = name;
        registration->callback = std::move(callback);
        // The new entry is appended, so a replaced registration moves to the end of the list and
        // of post's delivery order.
        _registrations.push_back(std::move(registration));
    }
    if (replaced) close(replaced);
    return kLumentisSuccess;
}

LumentisStatus LumentisPart::removeRegistration(std::uint32_t display, const void* observer, const std::string& name) {
    std::shared_ptr<Registration> removed;
    {
        auto guard = _machine.lock();
        removed = takeRegistration(display, observer, name);
    }
    if (!removed) return kLumentisErrorNotRegistered;
    close(removed);
    return kLumentisSuccess;
}

// Matches on display, observer pointer and name. Because addRegistration replaces, at most one
// entry matches. The caller holds the machine's lock.
std::shared_ptr<LumentisPart::Registration> LumentisPart::takeRegistration(std::uint32_t display, const void* observer,
                                                                           const std::string& name) {
    auto found = std::find_if(_registrations.begin(), _registrations.end(), [&](const auto& registration) {
        return registration->display == display && registration->observer == observer && registration->name == name;
    });
    if (found == _registrations.end()) return nullptr;
    auto registration = *found;
    _registrations.erase(found);
    return registration;
}

// Blocks until a running delivery has left the gate. The recursive lock lets a callback that
// removes itself pass on the same thread.
void LumentisPart::close(const std::shared_ptr<Registration>& registration) {
    std::lock_guard gate(registration->gate);
    registration->isOpen = false;
}

// Counts registrations of every observer for that display and name.
std::size_t LumentisPart::registrationCount(std::uint32_t display, std::string_view name) {
    auto guard = _machine.lock();
    return static_cast<std::size_t>(std::count_if(_registrations.begin(), _registrations.end(), [&](const auto& r) {
        return r->display == display && r->name == name;
    }));
}

// Targets and the executor are taken under the lock, and enqueueing happens after it is released.
// A registration removed later is still enqueued but finds its gate closed.
void LumentisPart::post(std::uint32_t display, const std::string& name, std::optional<plist::Value> userInfo) {
    std::vector<std::shared_ptr<Registration>> targets;
    std::shared_ptr<runtime::Executor> queue;
    {
        auto guard = _machine.lock();
        for (const auto& registration : _registrations)
            if (registration->display == display && registration->name == name) targets.push_back(registration);
        queue = _machine.callbackExecutor();
    }
    // One shared copy of the user info serves every delivery and lives until the last one has run.
    // The pointer handed to a callback is valid only during that call.
    auto info = std::make_shared<const std::optional<plist::Value>>(std::move(userInfo));
    for (const auto& registration : targets) {
        // The centre passed to callbacks is this part's address, and the object argument is always
        // null.
        queue->enqueue([registration, info, center = static_cast<const void*>(this)] {
            std::lock_guard gate(registration->gate);
            if (!registration->isOpen) return;
            registration->callback(center, registration->observer, registration->name, nullptr,
                                   info->has_value() ? &**info : nullptr);
        });
    }
}

// The capability is updated before posting, so a notified client that asks whether the display can
// change sees the new value. An unknown display changes nothing.
void LumentisPart::postHotPlug(std::uint32_t display, std::optional<bool> canChangeBrightness) {
    if (canChangeBrightness) {
        auto guard = _machine.lock();
        if (auto* state = find(display)) state->canChange = *canChangeBrightness;
    }
    post(display, kLumentisUSBHotPlugNotification, std::nullopt);
}

void LumentisPart::postAmbientReset(std::uint32_t display) {
    post(display, kLumentisAmbientResetNotification, std::nullopt);
}

void LumentisPart::postAmbientBrightness(std::uint32_t display, std::optional<plist::Value> userInfo) {
    post(display, kLumentisAmbientBrightnessNotification, std::move(userInfo));
}

// Applies to failed reads from now on; an empty value goes back to leaving the output untouched.
void LumentisPart::setValueAfterFailedRead(std::optional<float> value) {
    auto guard = _machine.lock();
    _settings.valueAfterFailedRead = value;
}

}  // namespace sim
