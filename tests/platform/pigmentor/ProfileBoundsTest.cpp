#include "tests/platform/pigmentor/support/HandMadeProfiles.h"

#include "platform/pigmentor/IccProfile.h"
#include "platform/pigmentor/ProfileBounds.h"
#include "platform/pigmentor/ProfileUse.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pigmentor {
namespace {

using testing::handMadeProfile;
using testing::HandTag;
using testing::putBigEndian;

std::vector<std::uint8_t> typed(const std::string& type, std::vector<std::uint8_t> body) {
    std::vector<std::uint8_t> tag(type.begin(), type.end());
    tag.resize(8, 0);
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

std::vector<std::uint8_t> word(std::uint32_t value) {
    std::vector<std::uint8_t> bytes;
    putBigEndian(bytes, 0, value);
    return bytes;
}

TEST(ProfileBounds, The412ByteProfileDeclaring33MillionRecordsIsRefusedBeforeTheLibraryReadsIt) {
    const auto hostile = testing::profileDeclaring33MRecords();
    ASSERT_EQ(hostile.size(), 412u);
    const auto facts = readProfileFacts(hostile);
    ASSERT_FALSE(facts);
    EXPECT_EQ(facts.error(), "the 'desc' tag declares 33554432 records in 268 bytes");

    // The same file declaring the one record it holds reads: the refusal is the count alone.
    const auto honest = handMadeProfile({{"desc", testing::localizedText(std::string(120, 'x'))}});
    ASSERT_EQ(honest.size(), 412u);
    const auto read = readProfileFacts(honest);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->description, std::string(120, 'x'));
    EXPECT_EQ(read->deviceClass, "mntr");
}

TEST(ProfileBounds, DeclaredCountsAndSizesPastTheBytesPresentAreRefused) {
    std::vector<std::uint8_t> lut(48, 0);  // mft2: 4 inputs, 3 outputs, 255 grid points
    lut[0] = 4, lut[1] = 3, lut[2] = 255;
    auto wide = lut;  // ... and 16 inputs
    wide[0] = 16;
    std::vector<std::uint8_t> atob(24, 0);  // mAB: 3 in, 3 out, a CLUT at 32 of 255^3 points
    atob[0] = 3, atob[1] = 3;
    putBigEndian(atob, 16, 32);
    atob.resize(48, 0);
    atob[24] = atob[25] = atob[26] = 255;
    atob[40] = 2;
    const auto curve = [](std::uint32_t points) {
        auto body = word(points);
        body.resize(4 + 2 * std::size_t(points), 0);
        body.back() = 0xFF;  // flat, then a step at the end: the costliest to invert
        return typed("curv", body);
    };
    std::vector<std::uint8_t> pastEnd = handMadeProfile({{"desc", testing::localizedText("x")}});
    putBigEndian(pastEnd, 132 + 8, 4096);  // the tag's size
    std::vector<HandTag> tooMany(101, HandTag{"XYZ ", typed("XYZ ", std::vector<std::uint8_t>(12, 0))});
    auto recordPastEnd = testing::localizedText("abc");
    putBigEndian(recordPastEnd, 24, 1000);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string problem;
    };
    const Case cases[] = {
        {"a curve of a billion points", handMadeProfile({{"rTRC", typed("curv", word(1u << 30))}}),
         "the 'rTRC' tag declares 1073741824 curve points in 12 bytes"},
        {"a curve of 4097 points, all present", handMadeProfile({{"rTRC", curve(4097)}}),
         "the 'rTRC' tag declares 4097 curve points, more than 4096"},
        {"a lookup table of 255^4 cells", handMadeProfile({{"A2B0", typed("mft2", lut)}}),
         "the 'A2B0' tag declares " + std::to_string(255ull * 255 * 255 * 255 * 3) + " table entries in 56 bytes"},
        {"a lookup table of 16 inputs", handMadeProfile({{"A2B0", typed("mft2", wide)}}),
         "the 'A2B0' tag declares too many channels"},
        {"a CLUT of 255^3 points", handMadeProfile({{"A2B0", typed("mAB ", atob)}}),
         "the 'A2B0' tag declares 49744125 table entries in 56 bytes"},
        {"a tag past the end", pastEnd, "the 'desc' tag lies past the end of the profile"},
        {"101 tags", handMadeProfile(tooMany), "a profile that lists 101 tags"},
        {"a text record past its tag", handMadeProfile({{"desc", recordPastEnd}}),
         "the 'desc' tag has a record past its end"},
        {"an unknown curve kind", handMadeProfile({{"rTRC", typed("para", {0, 9, 0, 0})}}),
         "the 'rTRC' tag declares curve kind 9"},
        {"more than a profile file may hold", std::vector<std::uint8_t>(kMaxProfileBytes + 1, 0),
         "a file too large for a profile"},
    };
    EXPECT_EQ(profileBoundsProblem(handMadeProfile({{"rTRC", curve(4096)}})), std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(profileBoundsProblem(c.bytes), c.problem);
        const auto facts = readProfileFacts(c.bytes);
        ASSERT_FALSE(facts);
        EXPECT_EQ(facts.error(), c.problem);
    }
    // Generated profiles, with every tag LittleCMS writes, pass, and every tag reads.
    ProfileSpec pq;
    pq.description = "PQ";
    pq.transfer = Transfer::pq;
    pq.makeAndModel = makeAndModelTag({1, 2, 3, 4});
    const auto generated = makeProfileBytes(pq);
    EXPECT_EQ(profileBoundsProblem(generated), std::nullopt);
    const auto use = useProfile(generated);
    ASSERT_TRUE(use) << use.error();
    EXPECT_GE(use->tagsRead, 7u);  // description, white point, three colorants, curves, cicp, mmod
}

