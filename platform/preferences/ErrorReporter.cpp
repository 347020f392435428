#include "platform/preferences/ErrorReporter.h"

#include <cstdio>
#include <mutex>
#include <string>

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
    std::string line = "preferences: " + std::string(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace kernova
