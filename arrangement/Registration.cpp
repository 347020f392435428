/*
 * Fills the desktop snapshot slot with a maker that builds one provider for each display it is
 * given.
 */
#include "arrangement/Registration.h"

#include "arrangement/DesktopSnapshotProvider.h"

namespace displays {

void registerArrangementProviders() {
    DesktopSnapshotProviderSlot::fill([](const DisplayRef& display) { return DesktopSnapshotProvider::make(display); });
}

}  // namespace displays
