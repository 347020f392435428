#pragma once

#include "platform/runtime/Executor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The system notification service: process-wide named notifications, each name carrying a
// 64-bit state. Registrations either poll a name's state or get a handler called on a
// queue once per post. This is the in-process stand-in; its control face (namespace
// notify_service) lets tests and the simulated machine set states, post as another process
// would, make any call fail, and read the journal of calls.
//
// Thread-safe: calls may come from any thread.

using notify_status_t = std::uint32_t;

constexpr notify_status_t NOTIFY_STATUS_OK = 0;
constexpr notify_status_t NOTIFY_STATUS_INVALID_NAME = 1;
constexpr notify_status_t NOTIFY_STATUS_INVALID_TOKEN = 2;
constexpr notify_status_t NOTIFY_STATUS_NULL_INPUT = 10;
constexpr notify_status_t NOTIFY_STATUS_FAILED = 1000000;

using notify_handler_t = std::function<void(int token)>;

// Registers `name` for polling; writes a token into `outToken` on success.
notify_status_t notify_register_check(const char* name, int* outToken);
// Registers `name` for delivery: `handler` runs on `queue` once per post until cancelled.
notify_status_t notify_register_dispatch(const char* name, int* outToken, runtime::Executor& queue,
                                         notify_handler_t handler);
// Reads the state of the token's name; writes it into `outState` on success.
notify_status_t notify_get_state(int token, std::uint64_t* outState);
// Ends a registration. A delivery already queued for it is dropped; one already running
// finishes.
notify_status_t notify_cancel(int token);
// Posts `name` to every delivery registration of it.
notify_status_t notify_post(const char* name);

namespace notify_service {

enum class Call { registerCheck, registerDispatch, getState, cancel, post };

struct JournalEntry {
    Call call;
    std::string name;  // the name, where the call takes one or the token has one
    int token = -1;    // the token, where the call takes or makes one
    notify_status_t status = NOTIFY_STATUS_OK;
    std::string executor;  // where the call ran ("main", "concurrent", ...; "" off any executor)
    bool operator==(const JournalEntry&) const = default;
};

// Control face.
void setState(const std::string& name, std::uint64_t state);
std::uint64_t state(const std::string& name);
// Makes the next call of `call` (or every call, while `always`) answer `status` without
// doing anything. A failing registration leaves the token untouched.
void failCall(Call call, notify_status_t status, bool always = false);
void clearFaults();
std::vector<JournalEntry> journal();
// Number of live (not cancelled) registrations of `name`.
std::size_t registrationCount(const std::string& name);
// Forgets every name, registration, fault and journal entry.
void reset();

}  // namespace notify_service
