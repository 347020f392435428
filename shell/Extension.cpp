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
