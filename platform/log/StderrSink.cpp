/*
 * Formats each record into a single newline-terminated line and writes it whole to a descriptor.
 * Also detects whether stderr is the stream systemd forwards to the journal.
 */
#include "platform/log/StderrSink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ulog {

void StderrSink::write(const LogRecord& record) {
    std::string line(levelName(record.level));
    line += ' ';
    if (!record.subsystem.empty() || !record.category.empty()) {
        line += '[';
        line += record.subsystem;
        line += ':';
        line += record.category;
        line += "] ";
    }
    line += record.text;
    line += '\n';

    // The line is built before the lock is taken. The lock keeps lines from concurrent callers
    // from interleaving, and the loop resends the remainder after a partial write.
    std::lock_guard lock(_mutex);
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = ::write(_fileDescriptor, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nowhere to report a failure of the log itself
        rest.remove_prefix(std::size_t(written));
    }
}

bool StderrSink::stderrFeedsJournal() {
    // systemd passes "<device>:<inode>" of the stream it connected to the journal.
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (!stream) return false;
    struct stat status {};
    if (fstat(2, &status) != 0) return false;
    unsigned long long device = 0, inode = 0;
    // Checks descriptor 2 itself, not this sink's descriptor, and both numbers must parse.
    if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
    return device == status.st_dev && inode == status.st_ino;
}

}  // namespace ulog
