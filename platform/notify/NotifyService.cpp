/*
 * Simulates the notify calls in-process. One process-wide Service, guarded by a single mutex,
 * keeps registrations by token, a state value per name, injected faults per call kind and a
 * journal of each notify_ call. Each call first takes any pending fault for its kind, then checks
 * its input, then acts, and journals the name, token and status with the current executor's name.
 * A post queues the handler of every dispatch registration for the name on its executor, behind a
 * shared flag that a cancel or reset clears. The notify_service functions are test controls over
 * the same instance.
 */
#include "platform/Notify.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct Registration {
    std::string name;
    runtime::Executor* queue = nullptr;  // none for a polling registration
    // Null for a polling registration, which passes no handler.
    std::shared_ptr<const notify_handler_t> handler;
    // Shared with every queued delivery, so that a cancel stops deliveries not yet run.
    std::shared_ptr<std::atomic<bool>> active;
};

struct Fault {
    notify_status_t status;
    // When set, the fault answers every later call of its kind; otherwise takeFault removes it
    // after one use.
    bool always;
};

class Service {
public:
    static Service& shared() {
        // Never destroyed, so calls made during static destruction still find the instance.
        static Service* service = new Service();  // lives for the whole process
        return *service;
    }

    notify_status_t registerName(notify_service::Call call, const char* name, int* outToken, runtime::Executor* queue,
                                 notify_handler_t handler) {
        std::lock_guard lock(_mutex);
        const std::string text = name ? name : "";
        // A pending fault wins over the input checks: a faulted call with a null name returns the
        // fault's status.
        notify_status_t status = takeFault(call);
        if (status == NOTIFY_STATUS_OK) {
            // A queue without a handler counts as null input, as do a missing name or token
            // pointer.
            if (!name || !outToken || (queue && !handler)) {
                status = NOTIFY_STATUS_NULL_INPUT;
            } else if (text.empty()) {
                status = NOTIFY_STATUS_INVALID_NAME;
            }
        }
        int token = -1;
        if (status == NOTIFY_STATUS_OK) {
            // Tokens start at 1 and only increase until reset, so a cancelled token is not handed
            // out again.
            token = _nextToken++;
            auto shared = handler ? std::make_shared<const notify_handler_t>(std::move(handler)) : nullptr;
            _registrations[token] = {text, queue, std::move(shared), std::make_shared<std::atomic<bool>>(true)};
            // try_emplace keeps any state the name already has; a second registration does not
            // reset it to 0.
            _states.try_emplace(text, 0);
            *outToken = token;
        }
        // On failure the journal shows token -1 and *outToken is left as it was.
        record(call, text, token, status);
        return status;
    }

    notify_status_t getState(int token, std::uint64_t* outState) {
        std::lock_guard lock(_mutex);
        auto found = _registrations.find(token);
        // An unknown token is journaled with an empty name.
        const std::string name = found != _registrations.end() ? found->second.name : "";
        notify_status_t status = takeFault(notify_service::Call::getState);
        if (status == NOTIFY_STATUS_OK) {
            if (!outState) {
                status = NOTIFY_STATUS_NULL_INPUT;
            } else if (found == _registrations.end()) {
                status = NOTIFY_STATUS_INVALID_TOKEN;
            } else {
                *outState = _states[name];
            }
        }
        record(notify_service::Call::getState, name, token, status);
        return status;
    }

    notify_status_t cancel(int token) {
        std::lock_guard lock(_mutex);
        auto found = _registrations.find(token);
        const std::string name = found != _registrations.end() ? found->second.name : "";
        notify_status_t status = takeFault(notify_service::Call::cancel);
        if (status == NOTIFY_STATUS_OK) {
            if (found == _registrations.end()) {
                status = NOTIFY_STATUS_INVALID_TOKEN;
            } else {
                // The flag is cleared before erasing, so deliveries already queued for this token
                // skip the handler.
                found->second.active->store(false);
                _registrations.erase(found);
            }
        }
        record(notify_service::Call::cancel, name, token, status);
        return status;
    }

    notify_status_t post(const char* name) {
        std::lock_guard lock(_mutex);
        const std::string text = name ? name : "";
        notify_status_t status = takeFault(notify_service::Call::post);
        if (status == NOTIFY_STATUS_OK) {
            if (!name) {
                status = NOTIFY_STATUS_NULL_INPUT;
            } else if (text.empty()) {
                status = NOTIFY_STATUS_INVALID_NAME;
            } else {
                // A post never changes a name's state; only setState does.
                deliver(text);
            }
        }
        // Posts are by name, so the journal gets token -1.
        record(notify_service::Call::post, text, -1, status);
        return status;
    }

