/*
 * Round-trip tests of the ICC profile writer and reader. makeProfileBytes turns a ProfileSpec into
 * bytes, and readProfileFacts gives back the description, device class, colour space, transfer,
 * digest and any make-and-model tag, or an error text. The tests check that the generated facts
 * survive the trip, that equal specs give equal bytes and digests, and that bad input is refused
 * with a fixed reason.
 */
#include "platform/pigmentor/IccProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pigmentor {
namespace {

// Leaves every other field at its default, which the first case shows to be a 'mntr' RGB profile
// with transfer other.
ProfileSpec spec(std::string description) {
    ProfileSpec result;
    result.description = std::move(description);
    return result;
}

TEST(IccProfile, AGeneratedProfileReadsBackWithItsFacts) {
    struct Case {
        std::string name;
        ProfileSpec spec;
        std::string deviceClass;
        std::string colorSpace;
        Transfer transfer;
    };
    auto printer = spec("Press");
    printer.deviceClass = "prtr";
    auto gray = spec("Gray");
    gray.colorSpace = "GRAY";
    auto pq = spec("PQ");
    pq.transfer = Transfer::pq;
    auto hlg = spec("HLG");
    hlg.transfer = Transfer::hlg;
    // The code points in the 12 bytes profiles carry, a form LittleCMS does not read itself.
    auto standardPQ = pq;
    standardPQ.codePoints = CodePointsForm::standard;
    auto standardHLG = hlg;
    standardHLG.codePoints = CodePointsForm::standard;
    // The first row's curly quotes and accented letters check that a non-ASCII description comes
    // back unchanged.
    const Case cases[] = {
        {"an RGB display profile", spec("Studio \u201CReference\u201D \u00E9t\u00E9"), "mntr", "RGB ", Transfer::other},
        {"a printer profile", printer, "prtr", "RGB ", Transfer::other},
        {"a gray profile", gray, "mntr", "GRAY", Transfer::other},
        {"a PQ profile", pq, "mntr", "RGB ", Transfer::pq},
        {"an HLG profile", hlg, "mntr", "RGB ", Transfer::hlg},
        {"a PQ profile's 12-byte tag", standardPQ, "mntr", "RGB ", Transfer::pq},
        {"an HLG profile's 12-byte tag", standardHLG, "mntr", "RGB ", Transfer::hlg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = makeProfileBytes(c.spec);
        ASSERT_FALSE(bytes.empty());
        const auto facts = readProfileFacts(bytes);
        ASSERT_TRUE(facts) << facts.error();
        EXPECT_EQ(facts->description, c.spec.description);
        EXPECT_EQ(facts->deviceClass, c.deviceClass);
        EXPECT_EQ(facts->colorSpace, c.colorSpace);
        EXPECT_EQ(facts->transfer, c.transfer);
        // None of these specs sets makeAndModel, so the reader must report no tag.
        EXPECT_FALSE(facts->makeAndModelTag);
    }
}

TEST(IccProfile, TheMakeAndModelTagComesBackByteForByte) {
    auto withTag = spec("Tagged");
    withTag.makeAndModel = makeAndModelTag({0x1234, 0x5678, 9, 0});
    const auto facts = readProfileFacts(makeProfileBytes(withTag));
    ASSERT_TRUE(facts);
    ASSERT_TRUE(facts->makeAndModelTag);
    // After the 'mmod' signature and four zero bytes, each given number is written as a 4-byte
    // big-endian value, so 0x1234 becomes 0, 0, 0x12, 0x34.
    const std::vector<std::uint8_t> expectedStart{'m',  'm',  'o', 'd', 0,    0,    0, 0, 0, 0,
                                                  0x12, 0x34, 0,   0,   0x56, 0x78, 0, 0, 0, 9};
    ASSERT_EQ(facts->makeAndModelTag->size(), 40u);
    EXPECT_EQ(std::vector<std::uint8_t>(facts->makeAndModelTag->begin(), facts->makeAndModelTag->begin() + 20),
              expectedStart);

    auto odd = spec("Odd");
    // A 24-byte tag that does not follow that layout is still handed back whole, with its size
    // unchanged.
    odd.makeAndModel = std::vector<std::uint8_t>(24, 7);
    const auto oddFacts = readProfileFacts(makeProfileBytes(odd));
    ASSERT_TRUE(oddFacts && oddFacts->makeAndModelTag);
    EXPECT_EQ(oddFacts->makeAndModelTag->size(), 24u);
}

TEST(IccProfile, TheDigestFollowsTheContent) {
    const auto first = makeProfileBytes(spec("Same"));
    auto steeper = spec("Same");
    steeper.gamma = 1.8;
    const auto c = readProfileFacts(makeProfileBytes(steeper));
    // Made again after a profile of another gamma: the very same bytes.
    const auto again = makeProfileBytes(spec("Same"));
    EXPECT_EQ(again, first);
    const auto a = readProfileFacts(first);
    const auto b = readProfileFacts(again);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->digest, b->digest);
    // A change of gamma alone must change the digest, so the digest follows the profile's content
    // and not only its description.
    EXPECT_NE(a->digest, c->digest);
    EXPECT_NE(a->digest, (std::array<std::uint8_t, 16>{}));
}

TEST(IccProfile, BytesThatAreNoProfileAreRefusedWithAReason) {
    const auto good = makeProfileBytes(spec("Good"));
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    // The header alone is the ICC header's 128 bytes without the tag table that follows it. It and
    // a file cut in half get the same reason.
    const Case cases[] = {
        {"nothing", {}, "an empty file"},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'}, "not an ICC profile"},
        {"the header alone", std::vector<std::uint8_t>(good.begin(), good.begin() + 128), "a profile cut short"},
        {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)),
         "a profile cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto facts = readProfileFacts(c.bytes);
        ASSERT_FALSE(facts);
        EXPECT_EQ(facts.error(), c.error);
    }
}

TEST(IccProfile, ASpecWithABadSignatureMakesNoBytes) {
    auto bad = spec("Bad");
    // ICC signatures are four bytes, so a seven-character device class cannot be written, and the
    // writer returns no bytes instead.
    bad.deviceClass = "monitor";
    EXPECT_TRUE(makeProfileBytes(bad).empty());
}

}  // namespace
}  // namespace pigmentor
