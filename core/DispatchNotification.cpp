/*
 * Registers one name with the system notification service in the constructor. With a callback, the
 * registration delivers each post to the callback on the concurrent executor; with no callback,
 * the registration only lets check() read the name's state. The token starts at -1 and takes
 * whatever the registration call writes into it. check() and cancel() do nothing while it is -1.
 * Every service status passes through logIfError, which stays silent on 0.
 */
#include "core/DispatchNotification.h"

#include "core/DisplaysLogger.h"

#include "platform/Notify.h"
#include "platform/runtime/Executor.h"

namespace displays {

DispatchNotification::DispatchNotification(std::string name, Callback callback) : _notifName(std::move(name)) {
    // -1 is the unregistered mark that check() and cancel() test, kept if the registration call
    // leaves the token unwritten.
    int token = -1;
    if (!callback) {
        logIfError(notify_register_check(_notifName.c_str(), &token), "init(_:callback:)");
    } else {
        _callback = std::make_shared<const Callback>(std::move(callback));
        // The handler holds the callback, not this object: a delivery in flight during
        // teardown never reaches freed memory.
        logIfError(notify_register_dispatch(_notifName.c_str(), &token, runtime::concurrentExecutor(),
                                            [callback = _callback](int) { (*callback)(); }),
                   "init(_:callback:)");
    }
    _token = token;
}

DispatchNotification::~DispatchNotification() {
    // The registration is cancelled before this object drops its reference, so the handler's own
    // copy is the last one left.
    cancel();
    _callback.reset();
}

std::uint64_t DispatchNotification::check() {
    if (_token == -1) return 0;
    std::uint64_t state = 0;
    logIfError(notify_get_state(_token, &state), "check()");
    log(ulog::Level::debug, "check " + _notifName + " : " + std::to_string(state), "check()");
    return state;
}

void DispatchNotification::cancel() {
    if (_token == -1) return;
    logIfError(notify_cancel(_token), "cancel()");
}

void logIfError(std::uint32_t status, std::string_view function, runtime::SourceLocation where) {
    if (status == 0) return;
    // The message reads file identifier, ":", line, the function name, then the status number.
    std::string message(fileIdentifier(where.file_name()));
    message += ":" + std::to_string(where.line()) + " ";
    message += function;
    message += " " + std::to_string(status);
    log(ulog::Level::error, message, "logIfError(_:function:file:line:check:)");
}

}  // namespace displays
