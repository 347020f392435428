/*
 * Simulates the Lucerny display framework over a shared sim::Machine. LucernyPart keeps the
 * machine's display properties, evening-shift state, ambitint state, property monitors and
 * per-client callbacks, all seeded from a scenario section. The client classes reach that state
 * through MachineAccess, consult fault points and record calls in the machine's journal. State
 * changes are made under the machine lock; callbacks are copied out under the lock and queued on
 * executors after it is released. Client setters that notify release their access before calling
 * changeProperty or postStatus, which take the machine lock themselves.
 */
#include "platform/lucerny/LucernyPart.h"
#include "platform/lucerny/LumentisClient.h"
#include "platform/lucerny/YkAmbitintClient.h"
#include "platform/lucerny/YkEveglowClient.h"
#include "platform/quennet/Quennet.h"
#include "platform/sim/Delivery.h"
#include "platform/sim/Machine.h"
#include "platform/sim/MachineAccess.h"

#include <cstdio>
#include <sstream>

namespace sim {

namespace {

// These are the only property keys read from each scenario "properties" entry, and each is stored
// as a boolean plist value.
const std::vector<std::string> kPropertyKeys{kLucernyAutoBrightnessAvailableKey, kLucernyAutoBrightnessEnabledKey,
                                             kLucernyDisplayPresetDisableAutoBrightnessKey,
                                             kLucernyDisplayPresetLockBrightnessUpdatesKey};

// Parses "HH:MM". The trailing %c makes any extra text count as a third conversion, so "22:30"
// gives {22, 30}, while "22:30x" or "24:00" is reported through node.fail.
EveglowTransitionTime readTime(const JsonNode& node) {
    const std::string text = node.asString();
    int hour = -1;
    int minute = -1;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d:%d%c", &hour, &minute, &tail) != 2 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        node.fail("a time is \"HH:MM\", 00:00 to 23:59");
    return {hour, minute};
}

}  // namespace

std::unique_ptr<LucernyPart> LucernyPart::fromScenario(const JsonNode& section, Machine& machine) {
    std::map<std::uint32_t, std::map<std::string, plist::Value>> properties;
    EveningShiftState shift;
    // Defaults when the scenario is silent: shift available, sun schedule permitted, and a
    // schedule from 22:00 to 07:00. Everything else keeps the default values of EveningShiftState
    // and AmbitintState.
    shift.status.available = true;
    shift.status.sunSchedulePermitted = true;
    shift.status.schedule = {{22, 0}, {7, 0}};
    AmbitintState ambitint;
    // Without a section, the part starts with no display properties and only these defaults.
    if (section.isPresent()) {
        auto reader = section.object();
        if (auto list = reader.field("properties"); list.isPresent()) {
            list.forEachElement([&](const JsonNode& node) {
                auto entry = node.object();
                auto idNode = entry.required("id");
                const auto id = idNode.asInt32();
                // A negative ID is reported before the unsigned cast, since -1 would become
                // 4294967295. Entries with the same ID fill one map, and a later value replaces an
                // earlier one for the same key.
                if (id < 0) idNode.fail("a display ID here is not negative");
                auto& values = properties[static_cast<std::uint32_t>(id)];
                for (const auto& key : kPropertyKeys)
                    if (auto value = entry.field(key); value.isPresent())
                        values.insert_or_assign(key, plist::Value(value.asBool()));
                entry.finish();
            });
        }
        if (auto node = reader.field("eveningShift"); node.isPresent()) {
            auto settings = node.object();
            // Each get() takes the current value as its default, so an absent field leaves that
            // value unchanged.
            shift.supported = settings.get("supported", shift.supported);
            shift.clientPresent = settings.get("client", shift.clientPresent);
            auto& status = shift.status;
            status.enabled = settings.get("enabled", status.enabled);
            // A scenario cannot set active on its own: it mirrors enabled, just as setEnabled does
            // below.
            status.active = status.enabled;
            if (auto mode = settings.field("mode"); mode.isPresent()) status.mode = mode.asUInt32();
            if (auto from = settings.field("from"); from.isPresent()) status.schedule.fromTime = readTime(from);
            if (auto to = settings.field("to"); to.isPresent()) status.schedule.toTime = readTime(to);
            status.sunSchedulePermitted = settings.get("sunSchedulePermitted", status.sunSchedulePermitted);
            status.available = settings.get("available", status.available);
            shift.strength = settings.get("strength", shift.strength);
            // An explicit null clears the warning strength, a number sets it, and an absent field
            // keeps the current value.
            if (auto warning = settings.field("warningStrength"); warning.isPresent())
                shift.warningStrength = warning.isNull() ? std::nullopt : std::optional<float>(warning.asFloat());
            settings.finish();
        }
        if (auto node = reader.field("ambitint"); node.isPresent()) {
            auto settings = node.object();
            ambitint.clientPresent = settings.get("client", ambitint.clientPresent);
            ambitint.supported = settings.get("supported", ambitint.supported);
            ambitint.available = settings.get("available", ambitint.available);
            ambitint.enabled = settings.get("enabled", ambitint.enabled);
            settings.finish();
        }
        reader.finish();
    }
    return std::make_unique<LucernyPart>(machine, std::move(properties), shift, ambitint);
}

