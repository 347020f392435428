#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace sim {
class Machine;
}

// The evening colour shift's records, laid out as the framework exchanges them.
struct EveglowTransitionTime {
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    bool operator==(const EveglowTransitionTime&) const = default;
};
struct EveglowSchedule {
    EveglowTransitionTime fromTime;
    EveglowTransitionTime toTime;
    bool operator==(const EveglowSchedule&) const = default;
};
// 0 off, 1 sunset to sunrise, 2 custom.
using EveglowMode = std::uint32_t;
struct EveglowStatus {
    bool active = false;
    bool enabled = false;
    bool sunSchedulePermitted = false;
    EveglowMode mode = 0;
    EveglowSchedule schedule;
    std::uint64_t disableFlags = 0;
    bool available = false;
};
static_assert(sizeof(EveglowSchedule) == 16);
static_assert(sizeof(EveglowStatus) == 40);
static_assert(offsetof(EveglowStatus, mode) == 4 && offsetof(EveglowStatus, schedule) == 8 &&
              offsetof(EveglowStatus, disableFlags) == 24 && offsetof(EveglowStatus, available) == 32);

// Called on a framework queue with the status, or with null; the record is valid only
// during the call.
using EveglowStatusBlock = std::function<void(const EveglowStatus* status)>;

// The brightness framework's client of the evening colour shift. Made through YkClient;
// callable from any executor. Backed by the simulated machine's Lucerny part.
class YkEveglowClient {
public:
    // Whether this computer supports the evening colour shift at all.
    static bool supportsEveglowReduction();

    explicit YkEveglowClient(std::weak_ptr<sim::Machine> machine);
    ~YkEveglowClient();
    YkEveglowClient(const YkEveglowClient&) = delete;
    YkEveglowClient& operator=(const YkEveglowClient&) = delete;

    // Installs the status handler; an empty one removes it. Once a removal returns, the old
    // handler does not run any more.
    void setStatusNotificationBlock(EveglowStatusBlock block);
    bool getEveglowStatus(EveglowStatus* status);
    bool getStrength(float* strength);
    bool getWarningStrength(float* strength);
    bool setEnabled(bool enabled);
    bool setMode(EveglowMode mode);
    bool setSchedule(const EveglowSchedule* schedule);
    // The warmth applies at once and becomes final only with commit.
    bool setStrength(float strength, bool commit);

private:
    std::weak_ptr<sim::Machine> _machine;
};

// The brightness framework's client; its evening-shift client is none on a system that
// offers none.
class YkClient {
public:
    YkClient();
    const std::shared_ptr<YkEveglowClient>& eveglowClient() const { return _eveglowClient; }

private:
    std::shared_ptr<YkEveglowClient> _eveglowClient;
};
