/*
 * Text forms for doubles, points, rectangles and integer lists; the simpler overloads are inline
 * in the header.
 */
#include "platform/sim/JournalText.h"

#include <charconv>

namespace sim {

std::string journalText(double value) {
    char buffer[32];
    // std::to_chars without a format gives the shortest text that reads back to the same double,
    // e.g. 0.5 gives "0.5".
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string journalText(JvPoint point) { return "(" + journalText(point.x) + ", " + journalText(point.y) + ")"; }

std::string journalText(const JvRect& rect) {
    return "(" + journalText(rect.origin.x) + ", " + journalText(rect.origin.y) + ", " + journalText(rect.size.width) +
           ", " + journalText(rect.size.height) + ")";
}

std::string journalText(const std::vector<std::int32_t>& values) {
    std::string text = "[";
    // The separator goes before all but the first element: {1, -2} gives "[1, -2]", and an empty
    // vector gives "[]".
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]";
}

}  // namespace sim
