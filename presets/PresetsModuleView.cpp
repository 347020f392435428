/*
 * Builds the presets section of a display's profile page from a shared presets module. It shows a
 * picker whose rows are the module's preset lists followed by a section of actions, wrapped in an
 * activation-failure alert and a customise sheet, then an optional calibration subtitle and
 * thermal warning. Every binding and action closure captures the module's shared pointer, so reads
 * and writes reach the module when the picker or alert acts, not values copied when the body was
 * built. The calibrator action first looks for a running copy, then locates and opens the
 * calibrator with the display's ID, beeping when it cannot be found or fails to open.
 */
#include "presets/PresetsModuleView.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"

#include "platform/Halcyra.h"
#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <string>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// The function name every launch log line is filed under, both here and in the asynchronous
// completion.
constexpr const char* kLaunchFunction = "launchCalibratorApp(type:)";
// System symbol put in place of the thermal message's placeholder.
constexpr const char* kWarningSymbol = "exclamationmark.triangle.fill";

// Turns one preset list into picker options tagged with their entry; null entries and entries
// without a display preset are skipped, so a list may give fewer rows than it has entries, or
// none.
std::vector<zentra::PickerEntry<PresetChoice>> rowsOf(const std::vector<PresetListEntryRef>& entries) {
    std::vector<zentra::PickerEntry<PresetChoice>> rows;
    for (const auto& entry : entries) {
        if (!entry || !entry->displayPreset()) continue;  // an entry without a slot has no row
        rows.push_back(zentra::Option(entry->displayPreset()->presetName(), PresetChoice{entry}));
    }
    return rows;
}

// The subtitle: the warning symbol before the bold "Calibration Required" form, or the date.
View subtitleView(const CalibrationDateText& text) {
    View content;
    // The date form passes its argument as verbatim text into the format's placeholder.
    if (text.form == CalibrationDateText::Form::lastCalibration) {
        content = zentra::Text(text.format, {zentra::TextArgument::verbatim(text.argument)});
    } else {
        // The symbol leads the text; the rest keeps its bold run.
        auto rest = text.format;
        // Only the first placeholder and one space after it go: for a format "%@ **Due**" the
        // placeholder sits at 0 and index 2 is a space, so three characters are erased, leaving
        // "**Due**"; a format without the placeholder is shown whole.
        if (auto at = rest.find("%@"); at != std::string::npos)
            rest.erase(at, rest.size() > at + 2 && rest[at + 2] == ' ' ? 3 : 2);
        // Here the argument names the symbol rather than text; aligning on the first text baseline
        // keeps the symbol level with the text's first line.
        content = zentra::HStack(zentra::VerticalAlignment::firstTextBaseline, 4,
                                 {zentra::SystemImage(text.argument).renderingMode(zentra::ImageRendering::multicolor),
                                  zentra::MarkdownText(rest)});
    }
    // Both forms share the font and the secondary style, applied to whichever view was built.
    return content.font(zentra::Font::subheadline).foregroundStyle(zentra::HierarchicalLevel::secondary);
}

// Completion of an open request: success is silent, and only an error is logged with its
// description and beeps; the opened application's value is not used.
void launchCompletion(std::string name, std::optional<std::string>, ZqErrorRef error) {
    if (!error) return;
    log(ulog::Level::error, "Failed to open " + name + ". error: " + error->localizedDescription(), kLaunchFunction);
    ZqSound::beep();
}

using PresetEntries = std::vector<zentra::PickerEntry<PresetChoice>>;

