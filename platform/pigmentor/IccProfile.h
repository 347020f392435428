#pragma once

#include "platform/pigmentor/ProfileBounds.h"
#include "platform/plist/Expected.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// ICC profile files as the simulated colour-management system reads and writes them, through
// LittleCMS 2. Pure functions over bytes; any thread.
namespace pigmentor {

// The transfer function a profile declares in its coding-independent code points ("cicp"
// tag): transfer characteristics 16 are PQ, 18 are HLG; anything else, or no tag, is other.
enum class Transfer { other, pq, hlg };

// The most characters of a profile's description that are kept: a description names the
// profile in lists and menus, where no more than a line shows; a longer one is cut there.
inline constexpr std::size_t kMaxDescriptionCharacters = 1024;

// What the machine reads from one profile file.
struct ProfileFacts {
    std::optional<std::string> description;  // UTF-8; none when the profile has none
    std::size_t descriptionCharacters = 0;   // in the profile: more than kept when the description was cut
    std::string deviceClass;                 // four characters, e.g. "mntr"
    std::string colorSpace;                  // four characters, e.g. "RGB "
    std::optional<std::vector<std::uint8_t>> makeAndModelTag;  // the raw "mmod" tag
    Transfer transfer = Transfer::other;
    std::array<std::uint8_t, 16> digest{};  // the profile's MD5 identifier
};

// Whether readProfileFacts computes the digest of a profile whose header carries no
// identifier, or leaves it zero for the caller to compute (ProfileIDLanes hashes several
// profiles side by side).
enum class Digest { computed, fromHeaderOnly };

// Refuses bytes that are not a profile LittleCMS reads, naming why: first what the file
// declares is held against its bytes (profileBoundsProblem), then LittleCMS reads it in place
// with its allocations capped at `maxAllocation` bytes held at once. The digest is the
// header's profile identifier, or when that is zero the MD5 of the bytes as the ICC rule
// computes it (ProfileIdentifier.h). Never reads outside `bytes`; any size of input is fine.
plist::Expected<ProfileFacts, std::string> readProfileFacts(std::span<const std::uint8_t> bytes,
                                                            std::size_t maxAllocation = kMaxParseAllocation,
                                                            Digest digest = Digest::computed);

// The same for a file read in part: `file` is as large as the file and holds the ranges
// `read` of it (factsParts), at least the header, the tag table and every tag the facts come
// from. The sizes are held against the whole file, the tags outside `read` are neither
// checked nor read, and the digest is the header's identifier or zero.
plist::Expected<ProfileFacts, std::string> readProfileFactsFromParts(std::span<const std::uint8_t> file,
                                                                     const ByteRanges& read,
                                                                     std::size_t maxAllocation = kMaxParseAllocation);

// The ranges of a profile file of `fileSize` bytes that readProfileFactsFromParts needs, as
// far as `start` (its first bytes) tells: the tag table once `start` holds the header, then
// also the tags the facts come from once it holds the table. Asked again with more of the
// file until the first range answered lies within `start`. Sorted and apart, within the file.
ByteRanges factsParts(std::span<const std::uint8_t> start, std::uint64_t fileSize);

// The fields of a make-and-model tag; written big-endian at offsets 8, 12, 16 and 20 of the
// tag's 40 bytes, after its type signature "mmod" and 4 reserved bytes.
struct MakeAndModelFields {
    std::uint32_t manufacturer = 0;
    std::uint32_t model = 0;
    std::uint32_t serialNumber = 0;
    std::uint32_t manufactureDate = 0;
};
std::vector<std::uint8_t> makeAndModelTag(const MakeAndModelFields& fields);

// How a profile's code points tag is written: in the 12 bytes profiles carry, or in the
// 16-byte form LittleCMS writes (and alone reads).
enum class CodePointsForm { standard, littleCMS };

// A profile to generate: the display profiles the scenarios and tests need.
struct ProfileSpec {
    std::string description;
    std::string deviceClass = "mntr";
    std::string colorSpace = "RGB ";                        // "RGB " (a matrix-and-curves profile) or "GRAY"
    std::optional<std::vector<std::uint8_t>> makeAndModel;  // raw tag bytes, any size
    Transfer transfer = Transfer::other;
    CodePointsForm codePoints = CodePointsForm::littleCMS;  // for a PQ or HLG transfer
    double gamma = 2.2;
};

// The bytes of a version 4.4 profile with the given facts and its MD5 identifier set; empty
// when LittleCMS refuses those facts (a class or colour space that is not four characters).
std::vector<std::uint8_t> makeProfileBytes(const ProfileSpec& spec);

}  // namespace pigmentor
