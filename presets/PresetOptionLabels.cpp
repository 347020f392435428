/*
 * Turns preset option values into localized picker titles, with one small table per option type.
 * Each table maps a raw value to a string key and the strings table holding it. labelFor looks the
 * raw value up and localizes a hit with a shared comment. A miss is logged and returned as the raw
 * number marked untranslated.
 */
#include "presets/PresetOptionLabels.h"

#include "core/DisplaysLogger.h"

#include "platform/basilon/ZqLocalizedString.h"

#include <map>
#include <string_view>
#include <utility>

namespace displays {

namespace {

constexpr std::string_view kComment = "Picker menu item title.";
constexpr std::string_view kDeviceTable = "Localizable-Q903";

struct LabelKey {
    std::string_view key;
    // Entries that name no table use the default strings table.
    std::string_view table = basilon::kDefaultStringsTable;
};

using LabelTable = std::map<std::uint32_t, LabelKey>;

// Gaps in a table fall to the missing branch. Color-space raw 2 is absent, so it yields "2 [NOT
// LOCALIZED]" and logs "missing localization for color space 2".
std::string labelFor(std::uint32_t raw, const LabelTable& table, std::string_view missingMessage) {
    if (auto found = table.find(raw); found != table.end())
        return basilon::localized(found->second.key, kComment, found->second.table);
    log(ulog::Level::error, std::string(missingMessage) + std::to_string(raw), "label");
    // The suffix is appended to the raw number and is never localized.
    return std::to_string(raw) + " [NOT LOCALIZED]";
}

}  // namespace

std::string labelText(WqsPresetColorSpace value) {
    // A function-local static, so each table is built once, on the first call for its type, and
    // reused afterwards.
    static const LabelTable table{
        {0, {"[GAMUT] P3"}},
        {1, {"[GAMUT] Rec.709/sRGB"}},
        {3, {"[GAMUT] SMPTE-C/NTSC"}},
        {4, {"[GAMUT] EBU/PAL"}},
        {5, {"[GAMUT] BT.2020"}},
        {6, {"[GAMUT] P3 + Adobe RGB", kDeviceTable}},
        {7, {"[GAMUT] Adobe RGB", kDeviceTable}},
    };
    return labelFor(wqsRaw(value), table, "missing localization for color space ");
}

std::string labelText(WqsWhitePoint value) {
    static const LabelTable table{
        {0, {"[WHITEPOINT] Custom"}},
        {1, {"[WHITEPOINT] D50"}},
        {3, {"[WHITEPOINT] D65"}},
        {4, {"[WHITEPOINT] DCI"}},
    };
    return labelFor(wqsRaw(value), table, "missing localization for white point ");
}

std::string labelText(WqsEOTFStandard value) {
    static const LabelTable table{
        {0, {"[EOTF] Pure Power"}},
        {1, {"[EOTF] BT.1886 Annex 1"}},
        {2, {"[EOTF] sRGB ICC V2"}},
        {3, {"[EOTF] DICOM", kDeviceTable}},
    };
    return labelFor(wqsRaw(value), table, "missing localization for EOTF ");
}

std::string labelText(WqsLatencyMode value) {
    static const LabelTable table{
        {0, {"[LATENCY] Lower Latency"}},
        {1, {"[LATENCY] Higher Quality"}},
    };
    return labelFor(wqsRaw(value), table, "missing localization for latency mode ");
}

std::string labelText(WqsPerceptualOptimization value) {
    static const LabelTable table{
        {0, {"[OPTIMIZATION] Prefer Color"}},
        {1, {"[OPTIMIZATION] Prefer Contrast"}},
    };
    return labelFor(wqsRaw(value), table, "missing localization for perceptual optimization ");
}

std::string labelText(WqsCalibrationSpace value) {
    static const LabelTable table{
        {0, {"[CALIBRATION] CIE 1931"}},
        {1, {"[CALIBRATION] Tavrel CMF 2026", kDeviceTable}},
    };
    return labelFor(wqsRaw(value), table, "missing localization for calibration space ");
}

}  // namespace displays
