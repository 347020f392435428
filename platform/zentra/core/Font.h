#pragma once

#include <optional>
#include <string>

// Fonts as views name them: a text style of the platform (body, headline, ...) or the
// system font at a given size, with an optional weight. Sizes are in points. Text
// measurement and the painter map a Font to the same Pango description (TextLayout.h).
// Values only: any executor.
namespace zentra {

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2
};

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

enum class FontDesign { standard, monospaced };

// A font as a view names it; resolved to a Pango description when text is measured or drawn.
struct Font {
    TextStyle style = TextStyle::body;
    std::optional<double> size;  // set by system(size:); otherwise the style's size
    std::optional<FontWeight> weight;
    FontDesign design = FontDesign::standard;
    bool italic = false;
    bool tightLeading = false;
    friend bool operator==(const Font&, const Font&) = default;

    Font() = default;
    Font(TextStyle textStyle) : style(textStyle) {}
    static Font of(TextStyle style) { return Font(style); }
    static Font system(double size, std::optional<FontWeight> weight = std::nullopt) {
        Font font;
        font.size = size;
        font.weight = weight;
        return font;
    }
    static const Font body, headline, subheadline, callout, footnote, caption, caption2, title, title2, title3,
        largeTitle;

    Font weighted(FontWeight w) const {
        Font f = *this;
        f.weight = w;
        return f;
    }
    Font bold() const { return weighted(FontWeight::bold); }
    Font leadingTight() const {
        Font f = *this;
        f.tightLeading = true;
        return f;
    }
    Font monospaced() const {
        Font f = *this;
        f.design = FontDesign::monospaced;
        return f;
    }
};

inline const Font Font::body{TextStyle::body};
inline const Font Font::headline{TextStyle::headline};
inline const Font Font::subheadline{TextStyle::subheadline};
inline const Font Font::callout{TextStyle::callout};
inline const Font Font::footnote{TextStyle::footnote};
inline const Font Font::caption{TextStyle::caption};
inline const Font Font::caption2{TextStyle::caption2};
inline const Font Font::title{TextStyle::title};
inline const Font Font::title2{TextStyle::title2};
inline const Font Font::title3{TextStyle::title3};
inline const Font Font::largeTitle{TextStyle::largeTitle};

// The point size and default weight a font resolves to: the style's size unless a size was
// given, and the style's weight unless a weight was given (headline is bold).
double pointSize(const Font& font);
FontWeight resolvedWeight(const Font& font);

}  // namespace zentra
