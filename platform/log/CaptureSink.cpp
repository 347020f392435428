/*
 * Captures log records in memory. write turns each record into a CapturedLine and appends it under
 * the mutex. For the two source-line formats it adds the unredacted values. Readers get copies.
 * ScopedCapture saves the configuration, routes logging to its own sink with every level enabled,
 * and restores the saved configuration in its destructor.
 */
#include "platform/log/CaptureSink.h"

#include <string_view>
#include <variant>

namespace ulog {

namespace {

std::optional<SourceLine> sourceLineOf(const LogRecord& record) {
    if (record.format != kSourceLineFormat && record.format != kConstantSourceLineFormat) return std::nullopt;
    if (record.arguments.size() != 4) return std::nullopt;
    SourceLine line;
    line.file = record.arguments[0].plainText();
    // The line number may arrive as a signed or unsigned integer, depending on the caller's type.
    // A text or double here means no SourceLine.
    if (const auto* number = std::get_if<std::int64_t>(&record.arguments[1].value()))
        line.line = *number;
    else if (const auto* unsignedNumber = std::get_if<std::uint64_t>(&record.arguments[1].value()))
        line.line = std::int64_t(*unsignedNumber);
    else
        return std::nullopt;
    line.function = record.arguments[2].plainText();
    line.message = record.arguments[3].plainText();
    return line;
}

}  // namespace

void CaptureSink::write(const LogRecord& record) {
    // The strings are copied before the lock is taken, which keeps the critical section to a push.
    CapturedLine line{std::string(record.subsystem), std::string(record.category), record.level,
                      std::string(record.format),    std::string(record.text),     sourceLineOf(record)};
    std::lock_guard lock(_mutex);
    _lines.push_back(std::move(line));
}

std::vector<CapturedLine> CaptureSink::lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<CapturedLine> CaptureSink::lines(std::string_view subsystem, std::string_view category) const {
    std::vector<CapturedLine> result;
    std::lock_guard lock(_mutex);
    for (const auto& line : _lines)
        if (line.subsystem == subsystem && line.category == category) result.push_back(line);
    return result;
}

void CaptureSink::clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

ScopedCapture::ScopedCapture() : _saved(saveConfiguration()), _sink(std::make_shared<CaptureSink>()) {
    // Per-channel settings are cleared so that the all-levels default applies to every subsystem
    // and category.
    setSinks({_sink});
    clearLevelSettings();
    setDefaultLevels(LevelSet::all());
}

ScopedCapture::~ScopedCapture() { restoreConfiguration(*_saved); }

}  // namespace ulog
