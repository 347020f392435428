#pragma once

#include <span>
#include <string_view>

#include "platform/log/LogArgument.h"
#include "platform/log/LogLevel.h"

namespace ulog {

// One rendered log call as sinks receive it. Every view borrows from the caller and is
// valid only during Sink::write.
struct LogRecord {
    std::string_view subsystem;
    std::string_view category;
    Level level;
    std::string_view format;
    std::span<const Argument> arguments;
    // The rendered line: arguments redacted by the privacy rule, control characters escaped.
    std::string_view text;
};

// Where log lines go. Sinks are registered with the log configuration and shared by every
// log object; write() is called from whichever thread logs, so a sink guards its own state.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(const LogRecord& record) = 0;
};

}  // namespace ulog
