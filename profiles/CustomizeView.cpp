/*
 * Builds the customise sheet's body: a form with one section that holds the profile list above a
 * bar of "+" and "−" buttons, with both delete alerts attached to that section. The list reads the
 * module's two profile lists each time it is built. It maps its selection to and from the module's
 * selectedProfile through row ids made from each entry's id(). Deleting runs from the confirmation
 * alert to deleteSelectedProfile, then to an uninstall on the window-server actor whose result
 * sets showDeleteError. The failure alert names whichever profile is selected when the alerts are
 * built.
 */
#include "profiles/CustomizeView.h"

#include "profiles/ColorProfileModule.h"

#include "core/WindowServerActor.h"

#include "platform/Morvane.h"
#include "platform/Pigmentor.h"
#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"
#include "platform/halcyra/ZqWorkspace.h"
#include "platform/runtime/MainQueue.h"
#include "platform/runtime/Task.h"

#include <optional>
#include <string>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// The list's width where the sheet has room for it; in a narrower window it takes the
// sheet's width.
constexpr double kListWidth = 400;
// Tall enough for both headers and a few rows, so that a list with few profiles or none
// still reads as a list above its buttons.
constexpr double kListMinimumHeight = 160;
// Row names sit deeper than their headers (16 against 8), so each group reads as nested under its
// header.
constexpr double kRowLeadingInset = 16;
constexpr double kHeaderLeadingInset = 8;
constexpr double kHeaderSpaceAbove = 6;
constexpr double kHeaderSpaceBelow = 2;
// Passed to the help link in the sheet's automatic toolbar placement.
constexpr const char* kHelpAnchor = "dspl-color-profiles";

// Rows and headers start at the list's leading edge.
View leading(View row) {
    // With an unbounded maximum width and leading alignment, the row spans the whole list width
    // and its text stays at the left instead of being centred.
    zentra::FrameSpec fill;
    fill.maxWidth = zentra::kInfinity;
    fill.alignment = zentra::Alignment::leading();
    return row.frame(fill);
}

// A small secondary heading with a little space above and below; leading() lines its edge up with
// the rows.
View sectionHeader(const std::string& text) {
    return leading(zentra::Text(text)
                       .font(zentra::Font::subheadline)
                       .foregroundStyle(zentra::HierarchicalLevel::secondary)
                       .padding(zentra::Edges::leading, kHeaderLeadingInset)
                       .padding(zentra::Edges::top, kHeaderSpaceAbove)
                       .padding(zentra::Edges::bottom, kHeaderSpaceBelow));
}

// An entry whose id() is empty gets the empty string as its row id, so any two such rows would
// share one id.
zentra::ViewId rowId(const ColorProfileListEntry& entry) {
    const auto id = entry.id();
    return zentra::ViewId(id ? id->description() : std::string());
}

// Searches the current-display list first and then the others, returning the first profile entry
// with that row id; separator entries never match, and an id found in neither list gives none.
std::optional<ColorProfileListEntry> entryWithId(const ColorProfileModule& module, const zentra::ViewId& id) {
    for (const auto* list : {&module.currentDisplayProfiles(), &module.otherProfiles()}) {
        for (const auto& entry : *list)
            if (entry.colorProfile && rowId(entry) == id) return entry;
    }
    return std::nullopt;
}

// The selected profile's name as the alerts show it; empty without one.
std::string selectedName(const ColorProfileModule& module) {
    const auto& selected = module.selectedProfile();
    return selected && selected->colorProfile ? selected->colorProfile->name : std::string();
}

}  // namespace

// "Done" clears the module's showCustomizeSheet, the flag the picker's sheet binding reads to
// present this view.
View CustomizeView::body() const {
    const auto module = model;
    auto section =
        zentra::Section({zentra::VStack(zentra::HorizontalAlignment::leading, 0, {profileList(), accessoryBar()})})
            .alert(showDeleteConfirmation.binding(), deleteConfirmation())
            .alert(showDeleteError.binding(), deleteFailure());
    return zentra::Form({section})
        .toolbar(zentra::ToolbarPlacement::automatic, zentra::HelpLink(kHelpAnchor))
        .toolbar(zentra::ToolbarPlacement::confirmationAction,
                 zentra::Button(ZqLocalizedString("Done", "Button, dismiss sheet"),
                                [module] { module->setShowCustomizeSheet(false); }));
}

