#pragma once

#include <cstdint>
#include <string_view>

#include "platform/UnifiedLog.h"
#include "platform/runtime/SourceLocation.h"

namespace displays {

// The pane's one log object (subsystem "com.tavrel.displays", category "prefpane"), made
// on first use from any thread and kept for the life of the process.
const ulog::LogObject& displaysLogger();

// The two forms of a pane line: file identifier, line, function, message. In the standard
// form all four are public; in the constant form file and function are constant texts of
// the program (shown under the plain "%s" rule) and only the message is marked public.
inline constexpr const char* kPaneLineFormat = ulog::kSourceLineFormat;
inline constexpr const char* kConstantPaneLineFormat = ulog::kConstantSourceLineFormat;

// Writes one line in the standard form when the level is enabled. File and line default to
// the call site; the function is normally given as the product names it ("init()",
// "rebuildDisplaysList()", "displayMode"). Any thread.
void log(ulog::Level level, std::string_view message, std::string_view function, std::string_view file,
         std::int64_t line);
void log(ulog::Level level, std::string_view message, std::string_view function,
         runtime::SourceLocation where = runtime::SourceLocation::current());
// The function field is then the compiler's name, shortened: "rebuildDisplaysList()".
void log(ulog::Level level, std::string_view message,
         runtime::SourceLocation where = runtime::SourceLocation::current());

// The same line in the constant form; file and function must be constant texts.
void logConstant(ulog::Level level, std::string_view message, const char* function, const char* file,
                 std::int64_t line);
void logConstant(ulog::Level level, std::string_view message, const char* function,
                 runtime::SourceLocation where = runtime::SourceLocation::current());

// A trace line: debug level, empty message, so that it carries only where it was written.
void trace(std::string_view function, runtime::SourceLocation where = runtime::SourceLocation::current());

// The file identifier of a path from runtime::SourceLocation or __FILE__ in this program.
std::string_view fileIdentifier(std::string_view path);

}  // namespace displays
