/*
 * Builds the views of the customise-presets sheet from one shared CustomizePresetsSheetModel.
 * body() gets or makes that model through sheetModel(). It then puts together the table from
 * presetTable() and the controls row from tableControlsView(), and adds the alerts, file panels,
 * editor and info sheets and toolbar buttons. Each button and binding captures the model's shared
 * pointer and calls into it, so a change goes through the model and the views read it back on
 * their next evaluation. The table rows come from the controller's three preset lists, with a
 * header row before each list that is not empty.
 */
#include "preset_editing/CustomizePresetView.h"

#include "preset_editing/EditPresetView.h"
#include "preset_editing/PresetInfoView.h"

#include "presets/PresetDocument.h"

#include "platform/basilon/ZqLocalizedString.h"
#include "platform/kindrel/KrType.h"

namespace displays {
namespace {

using zentra::Binding;
using zentra::View;

// Sizes are in points, for the table's frame and its two fixed columns; the anchor is handed to
// the toolbar's HelpLink.
constexpr double kTableWidth = 355;
constexpr double kTableMinimumHeight = 220;
constexpr double kShowInMenuColumnWidth = 96;
constexpr double kInfoColumnWidth = 40;
constexpr const char* kHelpAnchor = "dspl-presets-customize";

// An icon-only button has no text of its own, so its label and identifier are the only names it
// carries for accessibility. It is shown disabled whenever `enabled` is false.
View symbolButton(std::string symbol, std::string label, std::string identifier, std::function<void()> action,
                  bool enabled) {
    return zentra::Button(zentra::SystemImage(std::move(symbol)), std::move(action))
        .accessibilityLabel(std::move(label))
        .accessibilityIdentifier(std::move(identifier))
        .disabled(!enabled);
}

// A section header inside the table: a row that cannot be selected.
void addSectionHeader(zentra::ErasedTable& table, const std::string& title) {
    // rowIds and cells are parallel: every row needs one id (here a default one) and three cells,
    // one per column, so the two columns after the title get empty views.
    table.rowIds.emplace_back();
    table.cells.push_back({zentra::Text(title).font(zentra::Font::headline), zentra::EmptyView(), zentra::EmptyView()});
}

}  // namespace

View MenuItemToggle::body() const {
    // Both closures hold their own reference to the entry, so the binding reads and writes the
    // entry itself and does not depend on this view value.
    const auto shown = entry;
    // The label is hidden: the column header says what the toggle is.
    return zentra::Toggle(zentra::EmptyView(), Binding<bool>([shown] { return shown->shownInMenu(); },
                                                             [shown](bool on) { shown->setShownInMenu(on); }))
        .accessibilityLabel(ZqLocalizedString("Show in Menu", "column header"))
        .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity});
}

// The first evaluation finds the state empty, makes the model with the view's controller and
// isPresented binding, and stores it. Later evaluations reuse the stored model, so the selection,
// alerts and editor outlive each rebuild of the view.
CustomizePresetsSheetModelRef CustomizePresetView::sheetModel() const {
    auto sheet = _sheet.get();
    if (!sheet) {
        sheet = std::make_shared<CustomizePresetsSheetModel>(controller, isPresented);
        _sheet.set(sheet);
    }
    return sheet;
}

