#include "core/DisplaysManager.h"
#include "shell/DisplayModulesView.h"
#include "shell/DisplayOptionsView.h"
#include "shell/DisplaysView.h"
#include "shell/Extension.h"
#include "shell/PanorelExtension.h"

// Placeholders until the root view, the page and the entry are built.
namespace displays {

zentra::View DisplaysView::body() const { return zentra::Text("Gathering displays data…"); }
zentra::View DisplayOptionsView::body() const { return zentra::View(DisplayModulesView{}); }
zentra::View DisplayModulesView::body() const { return zentra::EmptyView(); }

Extension::Scene Extension::body() const {
    return {PanorelExtension::shared(),
            [] { return zentra::View(DisplaysView{PanorelExtension::shared(), DisplaysManager::shared()}); }};
}

}  // namespace displays
