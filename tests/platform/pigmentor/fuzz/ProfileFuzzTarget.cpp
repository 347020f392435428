// Fuzz target for colour-profile files: any bytes are read as an ICC profile the way the
// colour-management system reads an installed file (first the project's bounds on what the
// file declares, then the colour library under its allocation cap, once for the facts and
// once put to use: every tag, the texts, the curves, transforms to sRGB and back), and the
// make-and-model tag of what reads is matched against a display. Every answer is allowed
// except a crash, a hang, a leak or a sanitizer report; a profile that reads must name a
// four-character class and colour space and give valid UTF-8 as its texts.
#include "platform/pigmentor/IccProfile.h"
#include "platform/pigmentor/ProfileUse.h"
#include "profiles/MakeAndModelMatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

bool isValidUTF8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = std::uint8_t(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((std::uint8_t(text[i + k]) >> 6) != 0x2) return false;
        i += length;
    }
    return true;
}

void fail(const char* what) {
    std::fprintf(stderr, "profile fuzz: %s\n", what);
    std::abort();
}

void readAsProfile(std::span<const std::uint8_t> bytes) {
    if (const auto use = pigmentor::useProfile(bytes))
        for (const auto& text : use->texts)
            if (!isValidUTF8(text)) fail("a text that is not UTF-8");
    // As a listing reads a profile whose digest it leaves for later: only the parts the facts
    // come from, the rest of the file's bytes never looked at (here: bytes that are not the
    // file's).
    auto start = bytes.first(std::min<std::size_t>(bytes.size(), 256));
    auto parts = pigmentor::factsParts(start, bytes.size());
    if (parts.front().second > start.size())
        parts = pigmentor::factsParts(bytes.first(parts.front().second), bytes.size());
    std::vector<std::uint8_t> partly(bytes.size(), 0xA5);
    for (const auto& [first, end] : parts) {
        if (first > end || end > bytes.size()) fail("a part outside the file");
        std::copy(bytes.begin() + std::ptrdiff_t(first), bytes.begin() + std::ptrdiff_t(end),
                  partly.begin() + std::ptrdiff_t(first));
    }
    if (const auto fromParts = pigmentor::readProfileFactsFromParts(partly, parts))
        if (fromParts->description && !isValidUTF8(*fromParts->description)) fail("a description that is not UTF-8");
    const auto facts = pigmentor::readProfileFacts(bytes);
    if (!facts) return;
    if (facts->deviceClass.size() != 4 || facts->colorSpace.size() != 4) fail("a signature that is not four bytes");
    if (facts->description && !isValidUTF8(*facts->description)) fail("a description that is not UTF-8");
    (void)displays::makeAndModelFit(facts->makeAndModelTag, PigmentorMakeAndModel{0x1234, 0x5678, 0, 0});
}

}  // namespace

// The bytes as they are, then with the header's size and signature made true: most mutations
// break those two, and the tag table and tag types behind them (the bounds checks in front of
// the colour library) are what is worth exploring.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    readAsProfile(bytes);
    if (size < 132) return 0;
    std::vector<std::uint8_t> mended(bytes.begin(), bytes.end());
    for (std::size_t i = 0; i < 4; ++i) mended[i] = std::uint8_t(size >> (24 - 8 * i));
    const char magic[] = {'a', 'c', 's', 'p'};
    for (std::size_t i = 0; i < 4; ++i) mended[36 + i] = std::uint8_t(magic[i]);
    if (mended != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) readAsProfile(mended);
    return 0;
}