// A file read in part: what a listing reads of a profile whose digest it leaves for later.
TEST(ProfileBounds, AFileReadInPartIsHeldAgainstTheWholeFileAndItsTagsAgainstWhatWasRead) {
    std::vector<std::uint8_t> lut(48, 0);  // mft2: 4 inputs, 3 outputs, 255 grid points, not there
    lut[0] = 4, lut[1] = 3, lut[2] = 255;
    // A table whose bytes are not there, then the description.
    const auto description = testing::localizedText("Printer");
    const auto profile = handMadeProfile({{"A2B0", typed("mft2", lut)}, {"desc", description}});
    const std::uint64_t tableEnd = 132 + 2 * 12, descAt = tableEnd + 56;
    // The first bytes tell the table's end; the table, the description's place.
    EXPECT_EQ(factsParts(std::span(profile).first(140), profile.size()), (ByteRanges{{0, tableEnd}}));
    const auto parts = factsParts(std::span(profile).first(tableEnd), profile.size());
    EXPECT_EQ(parts, (ByteRanges{{0, tableEnd}, {descAt, descAt + description.size()}}));
    // What was not read holds anything.
    auto partly = profile;
    std::fill(partly.begin() + std::ptrdiff_t(tableEnd), partly.begin() + std::ptrdiff_t(descAt), 0xEE);
    auto tooLarge = partly;
    tooLarge.resize(kMaxProfileBytes + 1, 0xEE);

    struct Case {
        const char* name;
        std::span<const std::uint8_t> file;
        ByteRanges read;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"the whole file, its table checked",
         profile,
         {{0, profile.size()}},
         "the 'A2B0' tag declares " + std::to_string(255ull * 255 * 255 * 255 * 3) + " table entries in 56 bytes"},
        {"its parts: the table between them is not read", partly, parts, std::nullopt},
        {"the parts of a file shorter than declared", std::span(partly).first(profile.size() - 4), parts,
         "a profile cut short"},
        {"the parts of a file larger than a profile may be", tooLarge, parts, "a file too large for a profile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(profileBoundsProblem(c.file, c.read), c.problem);
    }
    const auto facts = readProfileFactsFromParts(partly, parts);
    ASSERT_TRUE(facts) << facts.error();
    EXPECT_EQ(facts->description, "Printer");
    EXPECT_EQ(facts->digest, (std::array<std::uint8_t, 16>{}));
}

