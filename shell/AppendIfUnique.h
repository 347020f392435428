#pragma once

#include <algorithm>
#include <concepts>
#include <vector>

namespace displays {

// Appends a copy of `element` unless the list already holds an equal one. Returns whether
// it appended; callers that only want the list kept free of repeats may ignore the result.
template <std::equality_comparable T>
bool appendIfUnique(std::vector<T>& list, const T& element) {
    if (std::find(list.begin(), list.end(), element) != list.end()) return false;
    list.push_back(element);
    return true;
}

}  // namespace displays
