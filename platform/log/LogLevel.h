#pragma once

#include <cstdint>
#include <string_view>

namespace ulog {

// The four levels of the unified log, least to most severe. `defaultLevel` is the level
// the platform calls "default"; the word itself is taken in C++.
enum class Level : std::uint8_t { debug, info, defaultLevel, error };

// The level's name as the stderr sink prints it ("Debug", "Info", "Default", "Error").
std::string_view levelName(Level level);

// A set of levels, used for per-level enablement. A plain value; no executor.
class LevelSet {
public:
    constexpr LevelSet() = default;
    static constexpr LevelSet all() { return LevelSet(0b1111); }
    static constexpr LevelSet none() { return LevelSet(0); }
    // What a shipped process logs: everything but debug.
    static constexpr LevelSet production() { return all().without(Level::debug); }

    constexpr bool contains(Level level) const { return (_bits & bit(level)) != 0; }
    constexpr LevelSet with(Level level) const { return LevelSet(_bits | bit(level)); }
    constexpr LevelSet without(Level level) const { return LevelSet(_bits & ~bit(level)); }
    constexpr std::uint8_t bits() const { return _bits; }
    friend constexpr bool operator==(LevelSet, LevelSet) = default;

private:
    constexpr explicit LevelSet(std::uint8_t bits) : _bits(bits) {}
    static constexpr std::uint8_t bit(Level level) { return std::uint8_t(1u << unsigned(level)); }

    std::uint8_t _bits = 0;
};

}  // namespace ulog