// Each name here matches a string passed to access.fault below. copyPropertyForKey can be made to
// return no value, and the others to answer false.
std::vector<FaultPoint> LucernyPart::faultPoints() {
    using enum FaultKind;
    return {
        {"copyPropertyForKey:andDisplay:", "Lucerny", {none}},
        {"setProperty:withKey:andDisplay:", "Lucerny", {falseAnswer}},
        {"getEveglowStatus:", "Lucerny", {falseAnswer}},
        {"getStrength:", "Lucerny", {falseAnswer}},
        {"getWarningStrength:", "Lucerny", {falseAnswer}},
        {"YkAmbitintClient.activate", "Lucerny", {falseAnswer}},
    };
}

LucernyPart::LucernyPart(Machine& machine, std::map<std::uint32_t, std::map<std::string, plist::Value>> properties,
                         EveningShiftState shift, AmbitintState ambitint)
    : _machine(machine), _properties(std::move(properties)), _shift(shift), _ambitint(ambitint) {}

// Returns a copy of the stored value, or nullopt when that display or that key has never been
// stored.
std::optional<plist::Value> LucernyPart::property(std::uint32_t display, const std::string& key) const {
    const auto values = _properties.find(display);
    if (values == _properties.end()) return std::nullopt;
    const auto value = values->second.find(key);
    if (value == values->second.end()) return std::nullopt;
    return value->second;
}

// Creates the display's map on first use and replaces any earlier value for the key.
void LucernyPart::storeProperty(std::uint32_t display, const std::string& key, plist::Value value) {
    _properties[display].insert_or_assign(key, std::move(value));
}

// A pair that was never registered counts as 0, and no map entry is added.
int LucernyPart::monitorCount(std::uint32_t display, const std::string& key) const {
    const auto found = _monitors.find({display, key});
    return found == _monitors.end() ? 0 : found->second;
}

// Clamped at zero: with a count of 1, two unregisters leave 0 rather than -1, and one later
// register makes it 1 again. A -1 on an unknown pair still creates an entry of 0.
void LucernyPart::addMonitor(std::uint32_t display, const std::string& key, int delta) {
    auto& count = _monitors[{display, key}];
    count = std::max(0, count + delta);
}

// Keeps at most one callback per client pointer. A new callback replaces the old one, and a null
// callback only removes it. The replaced callback is closed after the machine lock is released.
void LucernyPart::setPropertyCallback(const void* client, std::shared_ptr<PropertyCallback> callback) {
    std::shared_ptr<PropertyCallback> old;
    {
        auto guard = _machine.lock();
        if (auto found = _propertyCallbacks.find(client); found != _propertyCallbacks.end()) {
            old = found->second;
            _propertyCallbacks.erase(found);
        }
        if (callback) _propertyCallbacks[client] = std::move(callback);
    }
    if (old) old->close();
}

// Same replacement rule as setPropertyCallback, applied to evening-shift status callbacks.
void LucernyPart::setStatusCallback(const void* client, std::shared_ptr<StatusCallback> callback) {
    std::shared_ptr<StatusCallback> old;
    {
        auto guard = _machine.lock();
        if (auto found = _statusCallbacks.find(client); found != _statusCallbacks.end()) {
            old = found->second;
            _statusCallbacks.erase(found);
        }
        if (callback) _statusCallbacks[client] = std::move(callback);
    }
    if (old) old->close();
}