// The selection binding maps the table's selected row id straight to the model's, and the add,
// remove and export state is read from that id.
View CustomizePresetView::presetTable(const CustomizePresetsSheetModelRef& sheet) const {
    zentra::ErasedTable table;
    table.titles = {ZqLocalizedString("Show in Menu", "column header"), ZqLocalizedString("Preset", "column header"),
                    ZqLocalizedString("Info", "column header")};
    // The toggle and info columns are as wide as their headers; the names take the rest.
    table.widths = {kShowInMenuColumnWidth, std::nullopt, kInfoColumnWidth};
    // Sections appear in table order: Default, Reference, Custom. Each one pairs its localized
    // header with a pointer to the controller's list, read without copying the list.
    const std::pair<std::string, const std::vector<PresetListEntryRef>*> sections[] = {
        {ZqLocalizedString("Default", "section header"), &controller->nonReferencePresets()},
        {ZqLocalizedString("Reference", "section header"), &controller->referencePresets()},
        {ZqLocalizedString("Custom", "section header"), &controller->customPresets()},
    };
    for (const auto& [title, entries] : sections) {
        // An empty list gets no header either, so, for example, a display without custom presets
        // shows no Custom section at all.
        if (entries->empty()) continue;
        addSectionHeader(table, title);
        for (const auto& entry : *entries) {
            // The id comes from the same rowID() that selectedPreset() matches against, so a
            // selected id maps back to its entry.
            table.rowIds.push_back(CustomizePresetsSheetModel::rowID(*entry));
            // The cells are the toggle, the name and the info button. The button's accessibility
            // label adds the preset's name, so rows with the same icon can be told apart.
            table.cells.push_back(
                {View(MenuItemToggle{entry}), zentra::Text(entry->name()),
                 zentra::Button(zentra::SystemImage("info.circle"), [sheet, entry] { sheet->showInfo(entry); })
                     .buttonStyle(zentra::ButtonStyleKind::plain)
                     .accessibilityLabel("info " + entry->name())});
        }
    }
    // Writing the selection goes through the model's setter, so choosing a row changes what
    // canAdd(), canRemove() and the export read on the next evaluation.
    table.selection = Binding<std::optional<zentra::ViewId>>(
        [sheet] { return sheet->selectedPresetID(); },
        [sheet](std::optional<zentra::ViewId> id) { sheet->setSelectedPresetID(std::move(id)); });
    // onAppear runs the model's appear(), which selects the current preset and records every
    // toggle's state for Cancel to put back.
    return zentra::Table(std::move(table))
        .frame(zentra::FrameSpec{.idealWidth = kTableWidth, .minHeight = kTableMinimumHeight})
        .onAppear([sheet] { sheet->appear(); });
}

// Add and remove take their enabled state from the model at evaluation time. Of the menu's three
// items, only Import has an enabled check.
View CustomizePresetView::tableControlsView(const CustomizePresetsSheetModelRef& sheet) const {
    auto add = symbolButton(
        "plus", ZqLocalizedString("Add preset", "accessibility label"), "addPreset", [sheet] { sheet->addAsCopy(); },
        sheet->canAdd());
    auto remove = symbolButton(
        "minus", ZqLocalizedString("Remove preset", "accessibility label"), "removePreset",
        [sheet] { sheet->requestRemove(); }, sheet->canRemove());
    // Read now and captured by value, so the menu content, built later in its own closure,
    // disables Import from this evaluation's answer.
    const bool canImport = sheet->canImport();
    auto menu =
        zentra::Menu(
            zentra::SystemImage("ellipsis.circle"),
            [sheet, canImport] {
                return zentra::Group({
                    zentra::Button(ZqLocalizedString("Import\u2026", "Menu item"), [sheet] { sheet->requestImport(); })
                        .disabled(!canImport),
                    zentra::Button(ZqLocalizedString("Export\u2026", "Menu item"), [sheet] { sheet->requestExport(); }),
                    zentra::Button(ZqLocalizedString("Remove All\u2026", "Menu item"),
                                   [sheet] { sheet->requestRemoveAll(); }),
                });
            })
            .accessibilityLabel(ZqLocalizedString("Action menu", "accessibility label"))
            .accessibilityIdentifier("presetActions");
    // The Spacer pushes the three controls to the leading edge.
    return zentra::HStack({add, remove, menu, zentra::Spacer()});
}

