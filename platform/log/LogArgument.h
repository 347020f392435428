#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ulog {

// One argument of a log call, typed so that the renderer can apply the privacy rule.
// A `const char*` counts as a constant text of the program (a literal, a file or function
// name) and is shown for a plain "%s"; `std::string` and `std::string_view` are dynamic
// texts and are redacted there. Numbers are always public.
// An argument only borrows its text: it lives for the log call that made it, on the
// calling thread.
class Argument {
public:
    struct ConstantText {
        const char* text;
    };
    struct DynamicText {
        std::string_view text;
    };
    using Value = std::variant<ConstantText, DynamicText, std::int64_t, std::uint64_t, double>;

    Argument(const char* text) : _value(ConstantText{text}) {}
    // A mutable buffer is filled at run time, so it is not a constant text.
    Argument(char* text) : _value(DynamicText{text ? std::string_view(text) : std::string_view()}) {}
    Argument(std::string_view text) : _value(DynamicText{text}) {}
    Argument(const std::string& text) : _value(DynamicText{text}) {}
    template <std::signed_integral T>
    Argument(T number) : _value(std::int64_t(number)) {}
    template <std::unsigned_integral T>
    Argument(T number) : _value(std::uint64_t(number)) {}
    template <std::floating_point T>
    Argument(T number) : _value(double(number)) {}

    const Value& value() const { return _value; }
    bool isText() const { return !isNumber(); }
    bool isNumber() const { return _value.index() >= 2; }
    // The argument as it reads in the clear, before any redaction or escaping.
    std::string plainText() const;

private:
    Value _value;
};

}  // namespace ulog
