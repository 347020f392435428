#pragma once

#include "platform/zentra/core/Image.h"
#include "platform/zentra/core/View.h"

#include <memory>
#include <string>

// Text, images and labels. Texts are shown as given: callers pass localized strings
// (basilon::localized) or verbatim ones. Built inside bodies on the main actor.
namespace zentra {

View Text(std::string text);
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
