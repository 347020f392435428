/*
 * Builds the display page's ambience section from the selected display's modules.
 * AmbienceGroupView::body looks up the brightness and white-point modules in the display's module
 * map and puts a BrightnessView row and an AmbitintView row, one for each module found, in a
 * Section. Each row view reads its module through accessors and writes back through Bindings whose
 * closures capture a shared_ptr copy of the module, so a control keeps its module alive as long as
 * the view value lives. Each row view returns EmptyView when its module says it should not be
 * shown, and the section does so when neither module exists.
 */
#include "brightness/AmbienceGroupView.h"

#include "brightness/AmbitintModule.h"
#include "brightness/BrightnessModule.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "core/ModuleType.h"

#include "platform/basilon/ZqLocalizedString.h"

#include <string>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// Point size of the sun symbols at both ends of the brightness slider.
constexpr double kSliderSymbolSize = 13;

// Gives null for no display, for no entry of that kind, and for an entry whose object is not a
// Module (the dynamic_pointer_cast fails), so callers treat all three cases alike.
template <class Module>
std::shared_ptr<Module> moduleOf(const DisplayRef& display, ModuleType type) {
    if (!display) return nullptr;
    const auto& modules = display->typeToModule();
    const auto entry = modules.find(type);
    return entry == modules.end() ? nullptr : std::dynamic_pointer_cast<Module>(entry->second);
}

// A row's identity: the module kind, " - " and the description of the optional selected display.
zentra::ViewId rowIdentity(ModuleType type, const DisplayRef& selected) {
    // The text depends only on whether a display is selected, not on which one, so moving the
    // selection from one display to another keeps each row's identity; only going to or from no
    // selection changes it.
    return zentra::ViewId(std::string(caseName(type)) + " - " +
                          (selected ? "Optional(Displays.Display)" : std::string("nil")));
}

// An icon-only end label of the slider; its title names it for accessibility.
View sliderEnd(const std::string& title, const char* symbol) {
    // The symbol carries no visible text, so the accessibility label is the only name the end
    // label has.
    return zentra::SystemImage(symbol).font(zentra::Font::system(kSliderSymbolSize)).accessibilityLabel(title);
}

}  // namespace

// The selected display is read once per evaluation and both modules come from that same display.
View AmbienceGroupView::body() const {
    const auto selected = displaysManager->selectedDisplay();
    const auto brightness = moduleOf<BrightnessModule>(selected, ModuleType::brightness);
    const auto ambitint = moduleOf<AmbitintModule>(selected, ModuleType::ambitint);
    // With neither module there is no section at all, not an empty Section.
    if (!brightness && !ambitint) return zentra::EmptyView();
    std::vector<View> rows;
    // Each module kind gets its own identity, so the two rows never share one.
    if (brightness) rows.push_back(View(BrightnessView{brightness}).id(rowIdentity(ModuleType::brightness, selected)));
    if (ambitint) rows.push_back(View(AmbitintView{ambitint}).id(rowIdentity(ModuleType::ambitint, selected)));
    // One string serves as both the view id and the accessibility identifier of the section.
    const std::string anchor = "ambienceSection";
    return zentra::Section(std::move(rows)).id(zentra::ViewId(anchor)).accessibilityIdentifier(anchor);
}

View BrightnessView::body() const {
    const auto module = model;
    // When controls are hidden the whole view is empty, the automatic-brightness toggle included.
    if (!module->showBrightnessControls()) return zentra::EmptyView();
    zentra::SliderOptions options;
    options.label = zentra::Text(ZqLocalizedString("Brightness", "Slider label"));
    options.minimumValueLabel = sliderEnd(ZqLocalizedString("Reduce Brightness", "Slider min label."), "sun.min");
    options.maximumValueLabel = sliderEnd(ZqLocalizedString("Increase Brightness", "Slider max label."), "sun.max");
    // Tells the module when a drag starts and ends; on start the module records the brightness the
    // drag began from.
    options.onEditingChanged = [module](bool editing) { module->setBrightnessIsEditing(editing); };
    // The binding reads currentBrightness, which reports 1.0 while updates are locked, and the
    // slider is disabled under that same lock.
    auto slider =
        zentra::Slider(zentra::Binding<double>([module] { return module->currentBrightness(); },
                                               [module](double value) { module->setCurrentBrightness(value); }),
                       0.0, 1.0, std::move(options))
            .accessibilityLabel(ZqLocalizedString("Brightness", "Accessibility label"))
            .disabled(module->brightnessIsLocked());
    std::vector<View> rows;
    // A brightness outside 0...1 counts as unknown: the slider is left out and only the toggle can
    // show.
    if (module->hasKnownBrightness()) rows.push_back(slider);
    if (module->hasAutoSwitch()) {
        std::vector<View> label{zentra::Text(ZqLocalizedString("Automatically adjust brightness", "Toggle label"))};
        // The energy note shows only while automatic brightness is off; its %@ is filled by the
        // warning symbol passed as the text argument.
        if (!module->autoBrightnessEnabled()) {
            const std::string note = ZqLocalizedString(
                "%@ Energy usage may be higher when your display does not automatically adjust. Display and battery "
                "performance may also be reduced over time when this is turned off.",
                "Parameter is an image.");
            label.push_back(zentra::Text(note, {zentra::TextArgument::symbol("exclamationmark.triangle.fill")})
                                .font(zentra::Font::subheadline)
                                .foregroundStyle(zentra::HierarchicalLevel::secondary));
        }
        // The toggle is disabled when automatic brightness is forced off or the brightness reads
        // exactly 0.
        auto toggle =
            zentra::Toggle(zentra::VStack(zentra::HorizontalAlignment::leading, std::nullopt, std::move(label)),
                           zentra::Binding<bool>([module] { return module->autoSwitchCheckboxState(); },
                                                 [module](bool on) { module->setAutoSwitchCheckboxState(on); }))
                .disabled(!module->autoSwitchCheckboxEnabled());
        rows.push_back(toggle);
    }
    return zentra::Group(std::move(rows));
}

View AmbitintView::body() const {
    const auto module = model;
    // isVisible asks the window server on every evaluation, so the row can appear or vanish
    // without a module change.
    if (!module->isVisible()) return zentra::EmptyView();
    auto label = zentra::VStack(
        zentra::HorizontalAlignment::leading, std::nullopt,
        {zentra::LabelGroup(ZqLocalizedString("Ambitint", "Toggle label"),
                            ZqLocalizedString("Automatically adapt display to make colors appear consistent in "
                                              "different ambient lighting conditions.",
                                              "Descriptive text"))});
    return zentra::Toggle(label, zentra::Binding<bool>([module] { return module->ambitintEnabled(); },
                                                       [module](bool on) { module->setAmbitintEnabled(on); }));
}

}  // namespace displays
