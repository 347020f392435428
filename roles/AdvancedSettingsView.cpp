/*
 * Builds the advanced-settings sheet and its linked-device section. AdvancedSettingsView lists the
 * resolution-list toggle and, when the shared preferences report support, a CrossdeckSettingsView.
 * Its Done button calls the dismiss closure if one is set. The section observes the preferences
 * and the controller's manager and asks on each build whether a profile forces the Disable key. It
 * disables the first toggle when that key is managed and the other two when the feature is off.
 * Its alert follows the controller's warning flag; allowing turns the hand-over on and then
 * enables the manager.
 */
#include "roles/AdvancedSettingsView.h"

#include "platform/Crossdeck.h"
#include "platform/Kernova.h"
#include "platform/basilon/ZqLocalizedString.h"
#include "platform/zentra/core/ObservedObject.h"

#include <string>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// The preference domain and key that isCrossdeckManaged queries.
constexpr const char* kCrossdeckDomain = "com.tavrel.crossdeck";
constexpr const char* kDisableKey = "Disable";

// A toggle labelled by a title with its description below.
View describedToggle(const char* title, const char* description, zentra::Binding<bool> binding, bool disabled,
                     const char* identifier) {
    auto label = zentra::VStack(zentra::HorizontalAlignment::leading, std::nullopt,
                                {zentra::Text(basilon::localized(title, "Toggle label")),
                                 zentra::Text(basilon::localized(description, "Descriptive text"))
                                     .font(zentra::Font::subheadline)
                                     .foregroundStyle(zentra::HierarchicalLevel::secondary)});
    return zentra::Toggle(label, std::move(binding)).disabled(disabled).accessibilityIdentifier(identifier);
}

}  // namespace

// Asks the preferences layer whether this key in this domain is forced. The answer is read each
// time body runs, not observed.
bool isCrossdeckManaged() { return JqPreferencesAppValueIsForced(kDisableKey, kCrossdeckDomain); }

View RestrictionNotice::body() const {
    return zentra::Label(zentra::Text(basilon::localized("Some settings are managed by a configuration profile.",
                                                         "Restriction notice")),
                         zentra::SystemImage("lock.fill"))
        .font(zentra::Font::subheadline)
        .foregroundStyle(zentra::HierarchicalLevel::secondary);
}

View CrossdeckSettingsView::body() const {
    // Observing the preferences refreshes the edge-push toggle when its value changes.
    zentra::observeObject(*crossdeckPreferences);
    const auto controller = advancedSettingsController;
    // The manager's switch also changes from the alert and from elsewhere.
    zentra::observeObject(*controller->crossdeck());
    const auto preferences = crossdeckPreferences;
    const bool managed = isCrossdeckManaged();
    const bool enabled = controller->crossdeckEnabled();
    std::vector<View> rows;
    if (managed) rows.push_back(View(RestrictionNotice{}));
    // Only this toggle is locked by the profile; it writes through the controller, which can raise
    // the warning alert.
    rows.push_back(describedToggle(
        "Allow your pointer and keyboard to move between any nearby Korvo or Pellin",
        "Your pointer and keyboard can be used on any nearby Korvo or Pellin signed in to your Nubra account.",
        zentra::Binding<bool>([controller] { return controller->crossdeckEnabled(); },
                              [controller](bool on) { controller->setCrossdeckEnabled(on); }),
        managed, "CrossdeckShareKeyboardToggle"));
    // This toggle is disabled whenever the feature is off, whatever the profile. For example,
    // managed and enabled leaves it editable while the first toggle is locked.
    rows.push_back(describedToggle(
        "Push through the edge of a display to connect a nearby Korvo or Pellin",
        "Allow the pointer to connect to a nearby Korvo or Pellin by pushing against the edge of a display.",
        zentra::Binding<bool>([preferences] { return preferences->edgeportEnabled(); },
                              [preferences](bool on) { preferences->setEdgeportEnabled(on); }),
        !enabled, "CrossdeckEdgeportToggle"));
    // Follows the same rule as the edge-push toggle, but reads and writes through the controller
    // instead of the preferences.
    rows.push_back(
        describedToggle("Automatically reconnect to any nearby Korvo or Pellin",
                        "Allow this Korvo to automatically reconnect to any nearby Korvo or Pellin you\u2019ve "
                        "previously connected to.",
                        zentra::Binding<bool>([controller] { return controller->automaticallyReconnect(); },
                                              [controller](bool on) { controller->setAutomaticallyReconnect(on); }),
                        !enabled, "CrossdeckAutomaticallyReconnectToggle"));
    // The alert's message and actions are closures, built only when the alert is shown.
    zentra::AlertSpec alert;
    alert.title = basilon::localized("Allow Passvane?", "Alert title");
    alert.message = [] {
        return zentra::Text(basilon::localized(
            "Passvane is required to move your pointer and keyboard to a nearby Korvo or Pellin.", "Alert text"));
    };
    alert.actions = [controller] {
        return zentra::Group({zentra::Button(basilon::localized("Allow Passvane", "Button title."),
                                             [controller] {
                                                 // Turns the hand-over on before enabling the
                                                 // manager; Cancel changes neither.
                                                 controller->setWeftlineEnabled(true);
                                                 controller->crossdeck()->setEnabled(true);
                                             }),
                              zentra::Button(
                                  basilon::localized("Cancel", "Button title."), [] {}, zentra::ButtonRole::cancel)});
    };
    // The alert shows while the controller's flag is true, and the toolkit's writes go back to the
    // controller.
    zentra::Binding<bool> warning([controller] { return controller->showWeftlineWarning(); },
                                  [controller](bool show) { controller->setShowWeftlineWarning(show); });
    return zentra::Section(std::move(rows),
                           zentra::Text(basilon::localized("Link to Korvo or Pellin", "Section header")))
        .alert(warning, alert);
}

View AdvancedSettingsView::body() const {
    const auto controller = advancedSettingsController;
    std::vector<View> content;
    content.push_back(
        zentra::Toggle(basilon::localized("Show resolutions as list", "Toggle label"),
                       zentra::Binding<bool>([controller] { return controller->showResolutionsAsList(); },
                                             [controller](bool on) { controller->setShowResolutionsAsList(on); }))
            .accessibilityIdentifier("ShowResolutionsAsListToggle"));
    // The section gets the shared controller and the shared preferences, not this view's
    // controller, and appears only when the preferences report support.
    const auto preferences = CrossdeckPreferences::sharedPreferences();
    if (preferences->isSupported())
        content.push_back(View(CrossdeckSettingsView{DisplayAdvancedSettingsController::shared(), preferences}));
    // The dismiss closure is copied into the button, so a null dismiss makes Done do nothing.
    const auto close = dismiss;
    return zentra::Form(std::move(content))
        .toolbar(zentra::ToolbarPlacement::confirmationAction,
                 zentra::Button(basilon::localized("Done", "Button, dismiss sheet"), [close] {
                     if (close) close();
                 }));
}

}  // namespace displays
