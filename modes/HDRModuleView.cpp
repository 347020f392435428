/*
 * Builds the extended-dynamic-range toggle, its binding reading and writing the module's HDR state
 * through a captured copy of the module pointer.
 */
#include "modes/HDRModuleView.h"

#include "modes/HDRModule.h"

#include "platform/basilon/ZqLocalizedString.h"

namespace displays {

using zentra::View;

View HDRModuleView::body() const {
    const auto hdr = model;
    return zentra::Toggle(
        ZqLocalizedString("Allow extended dynamic range", "Toggle title."),
        zentra::Binding<bool>([hdr] { return hdr->hdrEnabled(); }, [hdr](bool on) { hdr->setHDREnabled(on); }));
}

}  // namespace displays
