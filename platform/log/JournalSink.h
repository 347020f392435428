#pragma once

#include <memory>

#include "platform/log/LogSink.h"

namespace ulog {

// Sends each record to the systemd journal with its priority, subsystem and category.
// Made by the log configuration only when the journal is reachable; writes from any thread
// (each record is one datagram, so lines never interleave).
class JournalSink : public Sink {
public:
    // None when the library was built without libsystemd, no journal is listening or
    // libsystemd cannot be loaded.
    static std::shared_ptr<JournalSink> makeIfAvailable();
    void write(const LogRecord& record) override;
};

// The syslog priority the journal files a level under.
int journalPriority(Level level);

}  // namespace ulog