// The non-reference, reference and custom presets, each list that has rows a section of its
// own, with a divider after each.
PresetEntries presetSections(const PresetsModule& module) {
    PresetEntries sections;
    // The three lists go in a fixed order; an empty list adds neither a section nor a divider.
    for (const auto* list : {&module.nonReferencePresets(), &module.referencePresets(), &module.customPresets()}) {
        auto rows = rowsOf(*list);
        if (rows.empty()) continue;
        // A divider goes only between sections, so none leads the list.
        if (!sections.empty()) sections.push_back(zentra::PickerDivider<PresetChoice>());
        sections.push_back(zentra::PickerSection<PresetChoice>("", std::move(rows)));
    }
    // One trailing divider separates the presets from the action section appended later; with no
    // preset rows at all there is none. Example: only the reference and custom lists have rows,
    // giving section, divider, section, divider.
    if (!sections.empty()) sections.push_back(zentra::PickerDivider<PresetChoice>());
    return sections;
}

// The picker's last section: "Customize Presets…", then the calibrator of the current preset.
zentra::PickerEntry<PresetChoice> actionSection(const PresetsModuleView& view) {
    // Copies of the module pointer and of the view value are captured, so the actions stay usable
    // after this body is gone.
    const auto module = view.model;
    PresetEntries actions;
    actions.push_back(zentra::PickerAction<PresetChoice>(ZqLocalizedString("Customize Presets…", "Menu item"),
                                                         [module] { module->setShowCustomizeSheet(true); }));
    // Exactly one calibrator item follows the customise item, chosen by isClinoraPreset.
    if (module->isClinoraPreset())
        actions.push_back(zentra::PickerAction<PresetChoice>(
            ZqLocalizedStringFromTable("Clinora Calibration…", "Localizable-Q903", "Menu item"),
            [view] { view.launchCalibratorApp(CalibratorType::clinoraCalibrator); }));
    else
        actions.push_back(zentra::PickerAction<PresetChoice>(
            ZqLocalizedString("Calibrate Display…", "Menu item"),
            [view] { view.launchCalibratorApp(CalibratorType::displayCalibrator); }));
    return zentra::PickerSection<PresetChoice>("", std::move(actions));
}

// The "Preset" picker: its rows choose the module's current preset.
View presetPicker(const PresetsModuleView& view) {
    const auto module = view.model;
    auto entries = presetSections(*module);
    entries.push_back(actionSection(view));
    // The getter wraps the module's current preset each time it is read; the setter hands back
    // only the entry, so choosing a row sets the module's current preset directly.
    zentra::Binding<PresetChoice> selection([module] { return PresetChoice{module->currentPreset()}; },
                                            [module](PresetChoice choice) { module->setCurrentPreset(choice.entry); });
    return zentra::Picker<PresetChoice>(zentra::Text(ZqLocalizedString("Preset", "Picker label")), selection,
                                        std::move(entries));
}

// The alert that a preset failed to activate, on `content`. It names the preset that failed;
// there is none while no preset has failed.
View withFailedActivateAlert(const View& content, const std::shared_ptr<PresetsModule>& module) {
    // Shown only while the module's flag is set and a failed preset exists; the setter acts only
    // on dismissal, clearing the flag, so the alert never raises the flag itself.
    zentra::Binding<bool> alertShown(
        [module] { return module->showFailedActivateAlert() && module->failedPreset() != nullptr; },
        [module](bool shown) {
            if (!shown) module->setShowFailedActivateAlert(false);
        });
    zentra::AlertSpec alert;
    alert.title = ZqLocalizedString("Failed to activate the preset.", "Alert title");
    // The message is fixed when the body is built; with no failed preset the alert has a title
    // alone.
    if (const auto& failed = module->failedPreset()) {
        // The slot's preset name when it has one, otherwise the entry's own name.
        const auto name = failed->displayPreset() ? failed->displayPreset()->presetName() : failed->name();
        const auto message = basilon::formatLocalized(
            ZqLocalizedString("The preset “%@” failed to activate. The current setting will remain in use.",
                              "parameter is a preset name"),
            {name});
        alert.message = [message] { return zentra::Text(message); };
    }
    // A single OK button with an empty action; the dismissal itself goes through the binding's
    // setter.
    alert.actions = [] { return zentra::Button(ZqLocalizedString("OK", "Button, dismiss alert"), [] {}); };
    return content.alert(alertShown, std::move(alert));
}