TEST(ProfileBounds, TheLibraryMayNotHoldMoreThanTheCapWhileItReads) {
    ProfileSpec spec;
    spec.description = std::string(50'000, 'd');
    const auto bytes = makeProfileBytes(spec);
    const auto refused = readProfileFacts(bytes, 64 * 1024);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "a profile that needs more than 65536 bytes of memory to read");
    // The cap holds for that read alone: the next one on this thread has its own.
    const auto read = readProfileFacts(bytes);
    ASSERT_TRUE(read) << read.error();
    // The read keeps the description's first characters only.
    EXPECT_EQ(read->description->size(), kMaxDescriptionCharacters);
}

TEST(ProfileBounds, AProfilePutToUseConvertsPixelsUnderTheSameBoundsAndCap) {
    ProfileSpec spec;
    spec.description = "Wide gamut";
    const auto bytes = makeProfileBytes(spec);
    const auto use = useProfile(bytes);
    ASSERT_TRUE(use) << use.error();
    // To sRGB in 8 and 16 bits and in float; back in 16 and 8 bits; two soft proofs.
    EXPECT_EQ(use->transforms, 7u);
    EXPECT_TRUE(use->matrixShaper);
    ASSERT_TRUE(use->blackPoint);
    EXPECT_NEAR((*use->blackPoint)[1], 0.0, 1e-3);
    EXPECT_TRUE(use->identified);
    EXPECT_EQ(use->curves, 3u);
    EXPECT_EQ(use->version, 0x04400000u);
    ASSERT_TRUE(use->whitePoint);
    EXPECT_NEAR((*use->whitePoint)[1], 1.0, 1e-3);
    // One English description and the copyright LittleCMS writes: every language asked for
    // falls back to them.
    std::vector<std::string> texts(4, "Wide gamut");
    texts.resize(8, "No copyright, use freely");
    EXPECT_EQ(use->texts, texts);

    // The transforms allocate in the capped context: a cap the facts fit in refuses them.
    constexpr std::size_t kCap = 96 * 1024;
    ASSERT_TRUE(readProfileFacts(bytes, kCap));
    const auto refused = useProfile(bytes, kCap);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "a profile that needs more than 98304 bytes of memory to read");
    EXPECT_EQ(useProfile(testing::profileDeclaring33MRecords()).error(),
              "the 'desc' tag declares 33554432 records in 268 bytes");
}

TEST(ProfileBounds, TheDigestIsTheHeadersIdentifierOrTheMD5OfTheBytesByTheIccRule) {
    auto bytes = handMadeProfile({{"desc", testing::localizedText("Digest")}});
    const auto plain = readProfileFacts(bytes);
    ASSERT_TRUE(plain);
    EXPECT_NE(plain->digest, (std::array<std::uint8_t, 16>{}));
    // Flags and rendering intent are left out of the sum; any other byte counts.
    auto flagged = bytes;
    flagged[47] = 1;
    flagged[67] = 3;
    EXPECT_EQ(readProfileFacts(flagged)->digest, plain->digest);
    auto edited = bytes;
    edited.back() ^= 1;
    EXPECT_NE(readProfileFacts(edited)->digest, plain->digest);
    // An identifier in the header is the digest.
    auto identified = bytes;
    for (std::size_t i = 0; i < 16; ++i) identified[84 + i] = std::uint8_t(i + 1);
    const std::array<std::uint8_t, 16> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(readProfileFacts(identified)->digest, expected);
}

}  // namespace
}  // namespace pigmentor
