/*
 * Checks whether bytes are well-formed UTF-8, either strictly or also allowing lone surrogates in
 * their three-byte form, and converts big-endian UTF-16 into that form. Both checks run one shared
 * decoding loop that remembers whether the last sequence was a high surrogate. The converter pairs
 * surrogates itself and sends every resulting code point, lone surrogates included, through one
 * encoder.
 */
#include "platform/plist/TextChecks.h"

#include <cstdint>

namespace plist {

namespace {

// Decodes one sequence per step. The lead byte chooses the length, its payload bits and the
// smallest scalar that length may hold, so overlong forms fail. For example, C0 80 decodes to 0,
// which is below 0x80, so the text is refused.
bool isValidText(std::string_view text, bool allowsLoneSurrogates) {
    bool afterHighSurrogate = false;
    std::size_t at = 0;
    while (at < text.size()) {
        auto lead = static_cast<std::uint8_t>(text[at]);
        std::size_t length = 0;
        std::uint32_t scalar = 0;
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            at += 1;
            // An ASCII byte ends any pending high surrogate, so a high surrogate, then 'a', then a
            // low one is accepted.
            afterHighSurrogate = false;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, scalar = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, scalar = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, scalar = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        if (at + length > text.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            auto next = static_cast<std::uint8_t>(text[at + i]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            scalar = (scalar << 6) | (next & 0x3F);
        }
        if (scalar < smallest || scalar > 0x10FFFF) {
            return false;
        }
        if (scalar >= 0xD800 && scalar <= 0xDFFF) {
            // A high surrogate directly followed by a low one is refused. For example, ED A0 80 ED
            // B0 80 decodes to D800 and then DC00.
            if (!allowsLoneSurrogates || (afterHighSurrogate && scalar >= 0xDC00)) {
                return false;
            }
            // Only a high surrogate arms the check. A low surrogate may be followed by either
            // kind.
            afterHighSurrogate = scalar < 0xDC00;
        } else {
            afterHighSurrogate = false;
        }
        at += length;
    }
    return true;
}

// Surrogate code points take the three-byte branch like any other value below 0x10000, which
// produces the generalised form. Callers pass values no larger than 0x10FFFF.
void appendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

bool isValidUtf8(std::string_view text) { return isValidText(text, false); }

bool isUtf8WithLoneSurrogates(std::string_view text) { return isValidText(text, true); }

std::string utf8FromUtf16BigEndian(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Each two-byte unit becomes at most three bytes, and a surrogate pair turns four bytes into
    // four bytes.
    out.reserve(bytes.size() * 3 / 2);
    // A trailing odd byte is not a whole unit and is dropped.
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) { return static_cast<std::uint32_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]); };
    for (std::size_t i = 0; i < units; ++i) {
        const auto unit = unitAt(i);
        // A high surrogate is combined only with a low surrogate right after it. For example, D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units) {
            const auto next = unitAt(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // Units outside the surrogate range and unpaired surrogates alike are encoded as their own
        // code point.
        appendUtf8(out, unit);
    }
    return out;
}

}  // namespace plist
