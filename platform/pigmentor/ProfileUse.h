#pragma once

#include "platform/pigmentor/ProfileBounds.h"
#include "platform/plist/Expected.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A profile put to the whole use a colour-management system makes of it, for the fuzz target
// and its tests. Pure functions over bytes; any thread.
namespace pigmentor {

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
// the identifier computed over the profile written out again. The pane itself reads only the
// facts (IccProfile.h) and never links this: it is the deeper use the fuzz target makes, so
// that the bounds are tried against everything a transform expands.
plist::Expected<ProfileUse, std::string> useProfile(std::span<const std::uint8_t> bytes,
                                                    std::size_t maxAllocation = kMaxParseAllocation);

}  // namespace pigmentor
