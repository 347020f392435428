#include "platform/pigmentor/ProfileIdentifier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pigmentor {
namespace {

std::string hex(const ProfileID& id) {
    std::string text;
    for (auto byte : id) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// Bytes that differ from block to block, so that a block hashed twice or skipped shows.
std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 131 + 7);
    return bytes;
}

std::vector<std::uint8_t> textBytes(std::string_view text) { return {text.begin(), text.end()}; }

struct Expected {
    std::vector<std::uint8_t> bytes;
    const char* md5;  // of the bytes with flags, intent and identifier zeroed
};

// Sizes around the block edges (56: the length no longer fits the last block) and around
// the header fields the sum leaves out; the sums are any MD5 tool's over the zeroed bytes.
std::vector<Expected> cases() {
    std::vector<Expected> list{{textBytes(""), "d41d8cd98f00b204e9800998ecf8427e"},
                               {textBytes("abc"), "900150983cd24fb0d6963f7d28e17f72"},
                               {textBytes("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"}};
    const std::map<std::size_t, const char*> patterned{
        {1, "89e74e640b8c46257a29de0616794d5d"},    {45, "190ffd6041e9dafa4fb0aeb8df552cc6"},
        {55, "f71d34f11b60520531dc394afdbf017b"},   {56, "3649d0f2e7e02cca3a427b2fc945df34"},
        {63, "46ae56e0767f7633a205d3ba67c0fe11"},   {64, "13a7f9f420c5283a7119fbc1c16958bb"},
        {65, "a8548e37cff5212acdbdbf7eb521216a"},   {99, "6f358adf49e16d175c5472892bb3053e"},
        {100, "b0b0cb46eb3a96622bee52b5b0d41d45"},  {119, "027f0aaab8054d0308d81cc5a855d3ee"},
        {120, "6155618109e43b5a94740f4337255d23"},  {127, "ccecdf4b1efaf4345452c865e1b53533"},
        {128, "3874a5e728ebb0f0c4df172166538093"},  {129, "35762480c67bd7c58e8b9e015e6cdfac"},
        {191, "c476c8f15cab59443cc100f2491a86a0"},  {1000, "ee7e4251b59d312de7606c1d57c72050"},
        {4097, "ff5dd5df751191d07f60854dc6a47ba5"},
    };
    for (const auto& [size, md5] : patterned) list.push_back({pattern(size), md5});
    return list;
}

TEST(ProfileIdentifier, IsTheMD5OfTheBytesWithFlagsIntentAndIdentifierZeroed) {
    for (const auto& [bytes, md5] : cases()) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(hex(computedProfileID(bytes)), md5);
    }
}

TEST(ProfileIdentifier, LanesGiveEachProfileItsOwnSumWhateverTheOrderTheyFinishIn) {
    // More profiles than lanes, long and short mixed, so that lanes finish apart and are
    // refilled while others still run.
    const auto list = cases();
    std::vector<std::size_t> order;
    for (std::size_t round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < list.size(); ++i) order.push_back((i * 7 + round) % list.size());
    ProfileIDLanes lanes;
    std::map<std::size_t, std::string> sums;
    std::size_t next = 0;
    while (next < order.size() || lanes.busy()) {
        while (next < order.size() && lanes.hasFreeLane()) {
            lanes.add(next, list[order[next]].bytes);
            ++next;
        }
        const auto done = lanes.run();
        ASSERT_FALSE(done.empty());
        for (const auto& [tag, id] : done) EXPECT_TRUE(sums.emplace(tag, hex(id)).second) << tag;
    }
    ASSERT_EQ(sums.size(), order.size());
    for (std::size_t tag = 0; tag < order.size(); ++tag) EXPECT_EQ(sums[tag], list[order[tag]].md5) << tag;
    EXPECT_TRUE(lanes.run().empty());
}

TEST(ProfileIdentifier, TheHeadersIdentifierIsTakenWhenItIsNotZero) {
    auto bytes = pattern(128);
    std::fill_n(bytes.begin() + 84, 16, 0);
    EXPECT_FALSE(headerProfileID(bytes));
    bytes[99] = 1;
    ProfileID expected{};
    expected[15] = 1;
    EXPECT_EQ(headerProfileID(bytes), expected);
    EXPECT_FALSE(headerProfileID(std::span(bytes).first(99)));
}

}  // namespace
}  // namespace pigmentor
