#pragma once

#include <memory>
#include <set>
#include <string_view>

// A mutable set of Unicode scalars, shared by reference: every holder of the same set sees
// each change. Main actor, like the formatters that hold it.
class ZqMutableCharacterSet {
public:
    static std::shared_ptr<ZqMutableCharacterSet> make() { return std::make_shared<ZqMutableCharacterSet>(); }

    // Adds or removes every scalar of a UTF-8 text; ill-formed bytes are skipped.
    void addCharactersInString(std::string_view text);
    void removeCharactersInString(std::string_view text);
    bool longCharacterIsMember(char32_t scalar) const { return _scalars.count(scalar) != 0; }
    bool isEmpty() const { return _scalars.empty(); }

private:
    std::set<char32_t> _scalars;
};
