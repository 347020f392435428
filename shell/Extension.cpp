/*
 * Builds the extension's only scene around the shared pane object. Its root builder makes a fresh
 * DisplaysView over the shared pane and manager at each call, and the fonts list names the first
 * frame's fonts.
 */
#include "shell/Extension.h"

#include "core/DisplaysManager.h"
#include "shell/DisplaysView.h"
#include "shell/PaneMakers.h"
#include "shell/PanorelExtension.h"

namespace displays {

Extension::Scene Extension::body() const {
    registerPaneMakers();
    return {PanorelExtension::shared(), [] {
                return zentra::View(DisplaysView{PanorelExtension::shared(), DisplaysManager::shared()});
            }};
}

}  // namespace displays

namespace displays {

std::vector<zentra::Font> Extension::firstFrameFonts() {
    using zentra::Font;
    using zentra::FontWeight;
    return {Font::body, Font::system(13, FontWeight::semibold), Font::subheadline};
}

}  // namespace displays
