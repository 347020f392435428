/*
 * Builds the selected display's page. A scroll reader wraps a grouped form holding the sections,
 * with a footer row carrying the Advanced button, the optional evening-shift module and the help
 * link, and a bottom bar carrying Arrange and the add-display menu. The arrangement and advanced
 * sheets are presented from flags on the pane object. The confirm-or-revert dialog hangs outside
 * the form and is presented from the manager's alert flag. The reader's proxy reveals the pane's
 * scroll target when the form appears and again each time that target changes.
 */
#include "shell/DisplayOptionsView.h"

#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "shell/DisplayModulesView.h"
#include "shell/PanorelExtension.h"

#include "arrangement/ArrangementSheet.h"
#include "brightness/DusklumeModuleView.h"
#include "roles/AddDisplayMenuView.h"
#include "roles/AddDisplayMenuViewModel.h"
#include "roles/AdvancedSettingsView.h"
#include "roles/DisplayAdvancedSettingsController.h"

#include "platform/Basilon.h"
#include "platform/Crossdeck.h"
#include "platform/Halcyra.h"
#include "platform/Lucerny.h"

#include <string>

namespace displays {
namespace {

using zentra::View;

// The form's top content margin in points, added above the first section.
constexpr double kFormTopInset = 20;
// The toolkit's default spacing between views, kept between the form and its bottom bar.
constexpr double kBottomBarSpacing = 8;
// Padding on every edge of the confirmation dialog's column.
constexpr double kDialogPadding = 20;

// Every button label on the page goes through here, so they share one translator comment.
View buttonLabel(const char* key) { return zentra::Text(basilon::localized(key, "Button label")); }

// Each read and write goes to the manager, so the dialog follows the alert flag whoever sets it;
// the binding's closures keep the manager alive.
zentra::Binding<bool> confirmationBinding(std::shared_ptr<DisplaysManager> manager) {
    return zentra::Binding<bool>([manager] { return manager->showConfirmationAlert(); },
                                 [manager](bool show) { manager->setShowConfirmationAlert(show); });
}

// The advanced sheet's content; it reads the sheet's dismiss action where it stands.
struct AdvancedSheetContent {
    // Evaluated inside the sheet, so the dismiss action read here is the sheet's own; the close
    // closure captures it now and calls it later. The width scales with the localized interface
    // factor, the height may grow without bound, and the user cannot resize the sheet.
    View body() const {
        return View(AdvancedSettingsView{DisplayAdvancedSettingsController::shared(),
                                         [dismiss = zentra::environment<zentra::DismissKey>()] { dismiss(); }})
            .frame(zentra::FrameSpec{.idealWidth = kAdvancedSheetIdealWidth * _ZqLocalizedUserInterfaceWidthFactor(),
                                     .maxHeight = zentra::kInfinity})
            .interactiveResizingDisabled();
    }
};

// The confirm-or-revert dialog; its countdown line follows the manager's tick.
struct ConfirmationDialog {
    // The model the two buttons act on; the countdown text is read from the shared manager
    // instead.
    std::shared_ptr<DisplaysManager> displaysModel;

