#pragma once

#include <string_view>

namespace basilon {

// The platform's locale-aware ("localized") comparison of two UTF-8 texts, as lists sorted
// for people use it: -1 when `a` goes first, 1 when `b` does, 0 when they compare the same
// (texts that differ only in ways the collation ignores compare the same). Text that is not
// valid UTF-8 compares by its bytes. Pure; any thread.
int localizedCompare(std::string_view a, std::string_view b);

// Whether two UTF-8 texts are equal under Unicode canonical equivalence (a precomposed
// letter equals the letter followed by its combining mark). Text that is not valid UTF-8
// is equal only to the same bytes. Pure; any thread.
bool canonicallyEqual(std::string_view a, std::string_view b);

}  // namespace basilon