// Same replacement rule. The executor is stored with the callback, so ambitint deliveries run on
// the queue the client registered with.
void LucernyPart::setAmbitintCallback(const void* client, std::shared_ptr<AmbitintCallback> callback,
                                      std::shared_ptr<runtime::Executor> queue) {
    std::shared_ptr<AmbitintCallback> old;
    {
        auto guard = _machine.lock();
        if (auto found = _ambitintCallbacks.find(client); found != _ambitintCallbacks.end()) {
            old = found->second.first;
            _ambitintCallbacks.erase(found);
        }
        if (callback) _ambitintCallbacks[client] = {std::move(callback), std::move(queue)};
    }
    if (old) old->close();
}

// Stores the value under the machine lock, then notifies only when at least one monitor is
// registered for this display and key. The post happens after the lock is released because
// postPropertyChange takes that lock again.
void LucernyPart::changeProperty(std::uint32_t display, const std::string& key, plist::Value value) {
    bool watched = false;
    {
        auto guard = _machine.lock();
        storeProperty(display, key, value);
        watched = monitorCount(display, key) > 0;
    }
    if (watched) postPropertyChange(key, display, std::move(value));
}

// Delivers to every registered property callback, whatever display or key it watches; filtering by
// monitors happens only in changeProperty.
void LucernyPart::postPropertyChange(std::optional<std::string> key, std::int64_t display,
                                     std::optional<plist::Value> value) {
    std::vector<std::shared_ptr<PropertyCallback>> targets;
    std::shared_ptr<runtime::Executor> queue;
    {
        auto guard = _machine.lock();
        for (const auto& [client, callback] : _propertyCallbacks) targets.push_back(callback);
        queue = _machine.callbackExecutor();
    }
    // Key and value are moved into one shared const pair that every queued closure captures, so
    // the pointers passed to deliver stay valid until the last closure has run. An empty optional
    // is passed as nullptr.
    auto shared = std::make_shared<const std::pair<std::optional<std::string>, std::optional<plist::Value>>>(
        std::move(key), std::move(value));
    for (const auto& callback : targets) {
        queue->enqueue([callback, shared, display] {
            callback->deliver(shared->first ? &*shared->first : nullptr, display,
                              shared->second ? &*shared->second : nullptr);
        });
    }
}

// Copies the status under the lock, so every delivery sees the state at the time of posting even
// if it changes before the queue runs. With null set, each callback receives nullptr instead; the
// setters below call it with no argument.
void LucernyPart::postStatus(bool null) {
    std::vector<std::shared_ptr<StatusCallback>> targets;
    std::shared_ptr<runtime::Executor> queue;
    EveglowStatus status;
    {
        auto guard = _machine.lock();
        for (const auto& [client, callback] : _statusCallbacks) targets.push_back(callback);
        queue = _machine.callbackExecutor();
        status = _shift.status;
    }
    for (const auto& callback : targets)
        queue->enqueue([callback, status, null] { callback->deliver(null ? nullptr : &status); });
}

// Replaces the ambitint state but keeps the current clientPresent, whatever the caller passes.
// Then notifies each callback on the executor it registered with, passing 1 and nullptr.
void LucernyPart::changeAmbitint(AmbitintState state) {
    std::vector<std::pair<std::shared_ptr<AmbitintCallback>, std::shared_ptr<runtime::Executor>>> targets;
    {
        auto guard = _machine.lock();
        state.clientPresent = _ambitint.clientPresent;
        _ambitint = state;
        for (const auto& [client, entry] : _ambitintCallbacks) targets.push_back(entry);
    }
    for (const auto& target : targets)
        target.second->enqueue([callback = target.first] { callback->deliver(std::int64_t{1}, nullptr); });
}

// The three count methods read under the machine lock, like every registration change.
std::size_t LucernyPart::propertyCallbackCount() const {
    auto guard = _machine.lock();
    return _propertyCallbacks.size();
}

std::size_t LucernyPart::statusCallbackCount() const {
    auto guard = _machine.lock();
    return _statusCallbacks.size();
}

std::size_t LucernyPart::ambitintCallbackCount() const {
    auto guard = _machine.lock();
    return _ambitintCallbacks.size();
}

}  // namespace sim

namespace {

constexpr const char* kFramework = "Lucerny";
using Access = sim::MachineAccess<sim::LucernyPart>;

// Text helpers for journal entries. displayArgument(3) gives "display=3"; floatText uses stream
// defaults, so 0.5 gives "0.5" and 1.0 gives "1"; timeText pads {7, 5} to "07:05".
std::string displayArgument(std::uint32_t display) { return "display=" + std::to_string(display); }
std::string boolText(bool value) { return value ? "true" : "false"; }
std::string floatText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}
std::string timeText(const EveglowTransitionTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
    return text;
}

}  // namespace

