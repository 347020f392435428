#pragma once

#include "platform/zentra/core/Image.h"
#include "platform/zentra/core/NodeContent.h"
#include "platform/zentra/core/View.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Text, images and labels. Texts are shown as given: callers pass localized strings
// (basilon::localized) or verbatim ones. Built inside bodies on the main actor.
namespace zentra {

View Text(std::string text);

// What fills a "%@" of a text format: verbatim text, or a system symbol that stands inside
// the text, as tall as the text's symbols and in the text's colour.
struct TextArgument {
    static TextArgument verbatim(std::string text) { return {std::move(text), {}}; }
    static TextArgument symbol(std::string name) { return {{}, std::move(name)}; }
    std::string text;
    std::string symbolName;  // not empty: a symbol
};
// A format filled with arguments: "%@" takes the next argument, "%N$@" the N-th (from 1),
// "%%" is one "%"; a missing argument is empty. So a localized format decides where a symbol
// stands ("%@ %@" in English, the symbol first). Invalid UTF-8 becomes U+FFFD. Pure.
TextContent formattedText(std::string_view format, const std::vector<TextArgument>& arguments);
View Text(std::string_view format, std::vector<TextArgument> arguments);

// A text with **bold** runs and line breaks ("\n").
View MarkdownText(const std::string& text);

View Image(std::string assetName);
View SystemImage(std::string symbolName);
View Image(std::shared_ptr<const Bitmap> bitmap);

// An icon and a title side by side.
View Label(std::string title, std::string systemImage);
View Label(View title, View icon);
// A title over a description, as a toggle's two-line label.
View LabelGroup(std::string title, std::string description);

}  // namespace zentra
