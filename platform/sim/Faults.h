#pragma once

#include "platform/basilon/ZqError.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// How a faulty call answers. Which kinds a call can give is fixed by its fault point
// (below): a window-server call gives a status, a throwing framework call an error.
enum class FaultKind {
    status,       // a non-zero status code instead of success
    none,         // no answer (an empty optional, a null object)
    falseAnswer,  // false instead of true
    error,        // a thrown error (or an error handed to a completion)
    noEffect,     // the call reports success but the state does not change
    empty,        // an empty list instead of the list
};

struct FaultAnswer {
    FaultKind kind = FaultKind::status;
    std::int64_t status = -1;  // kind status
    // kind error: the error's domain, code and description.
    std::string errorDomain = "SimulatedFaultDomain";
    std::int64_t errorCode = 1;
    std::string errorDescription = "Simulated failure";

    static FaultAnswer withStatus(std::int64_t status) { return {FaultKind::status, status}; }
    static FaultAnswer of(FaultKind kind) { return {kind}; }
    static FaultAnswer thrown(std::string domain, std::int64_t code, std::string description) {
        return {FaultKind::error, 0, std::move(domain), code, std::move(description)};
    }
    // The platform error object for kind error.
    ZqErrorRef makeError() const;
    bool operator==(const FaultAnswer&) const = default;
};

enum class FaultRepeat { once, always };

// One injected fault: the call it hits (the name the journal records), optionally only for
// one subject (a display ID, for calls about one display), and its answer.
struct FaultSpec {
    std::string call;
    std::optional<std::int64_t> subject;
    FaultAnswer answer;
    FaultRepeat repeat = FaultRepeat::once;
    bool operator==(const FaultSpec&) const = default;
};

// A call that can be made to fail, and the answers it can give. Frameworks declare theirs
// once; the loader refuses faults for calls that are not declared, or answers the call
// cannot give, so a misspelt call name cannot make a test pass for the wrong reason.
struct FaultPoint {
    std::string call;
    std::string framework;
    std::vector<FaultKind> kinds;
};
void declareFaultPoints(const std::vector<FaultPoint>& points);
// Looks a call up among the declared points (the core's own are always declared).
std::optional<FaultPoint> faultPoint(std::string_view call);
std::string_view faultKindName(FaultKind kind);

// The machine's injected faults. Owned by the machine and locked with its mutex, so any
// thread may inject or take.
class Faults {
public:
    explicit Faults(std::recursive_mutex& mutex) : _mutex(mutex) {}

    // Control face.
    void inject(FaultSpec fault);
    void clear();
    std::vector<FaultSpec> pending() const;

    // Platform face: the answer to give now, if a fault matches this call (and subject);
    // a once-fault is used up. The first matching fault in injection order wins.
    std::optional<FaultAnswer> take(std::string_view call, std::optional<std::int64_t> subject = std::nullopt);

private:
    std::recursive_mutex& _mutex;
    std::vector<FaultSpec> _faults;
};

}  // namespace sim