View CustomizePresetView::body() const {
    const auto sheet = sheetModel();
    // Both alert specs take the title and message of the model's current alert, so which texts
    // appear depends on the alert type the model last set.
    const auto [title, message] = sheet->alertTexts();
    auto messageView = [message = message] { return zentra::Text(message); };
    zentra::AlertSpec errorAlert{title,
                                 [sheet] {
                                     return zentra::Button(ZqLocalizedString("OK", "Button, dismiss alert"),
                                                           [sheet] { sheet->acknowledgeAlert(); });
                                 },
                                 messageView};
    // The confirmation is used for both delete and remove-all. Cancel carries the default-action
    // shortcut, so the default key dismisses it without deleting. Delete calls confirmAlert(),
    // which acts on whichever confirmation the model asked for.
    zentra::AlertSpec confirmation{
        title,
        [sheet] {
            return zentra::Group({
                zentra::Button(
                    ZqLocalizedString("Cancel", "Button, dismiss alert"), [] {}, zentra::ButtonRole::cancel)
                    .keyboardShortcut(zentra::KeyboardShortcut::defaultAction()),
                zentra::Button(
                    ZqLocalizedString("Delete", "Button, dismiss alert"), [sheet] { sheet->confirmAlert(); },
                    zentra::ButtonRole::destructive),
            });
        },
        messageView};
    auto errorShown = Binding<bool>([sheet] { return sheet->presentErrorAlert(); },
                                    [sheet](bool shown) { sheet->setPresentErrorAlert(shown); });
    auto confirmationShown = Binding<bool>([sheet] { return sheet->presentConfirmationAlert(); },
                                           [sheet](bool shown) { sheet->setPresentConfirmationAlert(shown); });
    auto exporting =
        Binding<bool>([sheet] { return sheet->isExporting(); }, [sheet](bool shown) { sheet->setExporting(shown); });
    auto importing =
        Binding<bool>([sheet] { return sheet->isImporting(); }, [sheet](bool shown) { sheet->setImporting(shown); });
    // The editor and info sheets show while the model holds an editor model or an info preset. A
    // dismissal writes false and closes them in the model; a true is ignored, because only the
    // model opens them.
    auto editing = Binding<bool>([sheet] { return sheet->editPresetViewModel() != nullptr; },
                                 [sheet](bool shown) {
                                     if (!shown) sheet->closeEditor();
                                 });
    auto informing = Binding<bool>([sheet] { return sheet->infoPreset() != nullptr; },
                                   [sheet](bool shown) {
                                       if (!shown) sheet->closeInfo();
                                   });
    // The property-list type identifier limits both file panels: export writes that type and
    // import accepts only it.
    const std::string plist = KrType::propertyList().identifier();
    const auto validator = controller->validator();

    // The error alert is attached to the table and the confirmation to the section, each driven by
    // its own binding from the model.
    auto section =
        zentra::Section({presetTable(sheet).alert(errorShown, errorAlert), tableControlsView(sheet)},
                        zentra::Text(ZqLocalizedString(
                            "Checked presets will appear as options in the Display Menu of Hubpanel.", "Table Header")))
            .alert(confirmationShown, confirmation)
            .fileExporter(exporting, sheet->exportDocument(), plist, sheet->exportDefaultName(),
                          [sheet](const zentra::FileResult& result) { sheet->exportHandler(result); })
            .fileImporter(importing, {plist},
                          [sheet](const zentra::FileResult& result) { sheet->importHandler(result); })
            .sheet(editing, {},
                   [sheet] {
                       // The model is read again when the sheet builds its content; if the editor
                       // model was cleared in between, an empty View is shown instead.
                       const auto model = sheet->editPresetViewModel();
                       return model ? View(EditPresetView{model}) : View();
                   })
            .sheet(informing, {}, [sheet, validator] {
                const auto entry = sheet->infoPreset();
                return entry ? View(PresetInfoView{[sheet] { sheet->closeInfo(); }, entry, validator}) : View();
            });
    // Cancel asks the model to put the toggles back before closing, and Done asks it to apply them
    // to the controller before closing.
    return zentra::Form({section})
        .toolbar(zentra::ToolbarPlacement::automatic, zentra::HelpLink(kHelpAnchor))
        .toolbar(zentra::ToolbarPlacement::cancellationAction,
                 zentra::Button(ZqLocalizedString("Cancel", "Button, dismiss alert"), [sheet] { sheet->cancel(); }))
        .toolbar(zentra::ToolbarPlacement::confirmationAction,
                 zentra::Button(ZqLocalizedString("Done", "Button, dismiss alert"), [sheet] { sheet->done(); }));
}

}  // namespace displays
