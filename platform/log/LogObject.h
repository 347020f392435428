#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "platform/log/LogArgument.h"
#include "platform/log/LogLevel.h"

namespace ulog {

// A log channel named by subsystem and category. Cheap to keep and to query; usually one
// static object per channel, used from any thread. Which levels it writes and where the
// lines go come from the log configuration at the time of each call.
class LogObject {
public:
    LogObject(std::string subsystem, std::string category);

    const std::string& subsystem() const { return _subsystem; }
    const std::string& category() const { return _category; }

    bool isEnabled(Level level) const;

    // Writes one line when `level` is enabled; otherwise nothing is rendered or sent.
    // `format` is a constant of the program (see renderMessage for its directives).
    template <class... Args>
    void log(Level level, const char* format, const Args&... args) const {
        if (!isEnabled(level)) return;
        const std::array<Argument, sizeof...(Args)> arguments{Argument(args)...};
        write(level, format, arguments);
    }
    template <class... Args>
    void debug(const char* format, const Args&... args) const {
        log(Level::debug, format, args...);
    }
    template <class... Args>
    void info(const char* format, const Args&... args) const {
        log(Level::info, format, args...);
    }
    template <class... Args>
    void notice(const char* format, const Args&... args) const {
        log(Level::defaultLevel, format, args...);
    }
    template <class... Args>
    void error(const char* format, const Args&... args) const {
        log(Level::error, format, args...);
    }

    // The untyped form of log(); also checks the level.
    void write(Level level, const char* format, std::span<const Argument> arguments) const;

private:
    std::string _subsystem;
    std::string _category;
    // configurationGeneration() << 8 | enabled level bits, refreshed when the generation moves.
    mutable std::atomic<std::uint64_t> _cachedLevels{0};
};

// The process's default log: no subsystem, no category.
const LogObject& defaultLog();

}  // namespace ulog
