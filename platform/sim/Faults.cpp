/*
 * Two layers of simulated failure are kept here. A process-wide registry, filled once and guarded
 * by its own mutex, holds the calls that may fail and the kinds of answer each can give. Each
 * machine's Faults list holds the faults actually injected, guarded by the machine's recursive
 * mutex. take() looks for the first injected fault that matches a call. It spends a once-fault and
 * leaves an always-fault in place.
 */
#include "platform/sim/Faults.h"

#include <algorithm>
#include <map>

namespace sim {

namespace {

struct FaultPointRegistry {
    std::mutex mutex;
    // std::less<> allows find() with a string_view, without building a std::string key.
    std::map<std::string, FaultPoint, std::less<>> points;
};

FaultPointRegistry& registry() {
    // A function-local static is built on first use, so declarations made during static
    // initialisation find it ready.
    static FaultPointRegistry instance;
    return instance;
}

}  // namespace

// The core frameworks' points, declared on first look-up so that no registration object can
// be left out by the linker (CoreFaultPoints.cpp).
void declareCoreFaultPoints();

ZqErrorRef FaultAnswer::makeError() const {
    return ZqError::make(errorDomain, errorCode, {{ZqLocalizedDescriptionKey, errorDescription}});
}

void declareFaultPoints(const std::vector<FaultPoint>& points) {
    auto& shared = registry();
    std::lock_guard guard(shared.mutex);
    // emplace ignores a call name that is already declared, so the first declaration of a call
    // wins.
    for (const auto& point : points) shared.points.emplace(point.call, point);
}

std::optional<FaultPoint> faultPoint(std::string_view call) {
    static std::once_flag core;
    // The core points are declared exactly once per process, before any look-up can see the
    // registry. The look-up answers a copy, made under the lock.
    std::call_once(core, declareCoreFaultPoints);
    auto& shared = registry();
    std::lock_guard guard(shared.mutex);
    auto found = shared.points.find(call);
    if (found == shared.points.end()) return std::nullopt;
    return found->second;
}

std::string_view faultKindName(FaultKind kind) {
    switch (kind) {
        case FaultKind::status: return "status";
        case FaultKind::none: return "none";
        case FaultKind::falseAnswer: return "false";
        case FaultKind::error: return "throw";
        case FaultKind::noEffect: return "noEffect";
        case FaultKind::empty: return "empty";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

void Faults::inject(FaultSpec fault) {
    std::lock_guard guard(_mutex);
    _faults.push_back(std::move(fault));
}

void Faults::clear() {
    std::lock_guard guard(_mutex);
    _faults.clear();
}

std::vector<FaultSpec> Faults::pending() const {
    std::lock_guard guard(_mutex);
    return _faults;
}

std::optional<FaultAnswer> Faults::take(std::string_view call, std::optional<std::int64_t> subject) {
    std::lock_guard guard(_mutex);
    auto found = std::find_if(_faults.begin(), _faults.end(), [&](const FaultSpec& fault) {
        // A fault without a subject hits every call of that name. A fault with a subject misses
        // calls made without one, since an empty optional never equals a set one.
        return fault.call == call && (!fault.subject || fault.subject == subject);
    });
    if (found == _faults.end()) return std::nullopt;
    // The answer is copied first because erase() invalidates `found`.
    auto answer = found->answer;
    if (found->repeat == FaultRepeat::once) _faults.erase(found);
    return answer;
}

}  // namespace sim
