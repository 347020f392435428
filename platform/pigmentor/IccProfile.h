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

// What the machine reads from one profile file.
struct ProfileFacts {
    std::optional<std::string> description;                    // UTF-8; none when the profile has none
    std::string deviceClass;                                   // four characters, e.g. "mntr"
    std::string colorSpace;                                    // four characters, e.g. "RGB "
    std::optional<std::vector<std::uint8_t>> makeAndModelTag;  // the raw "mmod" tag
    Transfer transfer = Transfer::other;
    std::array<std::uint8_t, 16> digest{};  // the profile's MD5 identifier
};

// Refuses bytes that are not a profile LittleCMS reads, naming why: first what the file
// declares is held against its bytes (profileBoundsProblem), then LittleCMS reads it with its
// allocations capped at `maxAllocation` bytes held at once. The digest is the header's
// profile identifier, or when that is zero the MD5 of the bytes as the ICC rule computes it.
// Never reads outside `bytes`; any size of input is fine.
plist::Expected<ProfileFacts, std::string> readProfileFacts(std::span<const std::uint8_t> bytes,
                                                            std::size_t maxAllocation = kMaxParseAllocation);

// What putting a profile to use came to.
struct ProfileUse {
    std::size_t tagsRead = 0;
    std::vector<std::string> texts;                   // UTF-8: description, maker, model and copyright as asked for
    std::uint32_t version = 0;                        // as the header encodes it, e.g. 0x04400000
    std::optional<std::array<double, 3>> whitePoint;  // the media white point, XYZ
    std::size_t curves = 0;                           // tone curves read and evaluated
    std::size_t transforms = 0;                       // colour transforms made, each carrying a few pixels
    bool matrixShaper = false;                        // primaries and curves alone describe it
    std::optional<std::array<double, 3>> blackPoint;  // as detected for the header's intent, XYZ
    std::size_t namedColours = 0;                     // entries of the named-colour palette read
    bool identified = false;                          // the profile's identifier could be computed
};

// Puts the profile to the use a colour-management system applying it to a display makes,
// under the same bounds and allocation cap as readProfileFacts: every tag, the texts in a
// few languages, the header's version and intent, the media white point, the tone curves
// evaluated, the black point, the named colours, transforms from the profile to sRGB and
// back (a device link alone) and soft proofs on it with a few pixels pushed through each, and
// the identifier computed over the profile written out again. The pane itself reads only the facts; this is the deeper
// use the fuzz target makes, so that the bounds are tried against everything a transform
// expands.
plist::Expected<ProfileUse, std::string> useProfile(std::span<const std::uint8_t> bytes,
                                                    std::size_t maxAllocation = kMaxParseAllocation);

// The fields of a make-and-model tag; written big-endian at offsets 8, 12, 16 and 20 of the
// tag's 40 bytes, after its type signature "mmod" and 4 reserved bytes.
struct MakeAndModelFields {
    std::uint32_t manufacturer = 0;
    std::uint32_t model = 0;
    std::uint32_t serialNumber = 0;
    std::uint32_t manufactureDate = 0;
};
std::vector<std::uint8_t> makeAndModelTag(const MakeAndModelFields& fields);

// A profile to generate: the display profiles the scenarios and tests need.
struct ProfileSpec {
    std::string description;
    std::string deviceClass = "mntr";
    std::string colorSpace = "RGB ";                        // "RGB " (a matrix-and-curves profile) or "GRAY"
    std::optional<std::vector<std::uint8_t>> makeAndModel;  // raw tag bytes, any size
    Transfer transfer = Transfer::other;
    double gamma = 2.2;
};

// The bytes of a version 4.4 profile with the given facts and its MD5 identifier set; empty
// when LittleCMS refuses those facts (a class or colour space that is not four characters).
std::vector<std::uint8_t> makeProfileBytes(const ProfileSpec& spec);

}  // namespace pigmentor
