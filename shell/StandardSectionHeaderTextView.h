#pragma once

#include "platform/Zentra.h"

#include <string>

namespace displays {

// The header text over a section of the pane's forms: the text exactly as given (never
// looked up for translation), small and secondary, indented to line up with the rows.
// A view value made inside bodies on the main actor.
struct StandardSectionHeaderTextView {
    std::string string;

    zentra::View body() const;
    bool operator==(const StandardSectionHeaderTextView&) const = default;
};

}  // namespace displays