// ZqNumber

std::optional<ZqNumber> ZqNumber::from(const plist::Value& value) {
    // Only boolean, integer and real values count as numbers; any other kind yields nullopt.
    switch (value.kind()) {
        case plist::Kind::boolean:
        case plist::Kind::integer:
        case plist::Kind::real: return ZqNumber(value);
        default: return std::nullopt;
    }
}

bool ZqNumber::boolValue() const { return doubleValue() != 0.0; }

float ZqNumber::floatValue() const { return static_cast<float>(doubleValue()); }

// A boolean counts as 1.0 or 0.0; otherwise the value's double is used, or 0.0 if it has none. So
// boolValue is false only for false or zero.
double ZqNumber::doubleValue() const {
    if (auto flag = _value.asBool()) return *flag ? 1.0 : 0.0;
    return _value.asDouble().value_or(0.0);
}

// Booleans print as "1" or "0", and integers through their own description. Reals go through
// floatText, so 0.25 gives "0.25".
std::string ZqNumber::description() const {
    if (auto flag = _value.asBool()) return *flag ? "1" : "0";
    if (auto integer = _value.asInteger()) return integer->description();
    return floatText(doubleValue());
}

// LumentisClient

LumentisClient::LumentisClient() : _machine(sim::Machine::shared()) {}

// Drops the callback keyed by this client's address, provided the machine still exists.
LumentisClient::~LumentisClient() { unregisterDisplayNotificationBlock(); }

// Installs the block as this client's only property callback, keyed by its address. Once the
// machine is gone, it does nothing and records nothing.
void LumentisClient::registerDisplayNotificationCallbackBlock(LumentisDisplayNotificationBlock block) {
    auto machine = _machine.lock();
    if (!machine) return;
    machine->part<sim::LucernyPart>().setPropertyCallback(
        this, std::make_shared<sim::LucernyPart::PropertyCallback>(std::move(block)));
    machine->journal().record(kFramework, "registerDisplayNotificationCallbackBlock:", "", "");
}

void LumentisClient::unregisterDisplayNotificationBlock() {
    auto machine = _machine.lock();
    if (!machine) return;
    machine->part<sim::LucernyPart>().setPropertyCallback(this, nullptr);
}

// When the fault point fires, the result stays empty, just like a missing property. Either way,
// the call is journaled with the value's description or "none".
std::optional<plist::Value> LumentisClient::copyPropertyForKey(const std::string& key, std::uint32_t display) {
    Access access(kFramework, _machine);
    if (!access) return std::nullopt;
    std::optional<plist::Value> value;
    if (!access.fault("copyPropertyForKey:andDisplay:", static_cast<std::int32_t>(display)))
        value = access.part().property(display, key);
    access.record("copyPropertyForKey:andDisplay:", sim::joinArguments({"key=" + key, displayArgument(display)}),
                  value ? value->description() : "none");
    return value;
}

// A fault rejects the write before anything is stored. The journal entry is made first; access is
// then released because changeProperty takes the machine lock and posts to watchers itself.
bool LumentisClient::setProperty(const plist::Value& value, const std::string& key, std::uint32_t display) {
    Access access(kFramework, _machine);
    if (!access) return false;
    const bool accepted = !access.fault("setProperty:withKey:andDisplay:", static_cast<std::int32_t>(display));
    access.record("setProperty:withKey:andDisplay:",
                  sim::joinArguments({"value=" + value.description(), "key=" + key, displayArgument(display)}),
                  boolText(accepted));
    if (!accepted) return false;
    auto machine = access.machine();
    access.unlock();
    // The framework reports its own change to the clients that watch the property.
    machine->part<sim::LucernyPart>().changeProperty(display, key, value);
    return true;
}

// Adds one monitor per listed key, so a key listed twice needs two unregisters. The journal gets
// the keys joined with commas, for example "keys=a,b". Returns true whenever the machine exists.
bool LumentisClient::registerNotificationForKeys(const std::vector<std::string>& keys, std::uint32_t display) {
    Access access(kFramework, _machine);
    if (!access) return false;
    std::string list;
    for (const auto& key : keys) {
        access.part().addMonitor(display, key, 1);
        list += (list.empty() ? "" : ",") + key;
    }
    access.record("registerNotificationForKeys:andDisplay:",
                  sim::joinArguments({"keys=" + list, displayArgument(display)}), "true");
    return true;
}

