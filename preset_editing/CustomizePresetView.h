#pragma once

#include "preset_editing/CustomizePresetsSheetModel.h"

#include "presets/PresetsModule.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

// The customise-presets sheet: the display's presets in one table with "Show in Menu"
// toggles, the add, remove and action-menu controls under it, "Cancel" and "Done", and the
// editor, information sheet, alerts and file panels it presents. Its state lives in a
// CustomizePresetsSheetModel made on its first evaluation and kept for the presentation.
// Sheet content of the preset picker, bound to the module's showCustomizeSheet; a view value
// on the main actor.
struct CustomizePresetView {
    CustomizePresetView(std::shared_ptr<PresetsModule> controller, zentra::Binding<bool> isPresented)
        : controller(std::move(controller)), isPresented(std::move(isPresented)) {}

    std::shared_ptr<PresetsModule> controller;
    zentra::Binding<bool> isPresented;

    zentra::View body() const;

private:
    CustomizePresetsSheetModelRef sheetModel() const;
    zentra::View presetTable(const CustomizePresetsSheetModelRef& sheet) const;
    zentra::View tableControlsView(const CustomizePresetsSheetModelRef& sheet) const;

    zentra::State<CustomizePresetsSheetModelRef> _sheet{nullptr};
};

// The "Show in Menu" cell of one row: a toggle with its label hidden, bound to the entry.
struct MenuItemToggle {
    PresetListEntryRef entry;
    zentra::View body() const;
};

}  // namespace displays
