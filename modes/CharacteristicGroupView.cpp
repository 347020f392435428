/*
 * Builds the display page's section of rotation, underscan and overscan rows for the display the
 * manager has selected. The section view looks each model up in the display's module map, keeps
 * only those present (and only an exact `UnderscanModule`), and wraps each in its own view value.
 * Each row's body binds its control to the model through closures that hold the model's shared
 * pointer, so reading calls the model's getter and editing calls its setter. Rows get identities
 * from their module type, and the section is anchored under "characteristicSection".
 */
#include "modes/CharacteristicGroupView.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "modes/OverscanModule.h"
#include "modes/RotationModule.h"
#include "modes/SectionSupport.h"
#include "modes/UnderscanModule.h"

#include "platform/basilon/ZqLocalizedString.h"

#include <typeinfo>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// A null display or a missing module type yields null, so the caller's cast is null and that row
// is left out.
DisplayModuleRef entryOf(const DisplayRef& display, ModuleType type) {
    if (!display) return nullptr;
    const auto& modules = display->typeToModule();
    const auto entry = modules.find(type);
    return entry == modules.end() ? nullptr : entry->second;
}

// The underscan slider over the display's limits, stepped when they span less than 12.
struct UnderscanView {
    std::shared_ptr<UnderscanModule> model;

    View body() const {
        const auto underscan = model;
        // Both closures hold their own copy of the model pointer, so the model lives as long as
        // the binding does.
        zentra::Binding<double> value([underscan] { return underscan->underscanSliderValue(); },
                                      [underscan](double slider) { underscan->setUnderscanSliderValue(slider); });
        zentra::SliderOptions options;
        // A step of 1 is set only when the model asks for steps; otherwise the slider moves freely
        // between the bounds.
        if (underscan->useSteps()) options.step = 1.0;
        options.label = zentra::Text(ZqLocalizedString("Underscan", "Slider label"));
        options.minimumValueLabel = zentra::Text(ZqLocalizedString("Off", "Slider label, minimum value"));
        options.maximumValueLabel = zentra::Text(ZqLocalizedString("More", "Slider label, maximum value"));
        options.onEditingChanged = [](bool) {};
        auto slider = zentra::Slider(value, underscan->lowerBound(), underscan->upperBound(), std::move(options))
                          .accessibilityLabel(ZqLocalizedString("Underscan", "Accessibility label"));
        // Only a free slider is disabled for an invalid range; a stepped slider stays enabled
        // whatever the range.
        if (!underscan->useSteps()) slider = slider.disabled(!underscan->validRange());
        return slider;
    }
};

}  // namespace

View RotationModuleView::body() const {
    const auto rotation = model;
    zentra::Binding<std::int32_t> selection(
        [rotation] { return rotation->currentRotation(); },
        [rotation](std::int32_t degrees) { rotation->setCurrentRotation(degrees); });
    // The picker offers only 0, 90, 180 and 270 degrees; the chosen value goes straight to
    // `setCurrentRotation`.
    return zentra::Picker<std::int32_t>(
        ZqLocalizedString("Rotation", "Picker label"), selection,
        {zentra::Option(ZqLocalizedString("Standard", "standard rotation"), std::int32_t{0}),
         zentra::Option(ZqLocalizedString("90\u00B0", "90 degree rotation"), std::int32_t{90}),
         zentra::Option(ZqLocalizedString("180\u00B0", "180 degree rotation"), std::int32_t{180}),
         zentra::Option(ZqLocalizedString("270\u00B0", "270 degree rotation"), std::int32_t{270})});
}

View OverscanModuleView::body() const {
    const auto overscan = model;
    return zentra::Toggle(ZqLocalizedString("Overscan", "Toggle title."),
                          zentra::Binding<bool>([overscan] { return overscan->overscanEnabled(); },
                                                [overscan](bool on) { overscan->setOverscanEnabled(on); }));
}

View CharacteristicGroupView::body() const {
    const auto display = displaysManager->selectedDisplay();
    const auto rotation = std::dynamic_pointer_cast<RotationModule>(entryOf(display, ModuleType::rotation));
    auto underscan = std::dynamic_pointer_cast<UnderscanModule>(entryOf(display, ModuleType::underscan));
    // The exact-type test drops any subclass of `UnderscanModule`, so such a model gets no
    // underscan row here.
    if (underscan) {
        const UnderscanModule& module = *underscan;
        if (typeid(module) != typeid(UnderscanModule)) underscan = nullptr;
    }
    const auto overscan = std::dynamic_pointer_cast<OverscanModule>(entryOf(display, ModuleType::overscan));
    // With none of the three models the page gets an empty view, not an empty section.
    if (!rotation && !underscan && !overscan) return zentra::EmptyView();
    std::vector<View> rows;
    // A non-null rotation means the display is non-null too, since `entryOf` answers null for a
    // null display. On a mirrored display, only the mirror master gets the rotation row.
    if (rotation && (!display->isMirrored() || display->isMirrorMaster()))
        rows.push_back(View(RotationModuleView{rotation}).id(rowIdentity(ModuleType::rotation)));
    if (underscan) rows.push_back(View(UnderscanView{underscan}).id(rowIdentity(ModuleType::underscan)));
    if (overscan) rows.push_back(View(OverscanModuleView{overscan}).id(rowIdentity(ModuleType::overscan)));
    return anchoredSection(zentra::Section(std::move(rows)), "characteristicSection");
}

}  // namespace displays
