/*
 * Keeps one process-wide reporter behind a mutex. Reports go to it when one is set, and otherwise
 * to a unified-log object created on first use. The lock is held while a report is delivered.
 */
#include "platform/preferences/ErrorReporter.h"

#include "platform/UnifiedLog.h"

#include <mutex>

namespace kernova {

namespace {

std::mutex gReporterMutex;
ErrorReporter gReporter;

}  // namespace

void setErrorReporter(ErrorReporter reporter) {
    std::lock_guard lock(gReporterMutex);
    gReporter = std::move(reporter);
}

void reportPreferencesError(std::string_view message) {
    std::lock_guard lock(gReporterMutex);
    if (gReporter) {
        gReporter(message);
        return;
    }
    static const ulog::LogObject log("com.tavrel.platform", "preferences");
    log.error("%{public}s", std::string(message));
}

}  // namespace kernova
