#pragma once

#include <cstdint>

// The window server's preset enumerations. Each is an unsigned 32-bit raw value that the
// pane passes through unchecked: any value converts in and out unchanged, and the named
// values are only the ones the pane knows a label for.

enum class WqsPresetColorSpace : std::uint32_t {
    p3 = 0,
    rec709sRGB = 1,
    smpteCNTSC = 3,
    ebuPAL = 4,
    bt2020 = 5,
    p3AdobeRGB = 6,
    adobeRGB = 7,
};

enum class WqsWhitePoint : std::uint32_t {
    custom = 0,  // the preset's own x and y chromaticity apply
    d50 = 1,
    d65 = 3,
    dci = 4,
};

enum class WqsEOTFStandard : std::uint32_t {
    purePower = 0,  // gamma given by the preset's pure-power exponent
    bt1886Annex1 = 1,
    sRGBICCV2 = 2,
    dicom = 3,
    // 4 and 5 are the two HDR transfer functions.
};

enum class WqsLatencyMode : std::uint32_t {
    lowerLatency = 0,
    higherQuality = 1,
};

enum class WqsPerceptualOptimization : std::uint32_t {
    preferColor = 0,
    preferContrast = 1,
};

enum class WqsCalibrationSpace : std::uint32_t {
    cie1931 = 0,
    makerCMF = 1,  // the maker's own colour-matching functions
};

// The raw value of any of the enumerations above.
template <class E>
constexpr std::uint32_t wqsRaw(E value) {
    return static_cast<std::uint32_t>(value);
}
