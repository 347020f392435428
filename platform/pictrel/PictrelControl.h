#pragma once

#include <cstdint>

// The control face of Pictrel: the limits that keep hostile files from costing unbounded
// memory or time, and the faults that make its calls answer none. Any thread.
namespace pictrel {

struct Limits {
    // Larger files are not read at all.
    std::uint64_t maxFileBytes = 64ull << 20;
    // Width times height of what the decoder would produce (after any shrink on load).
    std::uint64_t maxDecodedPixels = 8192ull * 8192ull;
    friend bool operator==(const Limits&, const Limits&) = default;
};
void setLimits(Limits limits);
Limits limits();

enum class Fault { noSource, noImage, noThumbnail };
void setFault(Fault fault, bool isSet);
bool isFaultSet(Fault fault);
void clearFaults();

}  // namespace pictrel
