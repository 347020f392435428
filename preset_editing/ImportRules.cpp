/*
 * Conforms an imported record to the options this display offers, and derives an export file name
 * from a preset name. Each option passes through replaceUnoffered, and the results are OR-ed into
 * one changed flag. The file name is built byte by byte over UTF-8 text.
 */
#include "preset_editing/ImportRules.h"

#include "preset_editing/EditorRules.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace displays {
namespace {

constexpr std::size_t kMaximumFileNameBytes = 200;

template <class T>
bool replaceUnoffered(T& value, const std::vector<T>& offered) {
    // An empty list means the display offers none, and an offered value is kept. The function
    // returns true only when it replaces the value with the first offer.
    if (offered.empty() || std::find(offered.begin(), offered.end(), value) != offered.end()) return false;
    value = offered.front();
    return true;
}

template <class T>
bool replaceUnoffered(std::optional<T>& value, const std::optional<std::vector<T>>& offered) {
    // An absent value or an absent list leaves the option alone.
    if (!value || !offered) return false;
    return replaceUnoffered(*value, *offered);
}

// Raw values 4 and 5 count as HDR transfer functions; these are never replaced and never offered
// as replacements.
bool isHDR(WqsEOTFStandard value) { return wqsRaw(value) == 4 || wqsRaw(value) == 5; }

}  // namespace

ConformedRecord conformedToOffers(PresetRecord record, const PresetValidator& validator) {
    // The gamut as the editor will show it (2 is Rec.709/sRGB), before it is looked for
    // among the offers; that spelling alone is no change.
    record.colorspace = editorColorSpace(record.colorspace);
    bool changed = replaceUnoffered(record.colorspace, validator.colorspaces);
    changed |= replaceUnoffered(record.whitepoint, validator.whitepoints);
    std::vector<WqsEOTFStandard> sdrOffered;
    // If the display offers only HDR functions, this list is empty and every SDR value is kept.
    for (const auto value : validator.transferFunctions) {
        if (!isHDR(value)) sdrOffered.push_back(value);
    }
    // Each entry is replaced on its own, so several may become the same first offer.
    for (auto& value : record.transferFunctions) {
        if (!isHDR(value)) changed |= replaceUnoffered(value, sdrOffered);
    }
    if (!isHDR(record.defaultTransferFunction)) changed |= replaceUnoffered(record.defaultTransferFunction, sdrOffered);
    changed |= replaceUnoffered(record.latencyMode, validator.latencyModes);
    changed |= replaceUnoffered(record.perceptualOptimizations, validator.perceptualOptimization);
    return {std::move(record), changed};
}

std::string exportFileName(std::string_view presetName) {
    std::string name;
    for (const char c : presetName) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes at or above 0x80 pass untouched, so multibyte UTF-8 characters survive.
        const bool unsafe = c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F;
        name += unsafe ? '-' : c;
    }
    // Only leading dots and spaces are removed: "..a b" becomes "a b", and a name made only of
    // them becomes empty and then "Preset".
    const auto first = name.find_first_not_of(". ");
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (name.size() > kMaximumFileNameBytes) {
        std::size_t cut = kMaximumFileNameBytes;
        // Back up over UTF-8 continuation bytes so that no character is split.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name.empty() ? "Preset" : name;
}

}  // namespace displays
