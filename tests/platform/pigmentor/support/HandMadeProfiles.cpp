/*
 * Builds ICC profile bytes by hand for tests: handMadeProfile writes a 128-byte version 4.4
 * display header, a tag count at byte 128, one 12-byte table entry per tag and then the tags'
 * data, and finally stores the total length in the first four bytes. putBigEndian grows the vector
 * as it writes, so later fields can be placed past the current end. localizedText builds an "mluc"
 * tag that states whatever record count the caller passes, true or not.
 */
#include "tests/platform/pigmentor/support/HandMadeProfiles.h"

namespace pigmentor::testing {

void putBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    // The zero-filled growth lets the tag count at 128 be written onto a 128-byte header, growing
    // it to 132.
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (24 - 8 * i));
}

namespace {

std::uint32_t signature(const std::string& text) {
    std::uint32_t value = 0;
    // Text shorter than four characters is padded with spaces ("RGB" becomes "RGB "), and
    // characters past the fourth are ignored.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | std::uint8_t(i < text.size() ? text[i] : ' ');
    return value;
}

}  // namespace

std::vector<std::uint8_t> handMadeProfile(const std::vector<HandTag>& tags) {
    std::vector<std::uint8_t> bytes(128, 0);
    putBigEndian(bytes, 8, 0x04400000);  // version 4.4
    putBigEndian(bytes, 12, signature("mntr"));
    putBigEndian(bytes, 16, signature("RGB "));
    putBigEndian(bytes, 20, signature("XYZ "));
    putBigEndian(bytes, 36, signature("acsp"));
    putBigEndian(bytes, 68, 0x0000F6D6);  // D50
    putBigEndian(bytes, 72, 0x00010000);
    putBigEndian(bytes, 76, 0x0000D32D);
    putBigEndian(bytes, 128, std::uint32_t(tags.size()));
    // Tag data begins after the header, the four-byte count and the table, so with one tag it
    // starts at 128 + 4 + 12 = 144.
    std::size_t offset = 132 + 12 * tags.size();
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::size_t entry = 132 + 12 * i;
        putBigEndian(bytes, entry, signature(tags[i].signature));
        putBigEndian(bytes, entry + 4, std::uint32_t(offset + data.size()));
        putBigEndian(bytes, entry + 8, std::uint32_t(tags[i].data.size()));
        data.insert(data.end(), tags[i].data.begin(), tags[i].data.end());
        while (data.size() % 4 != 0) data.push_back(0);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The length is written last, after all the tag data has been appended, so it counts the whole
    // file.
    putBigEndian(bytes, 0, std::uint32_t(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> localizedText(const std::string& text, std::uint32_t declaredRecords) {
    std::vector<std::uint8_t> tag;
    putBigEndian(tag, 0, signature("mluc"));
    putBigEndian(tag, 4, 0);
    putBigEndian(tag, 8, declaredRecords);
    putBigEndian(tag, 12, 12);
    putBigEndian(tag, 16, signature("enUS"));
    // Each ASCII character becomes two UTF-16 big-endian bytes with a zero high byte, so 120
    // characters are 240 bytes.
    putBigEndian(tag, 20, std::uint32_t(text.size() * 2));
    // The text starts at 28: the 16-byte tag head (type, reserved, count, record size) plus the
    // one 12-byte record.
    putBigEndian(tag, 24, 28);
    for (char c : text) {
        tag.push_back(0);
        tag.push_back(std::uint8_t(c));
    }
    return tag;
}

std::vector<std::uint8_t> profileDeclaring33MRecords() {
    // The tag data is 28 + 240 = 268 bytes, already a multiple of four, so the file is 144 + 268 =
    // 412 bytes.
    return handMadeProfile({{"desc", localizedText(std::string(120, 'x'), 33'554'432)}});
}

}  // namespace pigmentor::testing
