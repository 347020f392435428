/*
 * Checks that masking raw modifier flags keeps bits 18 to 31 only, and how the two Option tests
 * read the masked value. For example 0xA0000 loses Shift's bit 17 and becomes 0x80000, so it is
 * Option alone; 0x180000 keeps both its bits, so Option is included but not alone.
 */
#include "core/ModifierFlags.h"
#include "core/ModuleRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace displays {
namespace {

struct FlagsCase {
    std::string_view name;
    std::uint64_t raw;
    std::uint64_t masked;
    bool optionAlone;
    bool withOption;
};

// Bit 31 survives masking yet satisfies neither Option test, and bit 32 is dropped entirely.
constexpr FlagsCase kFlagsCases[] = {
    {"nothing held", 0, 0, false, false},
    {"Option alone", 0x80000, 0x80000, true, true},
    {"Option and Shift count as Option alone", 0xA0000, 0x80000, true, true},
    {"Option and Caps Lock count as Option alone", 0x90000, 0x80000, true, true},
    {"Option with device-dependent bits", 0x80120, 0x80000, true, true},
    {"Option and Command", 0x180000, 0x180000, false, true},
    {"Shift and Caps Lock alone leave nothing", 0x30000, 0, false, false},
    {"bits above 31 are dropped", 0x1'0008'0000, 0x80000, true, true},
    {"the highest kept bit stays", 0x8000'0000, 0x8000'0000, false, false},
};

TEST(ModifierFlags, KeepsBits18To31) {
    for (const auto& c : kFlagsCases) {
        SCOPED_TRACE(c.name);
        const auto masked = maskedModifierFlags(c.raw);
        EXPECT_EQ(masked, c.masked);
        EXPECT_EQ(isOptionAlone(masked), c.optionAlone);
        EXPECT_EQ(includesOption(masked), c.withOption);
    }
}

}  // namespace
}  // namespace displays
