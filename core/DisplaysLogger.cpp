/*
 * Routes every pane log line through one shared log object. The source-location overloads check
 * the level first, so disabled lines skip building the file identifier and function name. They
 * then pass down to the overloads that write with the standard or constant format.
 */
#include "core/DisplaysLogger.h"

#include "core/LogSite.h"

namespace displays {

const ulog::LogObject& displaysLogger() {
    // A function-local static, so it is constructed once on the first call, thread-safely under
    // C++11.
    static const ulog::LogObject logger("com.tavrel.displays", "prefpane");
    return logger;
}

std::string_view fileIdentifier(std::string_view path) { return sourceFileIdentifier(path, PANE_SOURCE_ROOT); }

void log(ulog::Level level, std::string_view message, std::string_view function, std::string_view file,
         std::int64_t line) {
    displaysLogger().log(level, kPaneLineFormat, file, line, function, message);
}

void log(ulog::Level level, std::string_view message, std::string_view function, runtime::SourceLocation where) {
    if (!displaysLogger().isEnabled(level)) return;
    // The caller gives the function name; only the file and line come from the location.
    log(level, message, function, fileIdentifier(where.file_name()), std::int64_t(where.line()));
}

void log(ulog::Level level, std::string_view message, runtime::SourceLocation where) {
    // Here the function field is derived from the compiler's function name, shortened.
    if (!displaysLogger().isEnabled(level)) return;
    log(level, message, shortFunctionName(where.function_name()), fileIdentifier(where.file_name()),
        std::int64_t(where.line()));
}

void logConstant(ulog::Level level, std::string_view message, const char* function, const char* file,
                 std::int64_t line) {
    displaysLogger().log(level, kConstantPaneLineFormat, file, line, function, message);
}

void logConstant(ulog::Level level, std::string_view message, const char* function, runtime::SourceLocation where) {
    if (!displaysLogger().isEnabled(level)) return;
    // A suffix of the compiler's constant path is still a constant text.
    logConstant(level, message, function, fileIdentifier(where.file_name()).data(), std::int64_t(where.line()));
}

void trace(std::string_view function, runtime::SourceLocation where) {
    // Goes through the location overload, so the line is dropped whenever debug is disabled.
    log(ulog::Level::debug, std::string_view(), function, where);
}

}  // namespace displays