    void setState(const std::string& name, std::uint64_t state) {
        std::lock_guard lock(_mutex);
        // Creates the entry if the name is new; nothing is delivered.
        _states[name] = state;
    }

    std::uint64_t state(const std::string& name) {
        std::lock_guard lock(_mutex);
        auto found = _states.find(name);
        // An unknown name reads as 0 without adding an entry.
        return found == _states.end() ? 0 : found->second;
    }

    void failCall(notify_service::Call call, notify_status_t status, bool always) {
        std::lock_guard lock(_mutex);
        // Replaces any earlier fault set for the same call kind.
        _faults[call] = {status, always};
    }

    void clearFaults() {
        std::lock_guard lock(_mutex);
        _faults.clear();
    }

    std::vector<notify_service::JournalEntry> journal() {
        std::lock_guard lock(_mutex);
        return _journal;
    }

    std::size_t registrationCount(const std::string& name) {
        std::lock_guard lock(_mutex);
        std::size_t count = 0;
        // Counts polling and dispatch registrations alike.
        for (const auto& [token, registration] : _registrations) count += registration.name == name ? 1 : 0;
        return count;
    }

    void reset() {
        std::lock_guard lock(_mutex);
        // Queued deliveries are silenced before the registrations go; tokens restart at 1
        // afterwards.
        for (auto& [token, registration] : _registrations) registration.active->store(false);
        _registrations.clear();
        _states.clear();
        _faults.clear();
        _journal.clear();
        _nextToken = 1;
    }

private:
    // Called with the mutex held; gives OK when no fault is pending.
    notify_status_t takeFault(notify_service::Call call) {
        auto found = _faults.find(call);
        if (found == _faults.end()) return NOTIFY_STATUS_OK;
        const notify_status_t status = found->second.status;
        if (!found->second.always) _faults.erase(found);
        return status;
    }

    void deliver(const std::string& name) {
        for (const auto& [token, registration] : _registrations) {
            // Polling registrations have no queue and receive nothing.
            if (registration.name != name || !registration.queue) continue;
            // Token, flag and handler are captured by value, so a queued delivery still has them
            // after its registration is erased.
            registration.queue->enqueue([token = token, active = registration.active, handler = registration.handler] {
                if (active->load()) (*handler)(token);
            });
        }
    }

    void record(notify_service::Call call, const std::string& name, int token, notify_status_t status) {
        auto* executor = runtime::currentExecutor();
        // The executor name is empty when the caller runs on no executor.
        _journal.push_back({call, name, token, status, executor ? executor->name() : std::string()});
    }

    std::mutex _mutex;
    std::map<int, Registration> _registrations;
    std::map<std::string, std::uint64_t> _states;
    std::map<notify_service::Call, Fault> _faults;
    std::vector<notify_service::JournalEntry> _journal;
    int _nextToken = 1;
};

}  // namespace

notify_status_t notify_register_check(const char* name, int* outToken) {
    return Service::shared().registerName(notify_service::Call::registerCheck, name, outToken, nullptr, {});
}

notify_status_t notify_register_dispatch(const char* name, int* outToken, runtime::Executor& queue,
                                         notify_handler_t handler) {
    return Service::shared().registerName(notify_service::Call::registerDispatch, name, outToken, &queue,
                                          std::move(handler));
}

notify_status_t notify_get_state(int token, std::uint64_t* outState) {
    return Service::shared().getState(token, outState);
}

notify_status_t notify_cancel(int token) { return Service::shared().cancel(token); }

notify_status_t notify_post(const char* name) { return Service::shared().post(name); }

namespace notify_service {

void setState(const std::string& name, std::uint64_t state) { Service::shared().setState(name, state); }
std::uint64_t state(const std::string& name) { return Service::shared().state(name); }
void failCall(Call call, notify_status_t status, bool always) { Service::shared().failCall(call, status, always); }
void clearFaults() { Service::shared().clearFaults(); }
std::vector<JournalEntry> journal() { return Service::shared().journal(); }
std::size_t registrationCount(const std::string& name) { return Service::shared().registrationCount(name); }
void reset() { Service::shared().reset(); }

}  // namespace notify_service
