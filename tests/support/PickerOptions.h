#pragma once

#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/NodeContent.h"

#include <string>
#include <vector>

// The titles of a picker's options in the order shown, "--" for a divider; empty when the
// view `picker` finds is not a picker.
inline std::vector<std::string> pickerOptionTitles(const zentra::Driver& driver, const zentra::Query& picker) {
    std::vector<std::string> titles;
    const auto* content = driver.require(picker).as<zentra::PickerContent>();
    if (!content) return titles;
    for (const auto& option : content->options) titles.push_back(option.isDivider ? "--" : option.title);
    return titles;
}
