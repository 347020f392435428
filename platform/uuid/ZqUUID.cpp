/*
 * Converts identifiers between their sixteen bytes and the 36-character dashed text, and hashes
 * them for unordered containers.
 */
#include "platform/uuid/ZqUUID.h"

namespace {

constexpr std::size_t kTextLength = 36;

// Character indices 8, 13, 18 and 23 fall between the 8-4-4-4-12 groups.
bool isDashPosition(std::size_t index) { return index == 8 || index == 13 || index == 18 || index == 23; }

std::optional<std::uint8_t> hexDigit(char character) {
    if (character >= '0' && character <= '9') return static_cast<std::uint8_t>(character - '0');
    if (character >= 'a' && character <= 'f') return static_cast<std::uint8_t>(character - 'a' + 10);
    if (character >= 'A' && character <= 'F') return static_cast<std::uint8_t>(character - 'A' + 10);
    return std::nullopt;
}

}  // namespace

// Each hex character is one nibble. An even nibble count fills a byte's high half and an odd count
// its low half, ORed into the zeroed bytes. A text starting "A1" makes byte 0 equal 0xA1. The 32
// digits fill all 16 bytes.
std::optional<ZqUUID> ZqUUID::fromString(std::string_view text) {
    if (text.size() != kTextLength) return std::nullopt;
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t index = 0; index < kTextLength; ++index) {
        if (isDashPosition(index)) {
            if (text[index] != '-') return std::nullopt;
            continue;
        }
        auto digit = hexDigit(text[index]);
        if (!digit) return std::nullopt;
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? *digit << 4 : *digit));
        ++nibble;
    }
    return ZqUUID(bytes);
}

// A dash comes before bytes 4, 6, 8 and 10, which are text positions 8, 13, 18 and 23. Output is
// always upper case, so lower-case input parsed by fromString prints back in upper case.
std::string ZqUUID::uuidString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(kTextLength);
    for (std::size_t index = 0; index < _bytes.size(); ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) text.push_back('-');
        text.push_back(kDigits[_bytes[index] >> 4]);
        text.push_back(kDigits[_bytes[index] & 0x0F]);
    }
    return text;
}

// Each byte is XORed in before the multiply. Where std::size_t is narrower than 64 bits, the cast
// keeps only the low bits.
std::size_t std::hash<ZqUUID>::operator()(const ZqUUID& uuid) const noexcept {
    // FNV-1a over the bytes: identifiers are random already, the hash only has to mix them.
    std::uint64_t hash = 14695981039346656037ull;
    for (auto byte : uuid.bytes()) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}
