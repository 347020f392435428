/*
 * Colours as compile-time values: hexColor turns a 24-bit hex number into a Color with channels in
 * 0..1, and the palette holds the named colours built from it.
 */
#pragma once

#include "platform/zentra/core/Color.h"

#include <cstdint>

namespace zentra::paint {

// A colour from 0xRRGGBB.
constexpr Color hexColor(std::uint32_t hex, double alpha = 1) {
    // Each channel is its byte shifted down and masked, then divided by 255: 0x007aff gives red 0,
    // green 122/255 ≈ 0.478, blue 1.0. Bits above the low 24 are dropped by the masks, and alpha
    // is passed through as given.
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}

// The light settings-pane look: window grey behind white grouped sections, black text with
// three lighter label tiers, one blue accent. Every painter takes its colours from here so
// that the look changes in one place.
namespace palette {
inline constexpr Color kWindowBackground = hexColor(0xececec);
inline constexpr Color kSectionBackground = hexColor(0xf7f7f7);
// Borders, separators and the label tiers below are black at falling alpha, so they darken
// whatever ground lies under them rather than setting one grey.
inline constexpr Color kSectionBorder = hexColor(0x000000, 0.07);
inline constexpr Color kSeparator = hexColor(0x000000, 0.10);
inline constexpr Color kLabel = hexColor(0x000000, 0.85);
inline constexpr Color kSecondaryLabel = hexColor(0x000000, 0.50);
inline constexpr Color kTertiaryLabel = hexColor(0x000000, 0.26);
inline constexpr Color kQuaternaryLabel = hexColor(0x000000, 0.10);
inline constexpr Color kQuinaryLabel = hexColor(0x000000, 0.05);
inline constexpr Color kAccent = hexColor(0x007aff);
inline constexpr Color kAccentPressed = hexColor(0x0062cc);
// kDestructive and kSystemRed are separate constants with the same value; changing one leaves the
// other as it is.
inline constexpr Color kDestructive = hexColor(0xff3b30);
inline constexpr Color kSystemRed = hexColor(0xff3b30);
inline constexpr Color kSystemGreen = hexColor(0x28cd41);
inline constexpr Color kSystemYellow = hexColor(0xffcc00);
inline constexpr Color kSystemOrange = hexColor(0xff9500);
inline constexpr Color kControlFill = hexColor(0xffffff);
inline constexpr Color kControlPressedFill = hexColor(0xe5e5e5);
inline constexpr Color kControlBorder = hexColor(0x000000, 0.16);
inline constexpr Color kControlShadow = hexColor(0x000000, 0.12);
inline constexpr Color kSwitchOffTrack = hexColor(0x000000, 0.09);
inline constexpr Color kSliderTrack = hexColor(0x000000, 0.12);
// The accent's hue at half alpha.
inline constexpr Color kFocusRing = hexColor(0x007aff, 0.5);
inline constexpr Color kSelectionFill = hexColor(0x007aff, 0.16);
inline constexpr Color kTextSelection = hexColor(0xb3d7ff);
inline constexpr Color kSelectedRowFill = hexColor(0x0064e1);
inline constexpr Color kDimming = hexColor(0x000000, 0.22);
inline constexpr Color kPanelBackground = hexColor(0xf4f4f4);
inline constexpr Color kMenuBackground = hexColor(0xf6f6f6);
inline constexpr Color kMaterial = hexColor(0xf0f0f0, 0.92);
inline constexpr Color kClear = hexColor(0x000000, 0);
inline constexpr Color kBlack = hexColor(0x000000);
inline constexpr Color kWhite = hexColor(0xffffff);
// A factor for opacity, not a colour.
inline constexpr double kDisabledOpacity = 0.4;
}  // namespace palette

}  // namespace zentra::paint
