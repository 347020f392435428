#pragma once

#include <cstdint>

namespace zentra {

// SplitMix64 finaliser: spreads every input bit over the result, so inputs that differ in
// one bit never meet by accident in practice.
inline std::uint64_t mixBits(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A running 64-bit digest `h` with one more word folded in.
inline std::uint64_t mixIn(std::uint64_t h, std::uint64_t v) { return mixBits(h ^ v); }

}  // namespace zentra
