/*
 * Builds the footer button and the evening-shift sheet as views over one shared DusklumeModule.
 * The footer body chooses between the "Detect Displays" button and the "Dusklume…" button, then
 * presents DusklumeSheet through the sheet binding. Each sheet row reads the model once, when it
 * is built, and writes back through bindings whose closures capture the shared_ptr. Each alert's
 * shown flag is the model's plain state. The location alert's "Privacy Settings…" button sets
 * switchToSecurityPrefs and closes the sheet; the sheet's onDisappear then opens the privacy page
 * and clears that flag.
 */
#include "brightness/DusklumeModuleView.h"

#include "core/DetectDisplays.h"
#include "core/KeyboardModifierMonitor.h"

#include "platform/basilon/ZqLocalizedString.h"

#include <string>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// The sheet's form; it opens the privacy page once when it disappears after "Privacy Settings…".
struct DusklumeSheet {
    zentra::OpenURLAction openURL;
    notara::Binding<bool> showDusklumeSheet;
    std::shared_ptr<DusklumeModule> model;

    View scheduleRow() const {
        // A copy of the pointer, so that every closure below keeps the model alive after this
        // sheet value is gone.
        const auto module = model;
        std::vector<zentra::PickerEntry<ScheduleSetting>> entries;
        // Entries follow kAllScheduleSettings, so the picker always lists off, custom, then sunset
        // to sunrise.
        for (const auto setting : kAllScheduleSettings) entries.push_back(zentra::Option(label(setting), setting));
        zentra::Binding<ScheduleSetting> selection([module] { return module->scheduleSetting(); },
                                                   [module](ScheduleSetting s) { module->setScheduleSetting(s); });
        zentra::AlertSpec alert;
        alert.title = ZqLocalizedString(
            "Dusklume from sunset to sunrise requires location for time zone to be enabled.", "Alert, title");
        alert.message = [] {
            return zentra::Text(
                ZqLocalizedString("You can turn it on in Privacy & Security settings.", "Alert, message"));
        };
        const auto sheet = showDusklumeSheet;
        alert.actions = [module, sheet] {
            return zentra::Group({
                zentra::Button(ZqLocalizedString("Privacy Settings\u2026", "Button, open the privacy settings pane"),
                               [module, sheet] {
                                   // Resets the picker away from the sunset choice, records that
                                   // the privacy page should open, and only then closes the sheet.
                                   // onDisappear in body reads the flag, so without it closing
                                   // would open nothing.
                                   module->setScheduleSetting(ScheduleSetting::off);
                                   module->setSwitchToSecurityPrefs(true);
                                   sheet.set(false);
                               }),
                zentra::Button(
                    ZqLocalizedString("Cancel", "Button, dismiss alert"),
                    [module] { module->cancelLocationServicesAlert(); }, zentra::ButtonRole::cancel),
            });
        };
        // The setter lets the toolkit clear the model's flag when the alert is dismissed.
        zentra::Binding<bool> shown([module] { return module->isShowingLocationServicesAlert(); },
                                    [module](bool value) { module->setIsShowingLocationServicesAlert(value); });
        return zentra::Picker<ScheduleSetting>(ZqLocalizedString("Schedule", "Picker label"), selection,
                                               std::move(entries))
            .alert(shown, alert);
    }

    // Gives one end of the custom interval as a time of day. A component the calendar leaves out
    // reads as 0.
    static zentra::Binding<zentra::TimeOfDay> timeBinding(const std::shared_ptr<DusklumeModule>& module, bool start) {
        return zentra::Binding<zentra::TimeOfDay>(
            [module, start] {
                const auto interval = module->scheduleDateInterval();
                const auto parts = ZqCalendar::current().components(start ? interval.startDate : interval.endDate);
                return zentra::TimeOfDay{parts.hour.value_or(0), parts.minute.value_or(0)};
            },
            [module, start](zentra::TimeOfDay time) {
                // Works on a copy of the interval and sends the whole interval back, so the other
                // end is sent unchanged.
                auto interval = module->scheduleDateInterval();
                // A reference into the copy, so only the chosen end is rewritten.
                auto& date = start ? interval.startDate : interval.endDate;
                const auto calendar = ZqCalendar::current();
                auto parts = calendar.components(date);
                // Only the hour and minute change; the day stays. For example, a start of 21:00
                // set to 22:15 keeps its date and becomes 22:15.
                parts.hour = time.hour;
                parts.minute = time.minute;
                // If the calendar cannot form a date from the parts, this end keeps its old value,
                // but the interval is still sent.
                if (auto changed = calendar.date(parts)) date = *changed;
                module->setScheduleDateInterval(interval);
            });
    }

