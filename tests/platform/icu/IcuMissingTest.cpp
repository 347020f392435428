/*
 * Checks behaviour when ICU has no data. The ICU calls fail through their status codes and handle
 * null arguments without crashing. The conversion helpers return nothing, and the comparisons fall
 * back to comparing raw bytes.
 */
#include "platform/basilon/LocalizedCompare.h"
#include "platform/icu/IcuStrings.h"

#include <gtest/gtest.h>

#include <unicode/ubrk.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>

namespace {

TEST(IcuMissingTest, CallsFailAsIcuReportsFailures) {
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(ucol_open("", &status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(udat_open(UDAT_SHORT, UDAT_SHORT, "en_US", nullptr, -1, nullptr, -1, &status), nullptr);
    EXPECT_TRUE(U_FAILURE(status));
    // An earlier failure is kept, not overwritten.
    status = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(ucol_open("", &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // Null handles are accepted: ubrk_next reports UBRK_DONE, and ucol_close does nothing.
    EXPECT_EQ(ubrk_next(nullptr), UBRK_DONE);
    ucol_close(nullptr);
    EXPECT_FALSE(icutext::utf16("text"));
    EXPECT_FALSE(icutext::utf8(u"text"));
}

TEST(IcuMissingTest, ComparisonsFallBackToTheBytes) {
    // As bytes, "B" (0x42) sorts before "a" (0x61), though a collator would usually put a first.
    EXPECT_LT(basilon::localizedCompare("B", "a"), 0);
    EXPECT_GT(basilon::localizedCompare("b", "a"), 0);
    EXPECT_EQ(basilon::localizedCompare("a", "a"), 0);
    EXPECT_TRUE(basilon::canonicallyEqual("caf\u00e9", "caf\u00e9"));
    // Without normalization, a precomposed é and e plus a combining acute accent differ because
    // their bytes differ.
    EXPECT_FALSE(basilon::canonicallyEqual("caf\u00e9", "cafe\u0301"));
}

}  // namespace
