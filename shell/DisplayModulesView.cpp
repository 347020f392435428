/*
 * Builds the selected display's settings page as one group of seven section views, each given the
 * shared manager; the list order is the page order.
 */
#include "shell/DisplayModulesView.h"

#include "core/DisplaysManager.h"

#include "brightness/AmbienceGroupView.h"
#include "modes/CharacteristicGroupView.h"
#include "modes/MiscellaneousGroupView.h"
#include "modes/ResolutionGroupView.h"
#include "modes/TVDisplayModesGroup.h"
#include "profiles/ProfileGroupView.h"
#include "roles/TandelGroupView.h"

namespace displays {

zentra::View DisplayModulesView::body() const {
    // The manager is fetched once per body and shared by every section.
    const auto manager = DisplaysManager::shared();
    return zentra::Group({
        zentra::View(ResolutionGroupView{manager, {}}),
        zentra::View(TandelGroupView{manager}),
        zentra::View(AmbienceGroupView{manager}),
        zentra::View(ProfileGroupView{manager}),
        zentra::View(MiscellaneousGroupView{manager}),
        zentra::View(CharacteristicGroupView{manager}),
        zentra::View(TVDisplayModesGroup{manager}),
    });
}

}  // namespace displays
