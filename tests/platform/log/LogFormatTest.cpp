/*
 * Checks ulog::renderMessage against a table of cases. Each case has a printf-style format with
 * optional public or private markers, its arguments, and whether private data is revealed. The
 * expected texts show redaction to "<private>" and escaping of control characters. They also show
 * how missing arguments, extra arguments, unknown directives and a trailing percent sign are
 * handled.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/log/LogFormat.h"

namespace {

using ulog::Argument;
using namespace std::string_view_literals;

// One row of the table. The name labels the row in the trace, so a failing case can be found.
struct RenderCase {
    std::string_view name;
    // The format is always a constant, so its own text, including control characters, is rendered
    // but escaped.
    const char* format;
    // Each Argument is built implicitly from a value, so the element's C++ type picks how it is
    // rendered. That type can be string_view, const char*, a signed or unsigned integer, or a
    // double.
    std::vector<Argument> arguments;
    // When true, text that would otherwise be redacted, whether marked private or plain and
    // dynamic, is rendered as given.
    bool revealPrivate;
    std::string_view expected;
};

// Texts given as std::string_view are dynamic; `const char*` texts are constants.
const RenderCase kRenderCases[] = {
    {"public dynamic text is shown", "%{public}s", {"DELL U2720Q"sv}, false, "DELL U2720Q"},
    {"private text is redacted", "%{private}s", {"/Users/anna"sv}, false, "<private>"},
    {"private text is shown when private data is on", "%{private}s", {"/Users/anna"sv}, true, "/Users/anna"},
    {"private constant text is still redacted", "%{private}s", {"constant"}, false, "<private>"},
    {"plain constant text is shown", "%s", {"core/Display.cpp"}, false, "core/Display.cpp"},
    {"plain dynamic text is redacted", "%s", {"anna"sv}, false, "<private>"},
    {"plain dynamic text is shown when private data is on", "%s", {"anna"sv}, true, "anna"},
    {"plain numbers are public", "%ld and %d", {std::int64_t(-42), 7}, false, "-42 and 7"},
    {"unsigned numbers", "%lu %zu", {4294967295u, std::size_t(18)}, false, "4294967295 18"},
    {"private number is redacted", "%{private}ld", {std::int64_t(7)}, false, "<private>"},
    {"public number", "%{public}d", {1}, false, "1"},
    {"floating point keeps its precision", "%f %.2f", {-1920.0, 3.14159}, false, "-1920.000000 3.14"},
    {"hexadecimal", "%x %X", {255, 255}, false, "ff FF"},
    {"percent sign", "100%% done", {}, false, "100% done"},
    {"missing argument is marked", "%s and %s", {"one"}, false, "one and <decode: missing data>"},
    {"extra arguments are ignored", "%s", {"one", "two"}, false, "one"},
    {"unknown directive is copied", "%q %{public}s", {"x"sv}, false, "%q x"},
    {"trailing percent is copied", "50%", {}, false, "50%"},
    {"null constant text", "%s", {static_cast<const char*>(nullptr)}, false, "(null)"},
    {"control characters in values are escaped",
     "%{public}s",
     {"a\nb\tc\r\x01\x7f"sv},
     false,
     "a\\nb\\tc\\r\\u0001\\u007F"},
    {"control characters in the format are escaped", "one\ntwo", {}, false, "one\\ntwo"},
    {"standard source line",
     "%{public}s:%ld %{public}s %{public}s",
     {"core/Display.cpp"sv, std::int64_t(12), "init()"sv, "Display “Studio” is the main display"sv},
     false,
     "core/Display.cpp:12 init() Display “Studio” is the main display"},
    {"constant source line hides dynamic file and function",
     "%s:%ld %s %{public}s",
     {"core/Display.cpp"sv, std::int64_t(12), "init()"sv, "done"sv},
     false,
     "<private>:12 <private> done"},
};

TEST(LogFormat, RendersArgumentsByTypeAndPrivacy) {
    for (const auto& c : kRenderCases) {
        // All rows share one assertion, so SCOPED_TRACE adds the row name to any failure message
        // from it.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ulog::renderMessage(c.format, c.arguments, c.revealPrivate), c.expected);
    }
}

}  // namespace
