#include "platform/log/JournalSink.h"

#include <unistd.h>

#include <string>

#if PANE_HAVE_SYSTEMD
// The code fields name the log call, not this file.
#define SD_JOURNAL_SUPPRESS_LOCATION
#include "platform/hostlibrary/HostLibrary.h"

#include <dlfcn.h>
#include <sys/uio.h>
#include <systemd/sd-journal.h>
#endif

namespace ulog {

#if PANE_HAVE_SYSTEMD
namespace {

using SendFunction = decltype(&sd_journal_sendv);

// libsystemd is loaded only once a journal is listening (and stays loaded): a program
// whose journal is not there never maps it or the libraries behind it. None when it
// cannot be loaded.
SendFunction journalSend() {
    static const SendFunction send = []() -> SendFunction {
        void* library = hostlibrary::openHostLibrary(PANE_SYSTEMD_LIBRARY, PANE_SYSTEMD_SONAME);
        if (!library) return nullptr;
        return reinterpret_cast<SendFunction>(dlsym(library, "sd_journal_sendv"));
    }();
    return send;
}

}  // namespace
#endif

int journalPriority(Level level) {
    switch (level) {
        case Level::debug: return 7;         // LOG_DEBUG
        case Level::info: return 6;          // LOG_INFO
        case Level::defaultLevel: return 5;  // LOG_NOTICE
        case Level::error: return 3;         // LOG_ERR
    }
    return 5;
}

std::shared_ptr<JournalSink> JournalSink::makeIfAvailable() {
#if PANE_HAVE_SYSTEMD
    if (::access("/run/systemd/journal/socket", W_OK) == 0 && journalSend()) return std::make_shared<JournalSink>();
#endif
    return nullptr;
}

void JournalSink::write(const LogRecord& record) {
#if PANE_HAVE_SYSTEMD
    const std::string fields[] = {
        "MESSAGE=" + std::string(record.text),
        "PRIORITY=" + std::to_string(journalPriority(record.level)),
        "ULOG_SUBSYSTEM=" + std::string(record.subsystem),
        "ULOG_CATEGORY=" + std::string(record.category),
    };
    iovec vectors[std::size(fields)];
    for (std::size_t i = 0; i < std::size(fields); ++i)
        vectors[i] = {const_cast<char*>(fields[i].data()), fields[i].size()};
    // A journal that went away since start-up loses the line; stderr may still have it.
    journalSend()(vectors, int(std::size(fields)));
#else
    (void)record;
#endif
}

}  // namespace ulog
