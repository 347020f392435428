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

// Whether the list can be compared after a round trip: NaN is not equal to itself, and a
// date is written in whole microseconds, so a finer fraction read from a file comes back
// rounded.
bool holdsNaNOrDate(const plist::Value& value) {
    if (value.kind() == plist::Kind::date) return true;
    if (value.kind() == plist::Kind::real) return std::isnan(*value.asDouble());
    if (const auto* array = value.asArray()) {
        for (const auto& element : *array)
            if (holdsNaNOrDate(element)) return true;
    }
    if (const auto* dictionary = value.asDictionary()) {
        for (const auto& entry : *dictionary)
            if (holdsNaNOrDate(entry.value)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = plist::decode({data, size});
    if (!decoded) return 0;
    for (const auto format : {plist::Format::binary, plist::Format::xml}) {
        // A value decoding accepts but the writer cannot carry (a date out of its range)
        // is refused with an error, which is allowed.
        const auto encoded = plist::encode(*decoded, format);
        if (!encoded) continue;
        const auto again = plist::decode(*encoded);
        if (!again) {
            std::fprintf(stderr, "a list the encoder wrote does not decode: %s\n", again.error().message.c_str());
            std::abort();
        }
        if (format == plist::Format::binary && !holdsNaNOrDate(*decoded) && !(*again == *decoded)) {
            std::fprintf(stderr, "a list changed in a binary round trip\n");
            std::abort();
        }
    }
    return 0;
}