// Removes one monitor per listed key; counts never drop below zero.
bool LumentisClient::unregisterNotificationForKeys(const std::vector<std::string>& keys, std::uint32_t display) {
    Access access(kFramework, _machine);
    if (!access) return false;
    std::string list;
    for (const auto& key : keys) {
        access.part().addMonitor(display, key, -1);
        list += (list.empty() ? "" : ",") + key;
    }
    access.record("unregisterNotificationForKeys:andDisplay:",
                  sim::joinArguments({"keys=" + list, displayArgument(display)}), "true");
    return true;
}

// YkEveglowClient

bool YkEveglowClient::supportsEveglowReduction() {
    // Static, so it uses the shared machine directly under its lock instead of MachineAccess. No
    // fault point applies, and the answer is journaled as "true" or "false".
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    bool supported = machine->part<sim::LucernyPart>().supportsEveningShift();
    machine->journal().record("Lucerny", "supportsEveglowReduction", "", supported ? "true" : "false");
    return supported;
}

YkEveglowClient::YkEveglowClient(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

// Destruction removes this client's status callback by passing an empty block.
YkEveglowClient::~YkEveglowClient() { setStatusNotificationBlock({}); }

// An empty block removes the callback instead of installing one; the journal shows "block" or
// "null".
void YkEveglowClient::setStatusNotificationBlock(EveglowStatusBlock block) {
    auto machine = _machine.lock();
    if (!machine) return;
    const bool installs = static_cast<bool>(block);
    machine->part<sim::LucernyPart>().setStatusCallback(
        this, installs ? std::make_shared<sim::LucernyPart::StatusCallback>(std::move(block)) : nullptr);
    machine->journal().record(kFramework, "setStatusNotificationBlock:", installs ? "block" : "null", "");
}

// A null output pointer returns false without journaling. A fault returns false and leaves *status
// untouched.
bool YkEveglowClient::getEveglowStatus(EveglowStatus* status) {
    Access access(kFramework, _machine);
    if (!access || !status) return false;
    const bool answered = !access.fault("getEveglowStatus:");
    if (answered) *status = access.part().eveningShift().status;
    access.record("getEveglowStatus:", "", boolText(answered));
    return answered;
}

bool YkEveglowClient::getStrength(float* strength) {
    Access access(kFramework, _machine);
    if (!access || !strength) return false;
    const bool answered = !access.fault("getStrength:");
    if (answered) *strength = access.part().eveningShift().strength;
    // Journals the returned strength, or "false" when the fault point fired.
    access.record("getStrength:", "", answered ? floatText(*strength) : "false");
    return answered;
}

bool YkEveglowClient::getWarningStrength(float* strength) {
    Access access(kFramework, _machine);
    if (!access || !strength) return false;
    const auto& warning = access.part().eveningShift().warningStrength;
    // With no warning strength, the short-circuit means the fault point is never consulted, and
    // the call answers false.
    const bool answered = warning && !access.fault("getWarningStrength:");
    if (answered) *strength = *warning;
    access.record("getWarningStrength:", "", answered ? floatText(*strength) : "false");
    return answered;
}

bool YkEveglowClient::setEnabled(bool enabled) {
    Access access(kFramework, _machine);
    if (!access) return false;
    // Enabling also sets active. Turning the shift on switches invert colors off while access is
    // still held, and every status callback is told after access is released.
    auto& status = access.part().eveningShift().status;
    status.enabled = enabled;
    status.active = enabled;
    access.record("setEnabled:", boolText(enabled), "true");
    auto machine = access.machine();
    if (enabled) sim::switchOffInvertColors(*machine);
    access.unlock();
    machine->part<sim::LucernyPart>().postStatus();
    return true;
}

// Mode 0 leaves invert colors alone, while any other mode switches them off; either way, status
// callbacks are then notified.
bool YkEveglowClient::setMode(EveglowMode mode) {
    Access access(kFramework, _machine);
    if (!access) return false;
    access.part().eveningShift().status.mode = mode;
    access.record("setMode:", std::to_string(mode), "true");
    auto machine = access.machine();
    // A schedule switches the shift on at its start.
    if (mode != 0) sim::switchOffInvertColors(*machine);
    access.unlock();
    machine->part<sim::LucernyPart>().postStatus();
    return true;
}

// A null schedule returns false with no change and no journal entry. Otherwise the entry shows
// both times as "HH:MM".
bool YkEveglowClient::setSchedule(const EveglowSchedule* schedule) {
    Access access(kFramework, _machine);
    if (!access || !schedule) return false;
    access.part().eveningShift().status.schedule = *schedule;
    access.record("setSchedule:",
                  sim::joinArguments({"from=" + timeText(schedule->fromTime), "to=" + timeText(schedule->toTime)}),
                  "true");
    auto machine = access.machine();
    access.unlock();
    machine->part<sim::LucernyPart>().postStatus();
    return true;
}

// Only stores the strength. commit is journaled but changes nothing, and no status callback is
// notified.
bool YkEveglowClient::setStrength(float strength, bool commit) {
    Access access(kFramework, _machine);
    if (!access) return false;
    access.part().eveningShift().strength = strength;
    access.record("setStrength:commit:",
                  sim::joinArguments({"strength=" + floatText(strength), "commit=" + boolText(commit)}), "true");
    return true;
}

// The evening-shift client exists only when the scenario marks it present; otherwise
// _eveglowClient stays empty.
YkClient::YkClient() {
    auto machine = sim::Machine::shared();
    bool present = false;
    {
        auto guard = machine->lock();
        present = machine->part<sim::LucernyPart>().eveningShift().clientPresent;
    }
    if (present) _eveglowClient = std::make_shared<YkEveglowClient>(machine);
}

// YkAmbitintClient

std::shared_ptr<YkAmbitintClient> YkAmbitintClient::make() {
    // Journals the attempt either way, and returns nullptr when the scenario has no ambitint
    // client.
    auto machine = sim::Machine::shared();
    Access access(kFramework, machine);
    const bool present = access.part().ambitint().clientPresent;
    access.record("YkAmbitintClient.init", "", present ? "client" : "none");
    if (!present) return nullptr;
    return std::make_shared<YkAmbitintClient>(machine);
}

YkAmbitintClient::YkAmbitintClient(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

YkAmbitintClient::~YkAmbitintClient() { unregisterNotificationCallbackBlock(); }

// The queue is retained along with the block so notifications run on it, and the journal records
// the queue's name.
void YkAmbitintClient::registerNotificationCallbackBlock(YkAmbitintNotificationBlock block, runtime::Executor& queue) {
    auto machine = _machine.lock();
    if (!machine) return;
    machine->part<sim::LucernyPart>().setAmbitintCallback(
        this, std::make_shared<sim::LucernyPart::AmbitintCallback>(std::move(block)), runtime::retainExecutor(queue));
    machine->journal().record(kFramework, "registerNotificationCallbackBlock:withQueue:", queue.name(), "");
}

void YkAmbitintClient::unregisterNotificationCallbackBlock() {
    auto machine = _machine.lock();
    if (!machine) return;
    machine->part<sim::LucernyPart>().setAmbitintCallback(this, nullptr, nullptr);
}

// Only journaled: changeAmbitint notifies every registered callback regardless of type.
void YkAmbitintClient::registerNotificationForType(std::int64_t type) {
    Access access(kFramework, _machine);
    if (access) access.record("registerNotificationForType:", std::to_string(type), "");
}

// A fault makes activation answer false; deactivate below is only journaled.
bool YkAmbitintClient::activate() {
    Access access(kFramework, _machine);
    if (!access) return false;
    const bool started = !access.fault("YkAmbitintClient.activate");
    access.record("YkAmbitintClient.activate", "", boolText(started));
    return started;
}

void YkAmbitintClient::deactivate() {
    Access access(kFramework, _machine);
    if (access) access.record("YkAmbitintClient.deactivate", "", "");
}

// These getters answer false once the machine is gone, and they are not journaled.
bool YkAmbitintClient::supported() {
    Access access(kFramework, _machine);
    return access && access.part().ambitint().supported;
}

bool YkAmbitintClient::available() {
    Access access(kFramework, _machine);
    return access && access.part().ambitint().available;
}

bool YkAmbitintClient::enabled() {
    Access access(kFramework, _machine);
    return access && access.part().ambitint().enabled;
}

// Changes enabled without notifying ambitint callbacks; only changeAmbitint notifies.
void YkAmbitintClient::setEnabled(bool enabled) {
    Access access(kFramework, _machine);
    if (!access) return;
    access.part().ambitint().enabled = enabled;
    access.record("YkAmbitintClient.setEnabled:", boolText(enabled), "");
}
