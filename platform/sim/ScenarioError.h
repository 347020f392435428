#pragma once

#include <exception>
#include <ostream>
#include <string>

namespace sim {

// Why a scenario was refused: the file (or "default" for the compiled-in one), the place
// in the JSON ("$.displays[1].modes[0].width"; "$" for the whole document) and the
// reason. A plain value, compared and printed by tests.
struct ScenarioError {
    std::string file;
    std::string path;
    std::string message;

    // "<file>: <path>: <message>".
    std::string text() const { return file + ": " + path + ": " + message; }
    bool operator==(const ScenarioError&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScenarioError& error) { return out << error.text(); }

// Carries a ScenarioError out of a section parser to the loader, which turns it back into
// a value. Nothing outside scenario parsing sees it.
class ScenarioFailure : public std::exception {
public:
    explicit ScenarioFailure(ScenarioError error) : _error(std::move(error)), _text(_error.text()) {}
    const ScenarioError& error() const { return _error; }
    const char* what() const noexcept override { return _text.c_str(); }

private:
    ScenarioError _error;
    std::string _text;
};

}  // namespace sim
