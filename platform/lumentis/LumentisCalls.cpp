/*
 * Runs each display-services call against the machine's Lumentis part. A call opens a
 * MachineAccess, draws a fault for its name and display, checks its arguments and the display,
 * then reads or changes the part and journals the outcome. Reads share readFloat, brightness
 * writes share writeBrightness, and yes/no questions share answer; each takes a small function
 * that picks the field it returns. The two registration calls differ: they hold the machine's lock
 * only while drawing the fault, because the part's registration methods take that lock themselves.
 */
#include "platform/lumentis/LumentisCalls.h"

#include "platform/lumentis/LumentisPart.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/MachineAccess.h"

#include <cmath>
#include <sstream>

// The display services' calls, each acting on the machine's Lumentis part and journalled
// with its display, its status and the value it read or wrote.

namespace {

// The framework name given to every MachineAccess and journal entry here; it is also the name
// LumentisPart::faultPoints lists for these calls.
constexpr const char* kFramework = "Lumentis";

// Faults about one display name it the way scenarios do: the signed display ID.
std::int64_t subject(std::uint32_t display) { return static_cast<std::int32_t>(display); }

std::string displayArgument(std::uint32_t display) { return "display=" + std::to_string(display); }

std::string floatText(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string statusText(LumentisStatus status) { return "status " + std::to_string(status); }

LumentisStatus faultStatus(const sim::FaultAnswer& answer) { return static_cast<LumentisStatus>(answer.status); }

using Access = sim::MachineAccess<sim::LumentisPart>;

// Checks run in a fixed order: a drawn fault, then a null output, then an unknown display, then a
// display that cannot change when the read needs control. A fault therefore wins even when `out`
// is null.
LumentisStatus readFloat(const char* call, std::uint32_t display, float* out, bool needsControl,
                         float (*value)(const sim::DisplayBrightness&)) {
    Access access(kFramework);
    LumentisStatus status = kLumentisSuccess;
    // find runs before the fault is drawn, so a display the world knows gains its default entry
    // even when the call then fails.
    auto* state = access.part().find(display);
    if (auto fault = access.fault(call, subject(display))) {
        status = faultStatus(*fault);
    } else if (!out) {
        status = kLumentisErrorBadArgument;
    } else if (!state) {
        status = kLumentisErrorNoSuchDisplay;
    } else if (needsControl && !state->canChange) {
        status = kLumentisErrorUnsupported;
    }
    // Success implies both `state` and `out` are non-null, because both were checked above. On
    // failure, `out` is written only when the part has a value after failed reads; for example, a
    // fault of 3002 with 0.25 set leaves 0.25 in `*out`.
    if (status == kLumentisSuccess) {
        *out = value(*state);
    } else if (auto written = access.part().valueAfterFailedRead(); written && out) {
        *out = *written;
    }
    // Only a successful read journals the value. A failed read journals its status even when a
    // fallback value was written.
    access.record(call, displayArgument(display), status == kLumentisSuccess ? floatText(*out) : statusText(status));
    return status;
}

// Finite values outside 0.0 to 1.0 pass this check and are clamped by the part's write, so 1.5 is
// stored as 1.0. `arguments` is built by the caller, which is why the typed variant can journal
// its type even though the type changes nothing.
LumentisStatus writeBrightness(const char* call, std::uint32_t display, float brightness, std::string arguments) {
    Access access(kFramework);
    LumentisStatus status = kLumentisSuccess;
    auto* state = access.part().find(display);
    if (auto fault = access.fault(call, subject(display))) {
        status = faultStatus(*fault);
    } else if (!state) {
        status = kLumentisErrorNoSuchDisplay;
    } else if (!state->canChange) {
        status = kLumentisErrorUnsupported;
    } else if (!std::isfinite(brightness)) {
        status = kLumentisErrorBadArgument;
    } else {
        access.part().write(display, brightness);
    }
    access.record(call, std::move(arguments), statusText(status));
    return status;
}

// Any drawn fault gives false without looking at the display. When there is no fault, an unknown
// display also gives false.
bool answer(const char* call, std::uint32_t display, bool (*value)(const sim::DisplayBrightness&)) {
    Access access(kFramework);
    auto* state = access.part().find(display);
    bool result = !access.fault(call, subject(display)) && state && value(*state);
    access.record(call, displayArgument(display), result ? "true" : "false");
    return result;
}

}  // namespace

// Reads the pending, uncommitted value when there is one, so a read returns the last write.
// Passing true makes a display that cannot change answer kLumentisErrorUnsupported, even though
// this is a read.
LumentisStatus LumentisGetBrightness(std::uint32_t display, float* brightness) {
    return readFloat("LumentisGetBrightness", display, brightness, true,
                     [](const sim::DisplayBrightness& state) { return state.pending.value_or(state.brightness); });
}

LumentisStatus LumentisSetBrightness(std::uint32_t display, float brightness) {
    return writeBrightness("LumentisSetBrightness", display, brightness,
                           sim::joinArguments({displayArgument(display), "brightness=" + floatText(brightness)}));
}

LumentisStatus LumentisSetBrightnessWithType(std::uint32_t display, float brightness, std::int32_t type) {
    return writeBrightness("LumentisSetBrightnessWithType", display, brightness,
                           sim::joinArguments({displayArgument(display), "brightness=" + floatText(brightness),
                                               "type=" + std::to_string(type)}));
}

// Draws no fault and reads the world directly, converting the ID to signed; an unknown display
// answers false.
bool LumentisIsBuiltInDisplay(std::uint32_t display) {
    Access access(kFramework);
    const auto* spec = access.machine()->world().find(static_cast<std::int32_t>(display));
    bool builtIn = spec && spec->isBuiltIn;
    access.record("LumentisIsBuiltInDisplay", displayArgument(display), builtIn ? "true" : "false");
    return builtIn;
}

// Passes false, so a display that cannot change still reports its increment.
LumentisStatus LumentisGetBrightnessIncrement(std::uint32_t display, float* increment) {
    return readFloat("LumentisGetBrightnessIncrement", display, increment, false,
                     [](const sim::DisplayBrightness& state) { return state.increment; });
}

// No fault point exists for this call; it reads the part's settings and journals empty arguments.
float LumentisGetCommitInterval() {
    Access access(kFramework);
    auto interval = access.part().commitInterval();
    access.record("LumentisGetCommitInterval", "", floatText(interval));
    return interval;
}

// A known display with no pending write still succeeds. The part's commit also cancels that
// display's timer.
LumentisStatus LumentisCommitSettings(std::uint32_t display) {
    Access access(kFramework);
    LumentisStatus status = kLumentisSuccess;
    if (auto fault = access.fault("LumentisCommitSettings", subject(display))) {
        status = faultStatus(*fault);
    } else if (!access.part().find(display)) {
        status = kLumentisErrorNoSuchDisplay;
    } else {
        access.part().commit(display);
    }
    access.record("LumentisCommitSettings", displayArgument(display), statusText(status));
    return status;
}

bool LumentisCanChangeBrightness(std::uint32_t display) {
    return answer("LumentisCanChangeBrightness", display,
                  [](const sim::DisplayBrightness& state) { return state.canChange; });
}

bool LumentisCanResetAmbientLight(std::uint32_t display) {
    return answer("LumentisCanResetAmbientLight", display,
                  [](const sim::DisplayBrightness& state) { return state.canResetAmbientLight; });
}

// The guard is released before addRegistration, which takes the machine's lock itself. The journal
// is written through the machine because no MachineAccess is open here.
LumentisStatus LumentisRegisterForNotification(std::uint32_t display, const void* observer, const std::string& name,
                                               LumentisNotificationCallback callback) {
    auto machine = sim::Machine::shared();
    auto arguments = sim::joinArguments({displayArgument(display), "name=" + name});
    std::optional<sim::FaultAnswer> fault;
    {
        auto guard = machine->lock();
        fault = machine->faults().take("LumentisRegisterForNotification", subject(display));
    }
    auto status =
        fault ? faultStatus(*fault)
              : machine->part<sim::LumentisPart>().addRegistration(display, observer, name, std::move(callback));
    machine->journal().record(kFramework, "LumentisRegisterForNotification", arguments, statusText(status));
    return status;
}

// kLumentisErrorNotRegistered comes from the part when no registration matched. On success, the
// gate has already been closed by the time the call returns.
LumentisStatus LumentisUnregisterForNotification(std::uint32_t display, const void* observer, const std::string& name) {
    auto machine = sim::Machine::shared();
    auto arguments = sim::joinArguments({displayArgument(display), "name=" + name});
    std::optional<sim::FaultAnswer> fault;
    {
        auto guard = machine->lock();
        fault = machine->faults().take("LumentisUnregisterForNotification", subject(display));
    }
    auto status =
        fault ? faultStatus(*fault) : machine->part<sim::LumentisPart>().removeRegistration(display, observer, name);
    machine->journal().record(kFramework, "LumentisUnregisterForNotification", arguments, statusText(status));
    return status;
}
