#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace basilon {

// Fills a localized format with text arguments: "%@" takes the next argument, "%N$@" the
// N-th (from 1), "%%" is one "%". Everything else is copied as it stands, so a translation
// holding "%s", "%d" or "%n" can never read or write memory the way printf would. A missing
// argument reads as empty text; extra arguments are ignored. Pure; any thread.
std::string formatLocalized(std::string_view format, std::span<const std::string_view> arguments);
std::string formatLocalized(std::string_view format, std::initializer_list<std::string_view> arguments);

}  // namespace basilon
