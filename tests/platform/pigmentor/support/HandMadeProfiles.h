#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Profiles built byte by byte, as a hostile or damaged file would hold them: a version 4
// display profile header, a tag table and the tags' bytes, each declaring whatever the test
// asks, true or not.
namespace pigmentor::testing {

struct HandTag {
    std::string signature;  // four characters
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> handMadeProfile(const std::vector<HandTag>& tags);

// A localized-text ("mluc") tag with one en-US record of `text` (ASCII), declaring
// `declaredRecords` records.
std::vector<std::uint8_t> localizedText(const std::string& text, std::uint32_t declaredRecords = 1);

// The 412-byte profile whose description tag declares 33,554,432 records: parsed as it
// declares, it costs seconds and hundreds of megabytes.
std::vector<std::uint8_t> profileDeclaring33MRecords();

void putBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

}  // namespace pigmentor::testing
