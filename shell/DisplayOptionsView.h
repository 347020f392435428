#pragma once

#include "core/Forward.h"
#include "shell/DeepLinkAnchorKey.h"

#include "platform/Zentra.h"

#include <functional>
#include <memory>

namespace displays {

class DusklumeModule;
class PanorelExtension;

// The page of the selected display: its setting sections in a grouped form, the footer row,
// the bottom bar, the sheets and the confirm-or-revert dialog. Every flag it presents lives
// in the pane object or the manager, so a page made anew shows the same. Main actor.
struct DisplayOptionsView {
    std::shared_ptr<DusklumeModule> dusklumeModule;
    std::shared_ptr<DisplaysManager> displaysModel;
    std::shared_ptr<PanorelExtension> settings;
    // The form's sections; none shows DisplayModulesView (other sections serve previews and tests).
    std::function<zentra::View()> sections = {};

    zentra::View body() const;

    // Equal pages (the same models, no sections of their own) show the same: a chooser that
    // evaluates again keeps the page it holds instead of making it anew.
    bool operator==(const DisplayOptionsView& other) const {
        return dusklumeModule == other.dusklumeModule && displaysModel == other.displaysModel &&
               settings == other.settings && !sections && !other.sections;
    }

    // Logs the request and scrolls the form so that the section `key` names stands at the
    // top; a section the form does not hold leaves it where it is.
    static void scrollProxy(const zentra::ScrollViewProxy& proxy, DeepLinkAnchorKey key);
};

// The ideal width of the advanced sheet and of the confirmation dialog, in points.
inline constexpr double kAdvancedSheetIdealWidth = 430;
inline constexpr double kConfirmationIdealWidth = 400;
// The help-book anchor of the page's help link.
inline constexpr const char* kDisplaysHelpAnchor = "displays-settings";

}  // namespace displays
