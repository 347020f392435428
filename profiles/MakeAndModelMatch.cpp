/*
 * Compares a profile's make-and-model tag, read as big-endian 32-bit fields, with the display's
 * make and model. It also builds that make and model from the window server's display dictionary.
 * No state is kept between calls.
 */
#include "profiles/MakeAndModelMatch.h"

#include "platform/windowserver/Jvs.h"

#include <cmath>

namespace displays {

namespace {

constexpr std::size_t kTagSize = 40;

// Most significant byte first: bytes 00 00 10 AC give 0x000010AC. makeAndModelFit reads at most
// through byte 23 of a 40-byte tag.
std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16 |
           std::uint32_t(bytes[offset + 2]) << 8 | std::uint32_t(bytes[offset + 3]);
}

// Zero on either side counts as unknown and agrees with anything.
bool agrees(std::uint32_t a, std::uint32_t b) { return a == 0 || b == 0 || a == b; }

std::uint32_t numberUnder(const plist::Dictionary& info, const char* key) {
    const auto* value = info.find(key);
    if (!value) return 0;
    if (auto number = value->asInteger()) return static_cast<std::uint32_t>(number->bits());
    // A double is taken only when finite and below 9e18 in size, so the cast to int64 stays in
    // range. The result then keeps its low 32 bits, e.g. 4294967297.0 becomes 1.
    if (auto real = value->asDouble(); real && std::isfinite(*real) && std::fabs(*real) < 9.0e18)
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(*real));
    return 0;
}

}  // namespace

ProfileFit makeAndModelFit(const std::optional<std::vector<std::uint8_t>>& tag, const PigmentorMakeAndModel& display) {
    if (!tag) return ProfileFit::other;
    if (tag->size() != kTagSize) return ProfileFit::unreadable;
    const std::uint32_t manufacturer = bigEndianAt(*tag, 8);
    const bool fits =
        manufacturer != 0 && manufacturer == display.manufacturer && agrees(bigEndianAt(*tag, 12), display.model) &&
        agrees(bigEndianAt(*tag, 16), display.serialNumber) && agrees(bigEndianAt(*tag, 20), display.manufactureDate);
    return fits ? ProfileFit::fits : ProfileFit::other;
}

PigmentorMakeAndModel displayMakeAndModel(const std::optional<plist::Value>& displayInfo) {
    PigmentorMakeAndModel mmod;
    const auto* info = displayInfo ? displayInfo->asDictionary() : nullptr;
    if (!info) return mmod;
    mmod.manufacturer = numberUnder(*info, kJvsDisplayVendorID);
    mmod.model = numberUnder(*info, kJvsDisplayProductID);
    // manufactureDate stays 0, so agrees() ignores the tag's date field.
    mmod.serialNumber = numberUnder(*info, kJvsDisplaySerialNumber);
    return mmod;
}

}  // namespace displays