    // Built only for the custom schedule (see body). The visible "From" and "to" texts sit between
    // the pickers. The Spacer pushes the row to the trailing edge.
    View customTimesRow() const {
        const std::string from = ZqLocalizedString("From", "Date Picker label");
        const std::string to = ZqLocalizedString("to", "Date Picker label");
        // Each picker's own label is hidden and only names it for accessibility.
        auto picker = [&](const std::string& label, bool start) {
            // The picker closure captures by reference but is called only within this function, so
            // `model` and the labels are still live.
            return zentra::DatePicker(std::string(), timeBinding(model, start))
                .labelsHidden()
                .accessibilityLabel(label)
                .fixedSize();
        };
        return zentra::HStack(
            zentra::VerticalAlignment::center, std::nullopt,
            {zentra::Spacer(), zentra::Text(from), picker(from, true), zentra::Text(to), picker(to, false)});
    }

    View toggleRow() const {
        const auto module = model;
        // The title follows the schedule mode as it stands when the row is built.
        const std::string title = module->scheduleSetting() == ScheduleSetting::sunsetToSunrise
                                      ? ZqLocalizedString("Turn on until sunrise", "Toggle description")
                                      : ZqLocalizedString("Turn on until tomorrow", "Toggle description");
        // Adds the TV/projector warning line only when the model reports such a display.
        View label = module->anyDisplayIsTVOrProjector()
                         ? zentra::LabelGroup(title, ZqLocalizedString("Dusklume does not apply to connected "
                                                                       "televisions or projectors.",
                                                                       "Television/projector warning message"))
                         : zentra::Text(title);
        zentra::AlertSpec alert;
        alert.title = ZqLocalizedString("Enable Dusklume", "Alert title");
        alert.message = [] {
            return zentra::Text(ZqLocalizedString(
                "Enabling Dusklume will disable Invert Colors. Would you like to enable Dusklume?", "Alert, message"));
        };
        // "Enable" hands the decision to confirmEnable. "Cancel" calls cancelInvertColorsAlert,
        // which undoes the toggle that raised the alert.
        alert.actions = [module] {
            return zentra::Group({
                zentra::Button(ZqLocalizedString("Enable", "Button, enable and dismiss alert"),
                               [module] { module->confirmEnable(); }),
                zentra::Button(
                    ZqLocalizedString("Cancel", "Button, dismiss alert"),
                    [module] { module->cancelInvertColorsAlert(); }, zentra::ButtonRole::cancel),
            });
        };
        zentra::Binding<bool> shown([module] { return module->isShowingInvertColorsAlert(); },
                                    [module](bool value) { module->setIsShowingInvertColorsAlert(value); });
        // Turning the toggle goes through setEnabled, which may raise the inverted-colours alert
        // rather than apply the change at once.
        return zentra::Toggle(label, zentra::Binding<bool>([module] { return module->enabled(); },
                                                           [module](bool on) { module->setEnabled(on); }))
            .alert(shown, alert);
    }

