/*
 * Checks an ICC profile's header, tag table and selected tag types for declared counts and sizes
 * that need more bytes than the file holds, returning a reason as text or none. Every count is
 * combined through saturating product and sum, so an overflowing declaration compares as too large
 * instead of wrapping. The two-argument form handles a file of which only some byte ranges were
 * read: the header and table must come from the range that starts at 0, and a tag is type-checked
 * only when one read range wholly holds it.
 */
#include "platform/pigmentor/ProfileBounds.h"

#include <algorithm>
#include <array>

namespace pigmentor {

namespace {

// Header size and tag-table entry size (signature, offset, size, four bytes each).
constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kTagEntryBytes = 12;
// Above any count a check multiplies: products saturate here, so they never wrap.
constexpr std::uint64_t kSaturated = std::uint64_t(1) << 48;
// The library's bound on the channels of a lookup table.
constexpr std::uint32_t kMaxChannels = 15;

// Packs four characters big-endian, the way signatures sit in the file.
constexpr std::uint32_t sig(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

// Zero returns first, so the division never sees zero; product(2^30, 2^30) gives 2^48, not 2^60.
std::uint64_t product(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kSaturated / b ? kSaturated : a * b;
}

// Both operands stay at or below 2^48, so the addition cannot wrap before the clamp.
std::uint64_t sum(std::uint64_t a, std::uint64_t b) { return std::min(a + b, kSaturated); }

// Non-printable bytes become '?', so a refusal's log text stays readable.
std::string printableSignature(std::uint32_t signature) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((signature >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

// One tag's bytes, read big-endian; offsets past the end read as zero (the size checks
// that matter come first).
class Tag {
public:
    // Reads past the end give zero, so a short tag reads zero counts rather than faulting.
    explicit Tag(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
    std::uint64_t size() const { return _bytes.size(); }
    std::uint32_t u8(std::size_t at) const { return at < _bytes.size() ? _bytes[at] : 0; }
    std::uint32_t u16(std::size_t at) const { return u8(at) << 8 | u8(at + 1); }
    std::uint32_t u32(std::size_t at) const { return u16(at) << 16 | u16(at + 2); }

private:
    std::span<const std::uint8_t> _bytes;
};

// The cells of a lookup table with `inputs` channels of `points` grid points each.
std::uint64_t gridCells(std::uint32_t points, std::uint32_t inputs) {
    std::uint64_t cells = 1;
    for (std::uint32_t i = 0; i < inputs; ++i) cells = product(cells, points);
    return cells;
}

// The bytes a tag of this type needs for what it declares, beyond which the library would
// allocate for data that is not there; nothing for types whose size follows from the tag's.
std::optional<std::string> typeProblem(std::uint32_t type, const Tag& tag) {
    auto needs = [&](std::uint64_t bytes, const std::string& what) -> std::optional<std::string> {
        if (bytes <= tag.size()) return std::nullopt;
        return "declares " + what + " in " + std::to_string(tag.size()) + " bytes";
    };
    switch (type) {
        // The record loop runs only after count × recordSize fits the tag, so it stays within the
        // tag; records under 12 bytes are refused, as each record's length and offset sit at +4
        // and +8.
        case sig("mluc"): {
            const std::uint32_t count = tag.u32(8);
            const std::uint32_t recordSize = tag.u32(12);
            if (recordSize < 12) return "declares records of " + std::to_string(recordSize) + " bytes";
            if (auto problem = needs(sum(16, product(count, recordSize)), std::to_string(count) + " records"))
                return problem;
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::size_t at = 16 + std::size_t(i) * recordSize;
                if (sum(tag.u32(at + 4), tag.u32(at + 8)) > tag.size()) return "has a record past its end";
            }
            return std::nullopt;
        }
        // The character count at 8 follows a 12-byte head.
        case sig("desc"): return needs(sum(12, tag.u32(8)), std::to_string(tag.u32(8)) + " characters");
        // Needs 12 + 2 × count bytes: 256 points need 524, and the count may not exceed
        // kMaxCurvePoints.
        case sig("curv"):
            if (auto problem = needs(sum(12, product(tag.u32(8), 2)), std::to_string(tag.u32(8)) + " curve points"))
                return problem;
            if (tag.u32(8) > kMaxCurvePoints)
                return "declares " + std::to_string(tag.u32(8)) + " curve points, more than " +
                       std::to_string(kMaxCurvePoints);
            return std::nullopt;
        case sig("para"):
            // Only function kinds 0 through 4 are accepted.
            if (tag.u16(8) > 4) return "declares curve kind " + std::to_string(tag.u16(8));
            return std::nullopt;
        // Inputs, outputs and grid points sit in bytes 8 to 10; the 1-byte form has 256-entry
        // tables after 48 bytes, the 2-byte form reads its table lengths at 48 and 50 and starts
        // at 52. Example: 3 in, 3 out, 17 points, 256-entry tables give 768 + 14739 + 768 = 16275
        // entries, needing 32602 bytes.
        case sig("mft1"):
        case sig("mft2"): {
            const std::uint32_t inputs = tag.u8(8), outputs = tag.u8(9), points = tag.u8(10);
            if (inputs > kMaxChannels || outputs > kMaxChannels) return "declares too many channels";
            const bool wide = type == sig("mft2");
            const std::uint64_t inEntries = wide ? tag.u16(48) : 256, outEntries = wide ? tag.u16(50) : 256;
            const std::uint64_t cells =
                sum(sum(product(inputs, inEntries), product(gridCells(points, inputs), outputs)),
                    product(outputs, outEntries));
            return needs(sum(wide ? 52 : 48, product(cells, wide ? 2 : 1)), std::to_string(cells) + " table entries");
        }
        case sig("mAB "):
        case sig("mBA "): {
            const std::uint32_t inputs = tag.u8(8), outputs = tag.u8(9);
            if (inputs > kMaxChannels || outputs > kMaxChannels) return "declares too many channels";
            // Five element offsets, at 12 through 28, must each be zero or fall inside the tag.
            for (std::size_t field = 12; field <= 28; field += 4)
                if (tag.u32(field) >= tag.size() && tag.u32(field) != 0) return "has an element past its end";
            // Grid points per channel lie at the CLUT offset, with the precision at +16; a
            // precision of 0 counts as 1 byte. The grid runs over inputs for mAB and outputs for
            // mBA.
            if (const std::uint32_t clut = tag.u32(24); clut != 0) {
                std::uint64_t cells = 1;
                const std::uint32_t channels = type == sig("mAB ") ? inputs : outputs;
                for (std::uint32_t i = 0; i < channels; ++i) cells = product(cells, tag.u8(clut + i));
                const std::uint64_t entries = product(cells, type == sig("mAB ") ? outputs : inputs);
                return needs(sum(sum(clut, 20), product(entries, std::max<std::uint32_t>(tag.u8(clut + 16), 1))),
                             std::to_string(entries) + " table entries");
            }
            return std::nullopt;
        }
        // Eight bytes of position per element after a 16-byte head.
        case sig("mpet"): return needs(sum(16, product(tag.u32(12), 8)), std::to_string(tag.u32(12)) + " elements");
        // Each colour takes 38 bytes plus 2 per device coordinate after 84 bytes: 10 colours with
        // 4 coordinates need 544.
        case sig("ncl2"):
            return needs(sum(84, product(tag.u32(12), sum(38, product(tag.u32(16), 2)))),
                         std::to_string(tag.u32(12)) + " named colours");
        // 38 bytes per colorant here; the order tag needs one byte each.
        case sig("clrt"): return needs(sum(12, product(tag.u32(8), 38)), std::to_string(tag.u32(8)) + " colorants");
        case sig("clro"): return needs(sum(12, tag.u32(8)), std::to_string(tag.u32(8)) + " colorants");
        // Entry count times record length after a 16-byte head.
        case sig("dict"):
            return needs(sum(16, product(tag.u32(8), tag.u32(12))), std::to_string(tag.u32(8)) + " entries");
        case sig("chrm"): return needs(sum(12, product(tag.u16(8), 8)), std::to_string(tag.u16(8)) + " channels");
        case sig("vcgt"):
            if (tag.u32(8) != 0) return std::nullopt;  // a formula: fixed size
            // The three 16-bit fields at 12, 14 and 16 multiply into the table after an 18-byte
            // head.
            return needs(sum(18, product(product(tag.u16(12), tag.u16(14)), tag.u16(16))),
                         std::to_string(tag.u16(14)) + " ramp entries");
        // Other types are left to the library.
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> profileBoundsProblem(std::span<const std::uint8_t> bytes) {
    // The whole file counts as one read range.
    return profileBoundsProblem(bytes, ByteRanges{{0, bytes.size()}});
}

std::optional<std::string> profileBoundsProblem(std::span<const std::uint8_t> whole, const ByteRanges& read) {
    const std::uint64_t fileSize = whole.size();
    if (fileSize == 0) return "an empty file";
    if (fileSize > kMaxProfileBytes) return "a file too large for a profile";
    // The header and the table lie in the first range read.
    const std::size_t first = read.empty() || read.front().first != 0 ? 0 : std::size_t(read.front().second);
    const auto bytes = whole.first(std::min<std::size_t>(first, whole.size()));
    // A tag counts as read only when a single range holds all of it.
    const auto wasRead = [&read](std::uint64_t offset, std::uint64_t size) {
        return std::any_of(read.begin(), read.end(),
                           [&](const auto& range) { return range.first <= offset && offset + size <= range.second; });
    };
    const Tag file(bytes);
    const std::uint32_t declared = file.u32(0);
    // The library drops tags past the end, so a file cut short would pass as a smaller one.
    if (fileSize >= kHeaderBytes && declared > fileSize) return "a profile cut short";
    // Needs the header and the tag count, the 'acsp' signature at 36, and a declared size that
    // covers both.
    if (bytes.size() < kHeaderBytes + 4 || file.u32(36) != sig("acsp") || declared < kHeaderBytes + 4)
        return "not an ICC profile";
    const std::uint32_t tags = file.u32(kHeaderBytes);
    if (tags > kMaxProfileTags) return "a profile that lists " + std::to_string(tags) + " tags";
    // Computed in 64 bits, so a huge tag count cannot wrap.
    if (kHeaderBytes + 4 + std::uint64_t(tags) * kTagEntryBytes > declared) return "a profile cut short";
    for (std::uint32_t i = 0; i < tags; ++i) {
        const std::size_t entry = kHeaderBytes + 4 + std::size_t(i) * kTagEntryBytes;
        const std::uint32_t signature = file.u32(entry), offset = file.u32(entry + 4), size = file.u32(entry + 8);
        // Named only for a refusal: most profiles have none.
        const auto name = [signature] { return "the '" + printableSignature(signature) + "' tag"; };
        // After the checks above the declared size is at most the file's, so a tag passing here
        // keeps the subspan below inside `whole`.
        if (std::uint64_t(offset) + size > declared) return name() + " lies past the end of the profile";
        if (size < 8) continue;                // no type: the library refuses it on its own
        if (!wasRead(offset, size)) continue;  // not read: never read from `whole` either
        const Tag tag(whole.subspan(offset, size));
        // A tag's first four bytes name its type.
        if (auto problem = typeProblem(tag.u32(0), tag)) return name() + " " + *problem;
    }
    return std::nullopt;
}

}  // namespace pigmentor
