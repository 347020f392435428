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

// Whether HEIC and libvips decodes run in the decoder process (the default: their libraries
// stay out of the program) or in this process, as a fuzz target wants them, so that a
// decoder's crash is its own and its code is instrumented.
void setDecodesInThisProcess(bool inThisProcess);
bool decodesInThisProcess();

enum class Fault { noSource, noImage, noThumbnail };
void setFault(Fault fault, bool isSet);
bool isFaultSet(Fault fault);
void clearFaults();

}  // namespace pictrel
