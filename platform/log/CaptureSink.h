#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/LogConfiguration.h"
#include "platform/log/LogLevel.h"
#include "platform/log/LogSink.h"

namespace ulog {

// The two formats of a source-located line: file, line, function, message.
inline constexpr const char* kSourceLineFormat = "%{public}s:%ld %{public}s %{public}s";
inline constexpr const char* kConstantSourceLineFormat = "%s:%ld %s %{public}s";

// The four values of a source-located line, as the caller passed them (not redacted).
struct SourceLine {
    std::string file;
    std::int64_t line = 0;
    std::string function;
    std::string message;
    friend bool operator==(const SourceLine&, const SourceLine&) = default;
};

// One line as the capture sink keeps it.
struct CapturedLine {
    std::string subsystem;
    std::string category;
    Level level = Level::defaultLevel;
    std::string format;
    std::string text;                      // rendered: redacted and escaped as every sink sees it
    std::optional<SourceLine> sourceLine;  // present for the two source-line formats
};

// Keeps every record in memory so that tests and scenario runs can read what was logged.
// Shared by its owner and the log configuration; writes from any thread.
class CaptureSink : public Sink {
public:
    void write(const LogRecord& record) override;

    std::vector<CapturedLine> lines() const;
    // The lines of one subsystem and category.
    std::vector<CapturedLine> lines(std::string_view subsystem, std::string_view category) const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<CapturedLine> _lines;
};

// For the life of the object, log lines go only to a fresh capture sink and every level of
// every channel is enabled; the previous configuration comes back at destruction. Made and
// destroyed on one thread, typically a test body.
class ScopedCapture {
public:
    ScopedCapture();
    ~ScopedCapture();
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;

    CaptureSink& sink() { return *_sink; }
    std::vector<CapturedLine> lines() const { return _sink->lines(); }

private:
    std::shared_ptr<const ConfigurationSnapshot> _saved;
    std::shared_ptr<CaptureSink> _sink;
};

}  // namespace ulog
