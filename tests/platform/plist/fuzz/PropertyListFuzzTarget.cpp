// Fuzz target for the property-list decoder: any bytes are decoded; what decodes is
// encoded in both formats and decoded again, and must come back whole. Every answer is
// allowed except a crash, a hang, a leak, a sanitizer report or a list that does not
// survive its own round trip.
#include "platform/plist/Coding.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Whether the list can be compared after a round trip: NaN is not equal to itself.
bool holdsNaN(const plist::Value& value) {
    if (value.kind() == plist::Kind::date) return std::isnan(value.asDate()->secondsSinceReferenceDate);
    if (value.kind() == plist::Kind::real) return std::isnan(*value.asDouble());
    if (const auto* array = value.asArray()) {
        for (const auto& element : *array)
            if (holdsNaN(element)) return true;
    }
    if (const auto* dictionary = value.asDictionary()) {
        for (const auto& entry : *dictionary)
            if (holdsNaN(entry.value)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = plist::decode({data, size});
    if (!decoded) return 0;
    for (const auto format : {plist::Format::binary, plist::Format::xml}) {
        // A value decoding accepts but XML cannot carry (a far date, a NUL character) is
        // refused with an error, which is allowed; the binary format carries every value read.
        const auto encoded = plist::encode(*decoded, format);
        if (!encoded) {
            if (format == plist::Format::binary) {
                std::fprintf(stderr, "a list that decodes does not encode: %s\n", encoded.error().message.c_str());
                std::abort();
            }
            continue;
        }
        const auto again = plist::decode(*encoded);
        if (!again) {
            std::fprintf(stderr, "a list the encoder wrote does not decode: %s\n", again.error().message.c_str());
            std::abort();
        }
        if (format == plist::Format::binary && !holdsNaN(*decoded) && !(*again == *decoded)) {
            std::fprintf(stderr, "a list changed in a binary round trip\n");
            std::abort();
        }
    }
    return 0;
}