// The customise-presets sheet on `content`, once the preset-editing folder has filled its slot.
View withCustomizeSheet(const View& content, const std::shared_ptr<PresetsModule>& module) {
    // With the slot empty the content is returned unchanged, so the customise action only sets a
    // flag that nothing shows.
    if (!CustomizePresetsSheetSlot::isFilled()) return content;
    // Two-way: the sheet opens from the flag the customise action sets and clears it when
    // dismissed.
    zentra::Binding<bool> sheetShown([module] { return module->showCustomizeSheet(); },
                                     [module](bool shown) { module->setShowCustomizeSheet(shown); });
    return content.sheet(sheetShown, {}, [module] { return CustomizePresetsSheetSlot::view(module); });
}

// The message's placeholder is filled with the warning symbol, drawn inline before the text.
View thermalWarning() {
    return zentra::Text(ZqLocalizedString("%@ Reference luminance may be affected by higher than normal "
                                          "ambient temperature.",
                                          "Thermal warning message. Parameter is symbol image."),
                        {zentra::TextArgument::symbol(kWarningSymbol)})
        .font(zentra::Font::callout)
        .padding(zentra::Edges::trailing, 10);
}

}  // namespace

// Any type other than the display calibrator maps to the second calibrator's identifier.
std::string_view calibratorBundleIdentifier(CalibratorType type) {
    return type == CalibratorType::displayCalibrator ? "com.tavrel.displaycalibrator" : "com.tavrel.ClinoraCalibrator";
}

// Name used in the launch log lines, chosen the same two-way as the identifier.
std::string_view calibratorName(CalibratorType type) {
    return type == CalibratorType::displayCalibrator ? "Vantor Calibrator" : "Clinora Calibrator";
}

View PresetsModuleView::body() const {
    const auto module = model;
    // The picker with its alert and sheet, then the calibration subtitle and thermal warning.
    std::vector<View> rows{withCustomizeSheet(withFailedActivateAlert(presetPicker(*this), module), module)};
    // No subtitle when the module gives no calibration date text.
    if (auto subtitle = module->calibrationDateText()) rows.push_back(subtitleView(*subtitle));
    const auto display = module->display();
    // A missing display shows no warning.
    if (display && display->isThermallyLimited()) rows.push_back(thermalWarning());
    return zentra::Group(std::move(rows));
}

void PresetsModuleView::launchCalibratorApp(CalibratorType type) const {
    // Owned copies, since the name is captured by the completion, which runs after this call
    // returns.
    const auto bundleIdentifier = std::string(calibratorBundleIdentifier(type));
    const auto name = std::string(calibratorName(type));
    const auto workspace = ZqWorkspace::sharedWorkspace();
    // A running copy, matched by bundle identifier, ends the call with an info line; it is not
    // brought forward or given the display ID. Entries without an identifier are passed over.
    for (const auto& application : workspace->runningApplications()) {
        if (application && application->bundleIdentifier() && *application->bundleIdentifier() == bundleIdentifier) {
            log(ulog::Level::info, name + " is already running.", kLaunchFunction);
            return;
        }
    }
    // A calibrator that cannot be located is logged and beeped, and nothing is opened.
    const auto url = workspace->URLForApplicationWithBundleIdentifier(bundleIdentifier);
    if (!url) {
        log(ulog::Level::error, "Failed to locate " + name + ".", kLaunchFunction);
        ZqSound::beep();
        return;
    }
    ZqWorkspaceOpenConfiguration configuration;
    // The launch is kept out of the recent items.
    configuration.setAddsToRecentItems(false);
    configuration.setArguments({"displayID", std::to_string(model->displayID())});
    // The completion may run later; it holds its own copy of the name and reports only failures.
    workspace->openURL(*url, configuration, [name](std::optional<std::string> application, ZqErrorRef error) {
        launchCompletion(name, std::move(application), std::move(error));
    });
}

}  // namespace displays
