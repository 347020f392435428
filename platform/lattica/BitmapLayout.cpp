/*
 * Splits bitmap info into its alpha and byte-order fields and rejects anything else. Each
 * channel's byte index then follows from where alpha sits in the 32-bit word and whether the word
 * is stored little-endian.
 */
#include "platform/lattica/BitmapLayout.h"

#include <array>

std::optional<PixelLayout> pixelLayout(JvBitmapInfo info) {
    // Any set bit outside the two fields makes the info unknown.
    if ((info & ~(kJvBitmapAlphaInfoMask | kJvBitmapByteOrderMask)) != 0) return std::nullopt;
    const JvBitmapInfo alpha = info & kJvBitmapAlphaInfoMask;
    const JvBitmapInfo order = info & kJvBitmapByteOrderMask;
    if (order != kJvBitmapByteOrderDefault && order != kJvBitmapByteOrder32Little && order != kJvBitmapByteOrder32Big)
        return std::nullopt;

    // Channel positions within the 32-bit word read most significant byte first.
    bool alphaFirst = false;
    bool hasAlpha = true;
    bool premultiplied = false;
    // kJvImageAlphaNone and any unlisted alpha value reach the default case and give none.
    switch (alpha) {
        case kJvImageAlphaPremultipliedLast: premultiplied = true; break;
        case kJvImageAlphaPremultipliedFirst:
            premultiplied = true;
            alphaFirst = true;
            break;
        case kJvImageAlphaLast: break;
        case kJvImageAlphaFirst: alphaFirst = true; break;
        case kJvImageAlphaNoneSkipLast: hasAlpha = false; break;
        case kJvImageAlphaNoneSkipFirst:
            hasAlpha = false;
            alphaFirst = true;
            break;
        default: return std::nullopt;
    }
    // In the default and 32-bit big orders, memory holds the word most significant byte first, so
    // these indices are used as they are.
    std::array<std::size_t, 4> word = alphaFirst ? std::array<std::size_t, 4>{1, 2, 3, 0}   // A R G B
                                                 : std::array<std::size_t, 4>{0, 1, 2, 3};  // R G B A
    if (order == kJvBitmapByteOrder32Little)
        for (auto& position : word) position = 3 - position;
    PixelLayout layout{word[0], word[1], word[2], std::nullopt, premultiplied};
    // Skip layouts reserve the byte at word[3] but leave alpha absent, so fillRect never writes
    // that byte.
    if (hasAlpha) layout.alpha = word[3];
    return layout;
}
