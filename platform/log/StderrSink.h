#pragma once

#include <mutex>

#include "platform/log/LogSink.h"

namespace ulog {

// Writes each record as one line to a file descriptor (stderr unless told otherwise):
// "<Level> [<subsystem>:<category>] <text>", or "<Level> <text>" for the process's default
// log. Shared by the log configuration; writes from any thread, one whole line at a time.
class StderrSink : public Sink {
public:
    explicit StderrSink(int fileDescriptor = 2) : _fileDescriptor(fileDescriptor) {}
    void write(const LogRecord& record) override;

    // True when stderr is the stream systemd forwards to the journal, where the journal
    // sink already puts every line.
    static bool stderrFeedsJournal();

private:
    int _fileDescriptor;
    std::mutex _mutex;
};

}  // namespace ulog
