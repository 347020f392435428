/*
 * Table tests for makeAndModelFit, which compares a profile's make-and-model tag bytes with a
 * display's numbers and answers fits, other or unreadable. Further tests check the byte layout the
 * function reads and how displayMakeAndModel takes the display's numbers from its information
 * dictionary. Tags come from pigmentor::makeAndModelTag, so the table states fields instead of
 * bytes.
 */
#include "profiles/MakeAndModelMatch.h"

#include "platform/pigmentor/IccProfile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace displays {
namespace {

struct FitCase {
    std::string_view name;
    // No value means the profile has no tag at all, which is told apart from an empty tag.
    std::optional<std::vector<std::uint8_t>> tag;
    PigmentorMakeAndModel display;
    ProfileFit expected;
};

// Serial and date default to 0, the values the table treats as matching anything.
std::vector<std::uint8_t> tag(std::uint32_t manufacturer, std::uint32_t model, std::uint32_t serial = 0,
                              std::uint32_t date = 0) {
    return pigmentor::makeAndModelTag({manufacturer, model, serial, date});
}

TEST(MakeAndModelMatch, TellsWhichProfilesWereMadeForTheDisplay) {
    const PigmentorMakeAndModel display{0x1234, 0x5678, 0, 0};
    const PigmentorMakeAndModel serialDisplay{0x1234, 0x5678, 42, 0};
    // A maker of 0 in the profile never fits, even a display whose maker is also 0. A profile
    // model or serial of 0 fits any display value. A nonzero manufacture date in the profile still
    // fits a display whose date is 0.
    const FitCase cases[] = {
        {"same maker and model", tag(0x1234, 0x5678), display, ProfileFit::fits},
        {"model 0 fits any model", tag(0x1234, 0), display, ProfileFit::fits},
        {"another model", tag(0x1234, 0x9999), display, ProfileFit::other},
        {"another maker", tag(0x4321, 0x5678), display, ProfileFit::other},
        {"maker 0 never fits", tag(0, 0x5678), display, ProfileFit::other},
        {"maker 0 never fits a maker-0 display", tag(0, 0), PigmentorMakeAndModel{}, ProfileFit::other},
        {"no tag", std::nullopt, display, ProfileFit::other},
        {"a tag of 39 bytes", std::vector<std::uint8_t>(39, 0), display, ProfileFit::unreadable},
        {"a tag of 41 bytes", std::vector<std::uint8_t>(41, 0), display, ProfileFit::unreadable},
        {"an empty tag", std::vector<std::uint8_t>{}, display, ProfileFit::unreadable},
        {"serial 0 in the profile", tag(0x1234, 0x5678, 0), serialDisplay, ProfileFit::fits},
        {"the same serial", tag(0x1234, 0x5678, 42), serialDisplay, ProfileFit::fits},
        {"another serial", tag(0x1234, 0x5678, 43), serialDisplay, ProfileFit::other},
        {"a manufacture date against the display's 0", tag(0x1234, 0x5678, 0, 2024), display, ProfileFit::fits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeAndModelFit(c.tag, c.display), c.expected);
    }
}

TEST(MakeAndModelMatch, ReadsTheFieldsBigEndianAtTheirOffsets) {
    std::vector<std::uint8_t> bytes(40, 0);
    // Bytes 8 to 11 hold the manufacturer and 12 to 15 the model, most significant first: 00 00 12
    // 34 reads as 0x1234.
    bytes[8] = 0x00, bytes[9] = 0x00, bytes[10] = 0x12, bytes[11] = 0x34;
    bytes[12] = 0x00, bytes[13] = 0x00, bytes[14] = 0x56, bytes[15] = 0x78;
    // The braced display leaves serial and date at 0.
    EXPECT_EQ(makeAndModelFit(bytes, {0x1234, 0x5678}), ProfileFit::fits);
    // Numbers with their bytes swapped, 0x3412 and 0x7856, must not match, which proves the read
    // is big-endian.
    EXPECT_EQ(makeAndModelFit(bytes, {0x3412, 0x7856}), ProfileFit::other);
}

TEST(MakeAndModelMatch, TakesTheDisplaysNumbersFromItsInformation) {
    plist::Dictionary info;
    info.set("DisplayVendorID", plist::Value(std::int64_t{0x1234}));
    // A product ID that is not an integer reads as model 0, and the missing date key reads as 0.
    info.set("DisplayProductID", plist::Value(std::string("not a number")));
    info.set("DisplaySerialNumber", plist::Value(std::int64_t{7}));
    const auto mmod = displayMakeAndModel(plist::Value(info));
    EXPECT_EQ(mmod.manufacturer, 0x1234u);
    EXPECT_EQ(mmod.model, 0u);
    EXPECT_EQ(mmod.serialNumber, 7u);
    EXPECT_EQ(mmod.manufactureDate, 0u);
    // With no information at all every number is 0.
    EXPECT_EQ(displayMakeAndModel(std::nullopt).manufacturer, 0u);
}

}  // namespace
}  // namespace displays
