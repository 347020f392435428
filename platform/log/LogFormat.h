#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/log/LogArgument.h"

// Rendering of a log format with its arguments: pure functions, callable from any thread.
namespace ulog {

// The text that stands for a redacted argument.
inline constexpr std::string_view kPrivateText = "<private>";
// The text that stands for a directive with no argument left.
inline constexpr std::string_view kMissingArgumentText = "<decode: missing data>";

// Renders `format` with `arguments` as one line.
// Directives: "%%", and "%" with an optional "{public}" or "{private}" modifier, optional
// flags, width and ".precision", optional length letters (l, ll, z, h, ...), then one of
// s d i u x X f e g c. Arguments are typed, so a length letter only documents the call.
// Privacy: "{public}" shows the value; "{private}" shows kPrivateText unless
// `revealPrivate`; an unmarked directive shows numbers and constant texts and redacts
// dynamic texts unless `revealPrivate`.
// Control characters anywhere in the result are escaped, so one call is one line.
std::string renderMessage(std::string_view format, std::span<const Argument> arguments, bool revealPrivate);

// Appends `text` with "\n", "\r" and "\t" written as two-character escapes and every other
// C0 control character and DEL written as \u00XX.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace ulog
