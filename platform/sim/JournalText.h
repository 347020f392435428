/*
 * Overloads that render call arguments and results as journal text, one per type, so a call site
 * writes journalText(x) whatever x is. The optional template defers to the overload for its
 * contained type.
 */
#pragma once

#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Text forms of call arguments and results for the machine's journal.
namespace sim {

inline std::string journalText(bool value) { return value ? "true" : "false"; }
inline std::string journalText(std::int32_t value) { return std::to_string(value); }
inline std::string journalText(std::uint32_t value) { return std::to_string(value); }
inline std::string journalText(std::int64_t value) { return std::to_string(value); }
inline std::string journalText(std::uint64_t value) { return std::to_string(value); }
// Strings are wrapped in double quotes, so a text argument stays distinct from a number or a
// Boolean in the journal.
inline std::string journalText(const std::string& value) { return "\"" + value + "\""; }
std::string journalText(double value);
std::string journalText(JvPoint point);
std::string journalText(const JvRect& rect);
template <class T>
std::string journalText(const std::optional<T>& value) {
    // An empty optional reads "none"; optional<int32_t>{3} reads "3".
    return value ? journalText(*value) : std::string("none");
}
std::string journalText(const std::vector<std::int32_t>& values);

}  // namespace sim
