#pragma once

#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace runtime {

#if defined(__cpp_lib_source_location)

// The place in the source a call is written at, taken as a defaulted argument.
using SourceLocation = std::source_location;

#else

// The same for a compiler whose standard library cannot provide std::source_location
// (clang before 15 with libstdc++): the compiler's own builtins give file, function and line.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            std::uint_least32_t line = __builtin_LINE()) noexcept {
        SourceLocation location;
        location._file = file;
        location._function = function;
        location._line = line;
        return location;
    }

    constexpr SourceLocation() noexcept = default;
    constexpr const char* file_name() const noexcept { return _file; }
    constexpr const char* function_name() const noexcept { return _function; }
    constexpr std::uint_least32_t line() const noexcept { return _line; }
    constexpr std::uint_least32_t column() const noexcept { return 0; }

private:
    const char* _file = "";
    const char* _function = "";
    std::uint_least32_t _line = 0;
};

#endif

}  // namespace runtime
