/*
 * Scans the format once, copying ordinary characters and replacing "%@", "%N$@" and "%%".
 * Sequential and positional placeholders keep separate counts, so "%2$@ %@" takes the second
 * argument and then the first. An index past the end of the arguments appends nothing.
 */
#include "platform/basilon/LocalizedFormat.h"

namespace basilon {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatLocalized(std::string_view format, std::span<const std::string_view> arguments) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    auto append = [&](std::size_t index) {
        if (index < arguments.size()) out += arguments[index];
    };
    std::size_t i = 0;
    while (i < format.size()) {
        // A "%" that is the last character of the format is copied as it is.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i++];
            continue;
        }
        if (format[i + 1] == '@') {
            append(next++);
            i += 2;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Positional "%N$@".
        std::size_t j = i + 1;
        std::size_t position = 0;
        // Reading stops once the value reaches 10000, so at most five digits are taken. For
        // example, "%12345$@" reads position 12345, which is empty here, while "%123456$@" leaves
        // a digit before "$@" and is copied as text.
        while (j < format.size() && isDigit(format[j]) && position < 10000)
            position = position * 10 + std::size_t(format[j++] - '0');
        // Position 0, as in "%0$@" or "%$@", is not a placeholder, and falls through to copying
        // the "%".
        if (position > 0 && format.substr(j).starts_with("$@")) {
            append(position - 1);
            i = j + 2;
            continue;
        }
        // Any other "%x" copies only the "%" and goes on from x, so "%d" comes out as "%d".
        out += format[i++];
    }
    return out;
}

std::string formatLocalized(std::string_view format, std::initializer_list<std::string_view> arguments) {
    return formatLocalized(format, std::span<const std::string_view>(arguments.begin(), arguments.size()));
}

}  // namespace basilon
