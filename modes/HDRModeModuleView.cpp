/*
 * Builds the High Dynamic Range toggle: a leading-aligned label group with a title and descriptive
 * text, bound in both directions to the module's prefer-HDR-modes flag.
 */
#include "modes/HDRModeModuleView.h"

#include "modes/HDRModeModule.h"

#include "platform/basilon/ZqLocalizedString.h"

namespace displays {

using zentra::View;

View HDRModeModuleView::body() const {
    const auto hdrMode = model;
    auto label = zentra::VStack(
        zentra::HorizontalAlignment::leading, std::nullopt,
        {zentra::LabelGroup(ZqLocalizedString("High Dynamic Range", "Toggle label"),
                            ZqLocalizedString("Automatically adjust the display to show high dynamic range content.",
                                              "Descriptive text"))});
    // Both closures capture hdrMode, a copy of the shared pointer, rather than this view value, so
    // they hold the module themselves for as long as the binding lives.
    return zentra::Toggle(label, zentra::Binding<bool>([hdrMode] { return hdrMode->preferHDRModes(); },
                                                       [hdrMode](bool on) { hdrMode->setPreferHDRModes(on); }));
}

}  // namespace displays
