/*
 * Renders a printf-like log format and typed arguments into escaped text, applying the privacy
 * rule. renderMessage walks the format, copying literal text through appendEscaped. For each
 * directive found by parseDirective it takes the next argument and asks isShown whether to print
 * it or kPrivateText. Shown arguments are formatted by argumentText. Flags, width and length
 * letters are accepted but do not change the output; only precision and conversion do. Directives
 * beyond the arguments print kMissingArgumentText, and extra arguments are ignored.
 */
#include "platform/log/LogFormat.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <type_traits>

namespace ulog {

namespace {

enum class Privacy { unmarked, isPublic, isPrivate };

struct Directive {
    Privacy privacy = Privacy::unmarked;
    std::optional<int> precision;
    char conversion = 0;
    std::size_t length = 0;  // characters of the format it spans, "%" included
};

constexpr std::string_view kConversions = "sdiuxXfeg";
constexpr std::string_view kFlags = "-+ #0";
constexpr std::string_view kLengthLetters = "hlLqjzt";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the directive that starts at format[0] == '%'. A malformed directive answers none
// and is copied as literal text.
std::optional<Directive> parseDirective(std::string_view format) {
    Directive directive;
    std::size_t i = 1;
    // The privacy marker is recognised only directly after the "%".
    if (format.substr(i).starts_with("{public}")) {
        directive.privacy = Privacy::isPublic;
        i += 8;
    } else if (format.substr(i).starts_with("{private}")) {
        directive.privacy = Privacy::isPrivate;
        i += 9;
    }
    while (i < format.size() && kFlags.find(format[i]) != std::string_view::npos) ++i;
    while (i < format.size() && isDigit(format[i])) ++i;
    if (i < format.size() && format[i] == '.') {
        ++i;
        int precision = 0;
        while (i < format.size() && isDigit(format[i])) precision = std::min(precision * 10 + (format[i++] - '0'), 99);
        directive.precision = precision;
    }
    while (i < format.size() && kLengthLetters.find(format[i]) != std::string_view::npos) ++i;
    // For example, "%{public}5.2lf" parses to conversion 'f' with length 14. "%c" and a trailing
    // "%l" answer none.
    if (i >= format.size() || kConversions.find(format[i]) == std::string_view::npos) return std::nullopt;
    directive.conversion = format[i];
    directive.length = i + 1;
    return directive;
}

template <class Number>
std::string numberText(Number number, const Directive& directive) {
    // Text that does not fit in 128 characters fails with an error code. For example, 1e300 under
    // "%f" needs over 300 digits and prints "<decode: unprintable>".
    char buffer[128];
    std::to_chars_result result{};
    if constexpr (std::is_floating_point_v<Number>) {
        const int precision = directive.precision.value_or(6);
        const auto style = directive.conversion == 'e'   ? std::chars_format::scientific
                           : directive.conversion == 'g' ? std::chars_format::general
                                                         : std::chars_format::fixed;
        result = std::to_chars(buffer, buffer + sizeof buffer, number, style, precision);
    } else if (directive.conversion == 'x' || directive.conversion == 'X') {
        // Hex keeps the sign rather than two's complement, so -255 under "%x" prints "-ff".
        result = std::to_chars(buffer, buffer + sizeof buffer, number, 16);
        if (directive.conversion == 'X')
            for (char* c = buffer; c != result.ptr; ++c)
                if (*c >= 'a' && *c <= 'f') *c = char(*c - 'a' + 'A');
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, number);
    }
    if (result.ec != std::errc()) return "<decode: unprintable>";
    return std::string(buffer, result.ptr);
}

std::string argumentText(const Argument& argument, const Directive& directive) {
    return std::visit(
        [&](const auto& value) -> std::string {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, Argument::ConstantText>) {
                // A null constant text reads as "(null)" rather than being dereferenced.
                return value.text ? value.text : "(null)";
            } else if constexpr (std::is_same_v<Value, Argument::DynamicText>) {
                return std::string(value.text);
            } else if constexpr (std::is_floating_point_v<Value>) {
                return numberText(value, directive);
            } else {
                // An integer asked for with a floating conversion still reads as itself.
                if (directive.conversion == 'f' || directive.conversion == 'e' || directive.conversion == 'g')
                    return numberText(double(value), directive);
                return numberText(value, directive);
            }
        },
        argument.value());
}

bool isShown(const Argument& argument, Privacy privacy, bool revealPrivate) {
    switch (privacy) {
        case Privacy::isPublic: return true;
        case Privacy::isPrivate: return revealPrivate;
        case Privacy::unmarked:
            // Without a marker, numbers and constant texts are shown, and dynamic texts only when
            // private data is revealed.
            return revealPrivate || argument.isNumber() ||
                   std::holds_alternative<Argument::ConstantText>(argument.value());
    }
    return false;
}

}  // namespace

std::string Argument::plainText() const {
    Directive plain;
    plain.conversion = 's';
    return argumentText(*this, plain);
}

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
}

std::string renderMessage(std::string_view format, std::span<const Argument> arguments, bool revealPrivate) {
    std::string out;
    out.reserve(format.size() + 16 * arguments.size());
    std::size_t next = 0;
    while (!format.empty()) {
        const std::size_t percent = format.find('%');
        // When no "%" remains, substr with npos takes the whole rest as literal text.
        appendEscaped(out, format.substr(0, percent));
        if (percent == std::string_view::npos) break;
        format.remove_prefix(percent);
        if (format.starts_with("%%")) {
            out += '%';
            format.remove_prefix(2);
            continue;
        }
        const auto directive = parseDirective(format);
        if (!directive) {
            // Only the "%" is consumed, and the characters after it are scanned again as literal
            // text, so "%c" prints as "%c".
            out += '%';
            format.remove_prefix(1);
            continue;
        }
        format.remove_prefix(directive->length);
        if (next >= arguments.size()) {
            // The directive is still consumed, so later text keeps rendering.
            out += kMissingArgumentText;
            continue;
        }
        const Argument& argument = arguments[next++];
        // Escaping is applied to the rendered argument, so an argument cannot add raw newlines or
        // control bytes to the line.
        if (isShown(argument, directive->privacy, revealPrivate))
            appendEscaped(out, argumentText(argument, *directive));
        else
            out += kPrivateText;
    }
    return out;
}

}  // namespace ulog