    View body() const {
        // Formatted once per evaluation, so the countdown line changes only when this body is
        // evaluated again.
        const std::string remaining = DisplaysManager::shared()->countdownRemainingString();
        const auto model = displaysModel;
        // Revert has the cancel role yet holds the default-action shortcut, so Return reverts.
        auto revert = zentra::Button(
                          basilon::localized("Revert", "Button title."),
                          [model] {
                              // The operation is reverted before the flag turns false and the
                              // dialog closes.
                              model->revertOperation();
                              model->setShowConfirmationAlert(false);
                          },
                          zentra::ButtonRole::cancel)
                          .keyboardShortcut(zentra::KeyboardShortcut::defaultAction());
        // Confirm completes the pending operation, then clears the flag as Revert does.
        auto confirm = zentra::Button(basilon::localized("Confirm", "Button title."), [model] {
            model->completeOperation();
            model->setShowConfirmationAlert(false);
        });
        // A centred column: headline, message, countdown line, then both buttons sized to share
        // the row, with capsule borders.
        return zentra::VStack(
                   zentra::HorizontalAlignment::center, std::nullopt,
                   {zentra::Text(basilon::localized("Confirm new display setting", ""))
                        .font(zentra::Font::headline)
                        .padding(zentra::Edges::bottom),
                    zentra::Text(basilon::localized("Click Confirm to use the new display setting. Click Revert to "
                                                    "revert to the previous display setting.",
                                                    "Alert message.")),
                    zentra::Text(
                        basilon::formatLocalized(
                            basilon::localized("Will automatically revert in %@.",
                                               "Alert auxiliary message, parameter is localized time interval."),
                            {remaining}))
                        .padding(zentra::Edges::bottom),
                    zentra::HStack(zentra::VerticalAlignment::center, std::nullopt, {revert, confirm})
                        .buttonSizingFlexible()
                        .buttonBorderShapeCapsule()})
            .padding(kDialogPadding)
            .frame(zentra::FrameSpec{.idealWidth = kConfirmationIdealWidth});
    }
};

// The leading spacer pushes Advanced, the evening-shift module and the help link to the trailing
// edge.
View footerRow(const DisplayOptionsView& page) {
    const auto settings = page.settings;
    auto advanced =
        zentra::Button(buttonLabel("Advanced…"), [settings] {
            // Only the flag is set here; the sheet attached to this button presents from the same
            // flag through the pane's binding.
            settings->setShowAdvancedSettingsSheet(true);
        }).sheet(settings->showAdvancedSettingsSheetBinding(), {}, [] { return View(AdvancedSheetContent{}); });
    // Checked at each build; where the reduction is unsupported, the module is left out of the
    // row.
    const bool eveningShift = YkEveglowClient::supportsEveglowReduction();
    const auto pane = PanorelExtension::shared();
    auto dusklume = zentra::when(
        eveningShift,
        View(DusklumeModuleView{zentra::environment<zentra::OpenURLKey>(), pane->showDusklumeSheetBinding(),
                                [pane] { return pane->isActive(); }, page.dusklumeModule}));
    return zentra::HStack(zentra::VerticalAlignment::center, std::nullopt,
                          {zentra::Spacer(), advanced, dusklume, zentra::HelpLink(kDisplaysHelpAnchor)});
}

View bottomBar(const DisplayOptionsView& page) {
    const auto settings = page.settings;
    // Arranging needs at least two known displays; with one, Arrange is absent and only the
    // add-display menu remains.
    const bool canArrange = DisplaysManager::shared()->allDisplaysMap().size() >= 2;
    auto arrange = zentra::when(
        canArrange, zentra::Button(buttonLabel("Arrange…"), [settings] { settings->setShowArrangementSheet(true); }));
    auto addDisplay = View(AddDisplayMenuView{CrossdeckManager::shared(), AddDisplayMenuViewModel::shared()});
    // Leading, trailing and bottom padding inset the bar from the window edges; the space above it
    // comes from the bar spacing.
    return zentra::HStack(zentra::VerticalAlignment::center, std::nullopt, {arrange, addDisplay})
        .padding(zentra::Edges::leading | zentra::Edges::trailing)
        .padding(zentra::Edges::bottom);
}

}  // namespace

// A deep-link key's raw string doubles as the view id, so the section tagged with that string is
// the one scrolled to the top.
void DisplayOptionsView::scrollProxy(const zentra::ScrollViewProxy& proxy, DeepLinkAnchorKey key) {
    const std::string raw(rawValue(key));
    log(ulog::Level::info, "Asked to reveal \u201c" + raw + "\u201d", "scrollProxy(_:to:)");
    proxy.scrollTo(zentra::ViewId(raw), zentra::UnitPoint::top());
}

View DisplayOptionsView::body() const {
    // The page and the pane object are copied into the form closure, which the scroll reader calls
    // later with its proxy.
    const auto page = *this;
    const auto pane = settings;
    auto form = [page, pane](zentra::ScrollViewProxy proxy) {
        auto footer = zentra::VStack(zentra::HorizontalAlignment::leading, std::nullopt, {footerRow(page)});
        View sections = page.sections ? page.sections() : View(DisplayModulesView{});
        // The sections' menus belong to the page's display: one open when the page turns to
        // another display (the shown one left) closes instead of offering that one's items.
        const auto shown = DisplaysManager::shared()->selectedDisplay();
        // With no selected display, the menus' owner is an empty ViewId.
        sections =
            sections.environment<zentra::MenuOwnerKey>(shown ? zentra::ViewId(shown->displayID()) : zentra::ViewId());
        // Both scroll hooks read the pane's current target when they run, not the value at build
        // time.
        return zentra::Form({sections}, footer)
            .contentMargins(zentra::Edges::top, kFormTopInset)
            .onAppear([proxy] { scrollProxy(proxy, PanorelExtension::shared()->scrollTarget()); })
            .onChange(pane->scrollTarget(), std::function<void()>([proxy] {
                          scrollProxy(proxy, PanorelExtension::shared()->scrollTarget());
                      }))
            .sheet(pane->showArrangementSheetBinding(), {},
                   [pane] {
                       // The arrangement sheet gets a check, read live from the pane object, of
                       // whether the advanced or evening-shift sheet is up.
                       return View(ArrangementSheet{pane->showArrangementSheetBinding(), [pane] {
                                                        return pane->showAdvancedSettingsSheet() ||
                                                               pane->showDusklumeSheet();
                                                    }});
                   })
            .safeAreaBar(zentra::Edge::bottom, bottomBar(page), kBottomBarSpacing,
                         zentra::HorizontalAlignment::trailing);
    };
    const auto model = displaysModel;
    // The dialog hangs on the scroll reader, not the form. Its binding is the manager's alert
    // flag, and the second closure reverts the operation on the model.
    return zentra::ScrollViewReader(form).sheet(
        confirmationBinding(model), [model] { model->revertOperation(); },
        [model] { return View(ConfirmationDialog{model}); });
}

}  // namespace displays
