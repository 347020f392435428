/*
 * Resolves a Font to its point size and weight: an explicit size or weight always wins, and
 * otherwise a table for each style decides.
 */
#include "platform/zentra/core/Font.h"

namespace zentra {

double pointSize(const Font& font) {
    if (font.size) return *font.size;
    switch (font.style) {
        case TextStyle::largeTitle: return 26;
        case TextStyle::title: return 22;
        case TextStyle::title2: return 17;
        case TextStyle::title3: return 15;
        case TextStyle::headline: return 13;
        case TextStyle::subheadline: return 11;
        case TextStyle::body: return 13;
        case TextStyle::callout: return 12;
        case TextStyle::footnote: return 10;
        case TextStyle::caption: return 10;
        case TextStyle::caption2: return 10;
    }
    // Reached only for a value outside the enum's cases, which gets body's size.
    return 13;
}

FontWeight resolvedWeight(const Font& font) {
    if (font.weight) return *font.weight;
    // Only a headline without an explicit size defaults to bold, so a headline given a size is
    // regular.
    return font.style == TextStyle::headline && !font.size ? FontWeight::bold : FontWeight::regular;
}

}  // namespace zentra