    View warmthRow() const {
        const auto module = model;
        const std::string title = ZqLocalizedString("Color temperature", "Slider label");
        // An ordered comparison: a NaN on either side hides the warning.
        const bool warns = module->warningStrength() <= module->storedEveglowStrength();
        zentra::SliderOptions options;
        options.label = warns ? zentra::LabelGroup(title, ZqLocalizedString("Warmer settings may affect the "
                                                                            "appearance of some onscreen motion.",
                                                                            "Temperature warning message"))
                              : zentra::Text(title);
        options.minimumValueLabel = zentra::Text(ZqLocalizedString("Less Warm", "Slider value label"));
        options.maximumValueLabel = zentra::Text(ZqLocalizedString("More Warm", "Slider value label"));
        options.ticks = {0.0, 0.5, 1.0};
        // Tracking is true while the slider is dragged and false when it is released.
        options.onEditingChanged = [module](bool editing) { module->setTracking(editing); };
        // The toolkit works in double and the model in float, so the value is converted in each
        // direction.
        return zentra::Slider(
            zentra::Binding<double>([module] { return static_cast<double>(module->eveglowStrength()); },
                                    [module](double value) { module->setEveglowStrength(static_cast<float>(value)); }),
            0.0, 1.0, std::move(options));
    }

    View body() const {
        const auto module = model;
        const auto sheet = showDusklumeSheet;
        const auto open = openURL;
        std::vector<View> rows{
            zentra::Text(ZqLocalizedString("Dusklume automatically shifts the colors of your display to the warmer end "
                                           "of the color spectrum after dark. This may help you get a better "
                                           "night\u2019s sleep.",
                                           "Descriptive text"))
                .font(zentra::Font::callout)
                .foregroundStyle(zentra::HierarchicalLevel::secondary),
            scheduleRow()};
        // Row order is fixed: description, schedule, custom times (custom only), toggle, warmth.
        if (module->scheduleSetting() == ScheduleSetting::custom) rows.push_back(customTimesRow());
        rows.push_back(toggleRow());
        rows.push_back(warmthRow());
        return zentra::Form({zentra::Section(std::move(rows))})
            .toolbar(zentra::ToolbarPlacement::automatic, zentra::HelpLink(kDusklumeHelpAnchor))
            .toolbar(zentra::ToolbarPlacement::confirmationAction,
                     zentra::Button(ZqLocalizedString("Done", "Button, dismiss sheet"), [sheet] { sheet.set(false); }))
            .onDisappear([module, open] {
                // Runs on every disappearance, but acts only after "Privacy Settings…" set the
                // flag.
                if (!module->switchToSecurityPrefs()) return;
                // The flag is cleared before the page opens, so a later disappearance does not
                // open it again.
                module->setSwitchToSecurityPrefs(false);
                open(kPrivacyLocationURL);
            });
    }
};

}  // namespace

bool dusklumeButtonInOptionMode(bool sheetShown, const std::function<bool()>& isActive,
                                const std::function<std::uint64_t()>& flags) {
    // Requires the flags to equal kOptionFlagAlone exactly, so Option held together with any other
    // modifier gives false.
    return !sheetShown && isActive() && flags() == kOptionFlagAlone;
}

View DusklumeModuleView::body() const {
    const auto module = model;
    const auto sheet = showDusklumeSheet;
    // Decided when the body is built; a change in the modifier keys shows only when the body is
    // built again.
    const bool optionMode =
        dusklumeButtonInOptionMode(sheet.get(), isActive, [] { return KeyboardModifierMonitor::shared()->flags(); });
    View button = optionMode ? zentra::Button(ZqLocalizedString("Detect Displays", "Button, re-scan display bus"),
                                              [] { DetectDisplays(); })
                             : zentra::Button(ZqLocalizedString("Dusklume\u2026", "Button, display Dusklume settings"),
                                              [sheet] { sheet.set(true); });
    const auto open = openURL;
    // The button is disabled only outside Option mode with an unavailable model, so "Detect
    // Displays" stays usable without an evening-shift client.
    return zentra::VStack(zentra::HorizontalAlignment::center, 0.0, {button})
        .disabled(!optionMode && !module->available())
        .sheet(sheet, {}, [open, sheet, module] {
            // A fresh sheet value is built on each presentation from the captured URL action, flag
            // binding and model.
            return View(DusklumeSheet{open, sheet, module});
        });
}

}  // namespace displays
