#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// Bitmap-info values and the byte layout they describe. Only the layouts the platform
// draws and decodes into are known: 8 bits per component, 32 bits per pixel, an alpha
// byte or a skipped byte first or last, in the default (big-endian) or 32-bit
// little-endian byte order. Pure values and functions; any thread.
using JvBitmapInfo = std::uint32_t;

inline constexpr JvBitmapInfo kJvImageAlphaNone = 0;
inline constexpr JvBitmapInfo kJvImageAlphaPremultipliedLast = 1;
inline constexpr JvBitmapInfo kJvImageAlphaPremultipliedFirst = 2;
inline constexpr JvBitmapInfo kJvImageAlphaLast = 3;
inline constexpr JvBitmapInfo kJvImageAlphaFirst = 4;
inline constexpr JvBitmapInfo kJvImageAlphaNoneSkipLast = 5;
inline constexpr JvBitmapInfo kJvImageAlphaNoneSkipFirst = 6;
inline constexpr JvBitmapInfo kJvBitmapAlphaInfoMask = 0x1F;

inline constexpr JvBitmapInfo kJvBitmapByteOrderDefault = 0;
inline constexpr JvBitmapInfo kJvBitmapByteOrder16Little = 1 << 12;
inline constexpr JvBitmapInfo kJvBitmapByteOrder32Little = 2 << 12;
inline constexpr JvBitmapInfo kJvBitmapByteOrder16Big = 3 << 12;
inline constexpr JvBitmapInfo kJvBitmapByteOrder32Big = 4 << 12;
inline constexpr JvBitmapInfo kJvBitmapByteOrderMask = 0x7000;

// Where each channel sits within one 4-byte pixel in memory; alpha is absent for the
// skip layouts.
struct PixelLayout {
    std::size_t red;
    std::size_t green;
    std::size_t blue;
    std::optional<std::size_t> alpha;
    bool premultiplied;
    friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// The layout of `info` for 8-bit components in 32-bit pixels, or none when the layer does
// not know it (no alpha and no skip byte, 16-bit byte orders, unknown bits).
std::optional<PixelLayout> pixelLayout(JvBitmapInfo info);