// self is a copy of this view value, so each row's tap closure keeps the model and state handles
// after this call returns.
View CustomizeView::profileList() const {
    const auto self = *this;
    const auto module = model;
    std::vector<View> rows;
    // The header is pushed even when the group is empty, so both headers always show, and the
    // minimum height keeps room below them.
    const auto addRows = [&](const std::string& header, const std::vector<ColorProfileListEntry>& entries) {
        rows.push_back(sectionHeader(header));
        for (const auto& entry : entries) {
            // Separator entries are skipped here, because the two headers already divide the
            // groups.
            if (!entry.colorProfile) continue;
            rows.push_back(
                leading(zentra::Text(entry.colorProfile->name).padding(zentra::Edges::leading, kRowLeadingInset))
                    .help(entry.colorProfile->displayPath())
                    .onTapGesture([self, entry] { self.openProfile(entry); }, 2)
                    .id(rowId(entry)));
        }
    };
    addRows(ZqLocalizedString("Color profiles for this display", "section header"), module->currentDisplayProfiles());
    addRows(ZqLocalizedString("Other color profiles", "section header"), module->otherProfiles());
    // The getter gives none when nothing is selected or the selection is a separator. The setter
    // ignores none and ids not found in either list, so the module's selection stays as it was in
    // those cases.
    zentra::Binding<std::optional<zentra::ViewId>> selection(
        [module]() -> std::optional<zentra::ViewId> {
            const auto& selected = module->selectedProfile();
            if (!selected || !selected->colorProfile) return std::nullopt;
            return rowId(*selected);
        },
        [module](std::optional<zentra::ViewId> id) {
            if (!id) return;
            if (auto entry = entryWithId(*module, *id)) module->setSelectedProfile(std::move(entry));
        });
    // An ideal rather than a fixed width lets a narrower sheet shrink the list. Top alignment
    // keeps the rows at the top when the list is taller than its rows.
    zentra::FrameSpec size;
    size.idealWidth = kListWidth;
    size.minHeight = kListMinimumHeight;
    size.alignment = zentra::Alignment::top();
    return zentra::List(std::move(rows), selection).frame(size);
}

// "−" only raises the confirmation flag and is enabled only while isSelectedProfileDeletable
// holds. The spacer pushes both buttons to the leading edge.
View CustomizeView::accessoryBar() const {
    const auto self = *this;
    const auto confirmation = showDeleteConfirmation.binding();
    return zentra::HStack({
        zentra::Button(zentra::SystemImage("plus"), [self] { self.calibrateDisplay(); })
            .accessibilityLabel("plus")
            .accessibilityIdentifier("calibrateDisplayButton"),
        zentra::Button(zentra::SystemImage("minus"), [confirmation] { confirmation.set(true); })
            .accessibilityLabel("minus")
            .accessibilityIdentifier("deleteProfileButton")
            .disabled(!model->isSelectedProfileDeletable()),
        zentra::Spacer(),
    });
}

// The title takes the selected profile's name when the alert is built.
zentra::AlertSpec CustomizeView::deleteConfirmation() const {
    const auto self = *this;
    zentra::AlertSpec alert;
    alert.title = basilon::formatLocalized(
        ZqLocalizedString("Are you sure you want to delete the profile \u201C%@\u201D?", ""), {selectedName(*model)});
    alert.message = [] {
        return zentra::Text(ZqLocalizedString("This action can\u2019t be undone.", "alert message"));
    };
    // Cancel carries the default-action shortcut, so Return dismisses the alert; only the
    // destructive button calls deleteSelectedProfile.
    alert.actions = [self] {
        return zentra::Group({
            zentra::Button(
                ZqLocalizedString("Cancel", "Button, cancel the deletion"), [] {}, zentra::ButtonRole::cancel)
                .keyboardShortcut(zentra::KeyboardShortcut::defaultAction()),
            zentra::Button(
                ZqLocalizedString("Delete", "Button, delete the profile"), [self] { self.deleteSelectedProfile(); },
                zentra::ButtonRole::destructive),
        });
    };
    return alert;
}

// Only a title is set, with the selected name, and no message or actions.
zentra::AlertSpec CustomizeView::deleteFailure() const {
    zentra::AlertSpec alert;
    alert.title = basilon::formatLocalized(
        ZqLocalizedString("The profile \u201C%@\u201D couldn\u2019t be deleted.", ""), {selectedName(*model)});
    return alert;
}

// The module's display id is cast to an unsigned 32-bit number for the calibrator.
void CustomizeView::calibrateDisplay() const { CalibrateDisplay(static_cast<std::uint32_t>(model->displayID())); }

// Separator entries are ignored. The URL is copied into the closure as a string and opened on the
// main queue after the tap handler returns.
void CustomizeView::openProfile(const ColorProfileListEntry& entry) const {
    if (!entry.colorProfile) return;
    runtime::mainQueueAsync(
        [url = entry.colorProfile->profileURL.description()] { ZqWorkspace::sharedWorkspace()->openURL(url); });
}

// Does nothing without a selected profile. The profile and the failure binding are captured by
// value, so a later change of selection does not change what is removed.
void CustomizeView::deleteSelectedProfile() const {
    const auto& selected = model->selectedProfile();
    if (!selected || !selected->colorProfile) return;
    const auto failed = showDeleteError.binding();
    // Never cancelled: the removal goes on when the sheet closes first; its last write then
    // lands in the sheet's detached state and shows nothing.
    runtime::Task<>::onMain([profile = selected->colorProfile->profile, failed]() -> runtime::Async<void> {
        // removed lives in the coroutine frame, which stays alive across the co_await, so the
        // actor's closure can write to it by reference.
        bool removed = false;
        co_await WindowServerActor::run(
            [&removed, &profile] { removed = PigmentorProfileUninstall(profile, nullptr); });
        // This is set on success as well: false after a removal and true when the uninstall
        // reports failure, which shows the failure alert.
        failed.set(!removed);
    });
}

}  // namespace displays
