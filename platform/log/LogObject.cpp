/*
 * Implements log channels. Each call checks its level against a per-object cache of the
 * configuration, then renders the message once and hands the same record to every registered sink.
 */
#include "platform/log/LogObject.h"

#include "platform/log/LogConfiguration.h"
#include "platform/log/LogFormat.h"

namespace ulog {

LogObject::LogObject(std::string subsystem, std::string category)
    : _subsystem(std::move(subsystem)), _category(std::move(category)) {}

bool LogObject::isEnabled(Level level) const {
    const std::uint64_t generation = configurationGeneration();
    std::uint64_t cached = _cachedLevels.load(std::memory_order_acquire);
    // The cache is stale when its upper bits differ from the current generation. For example,
    // generation 3 with levels 0b1110 is stored as 0x30E.
    if ((cached >> 8) != generation) {
        cached = generation << 8 | enabledLevels(_subsystem, _category).bits();
        _cachedLevels.store(cached, std::memory_order_release);
    }
    return (cached & (1u << unsigned(level))) != 0;
}

void LogObject::write(Level level, const char* format, std::span<const Argument> arguments) const {
    if (!isEnabled(level)) return;
    const SinkList targets = sinks();
    // With no sink registered, the call returns before any rendering; a null format is treated as
    // empty.
    if (targets->empty()) return;
    const std::string text = renderMessage(format ? format : "", arguments, isPrivateDataEnabled());
    const LogRecord record{_subsystem, _category, level, format ? format : "", arguments, text};
    for (const auto& sink : *targets) sink->write(record);
}

const LogObject& defaultLog() {
    static const LogObject log("", "");
    return log;
}

}  // namespace ulog
