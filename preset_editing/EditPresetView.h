#pragma once

#include "preset_editing/EditPresetViewModel.h"

#include "platform/Zentra.h"

namespace displays {

// The preset editor: the form over an EditPresetViewModel with its validation messages and
// range hints, the calibration-space note, a help link, "Cancel" and "Save Preset". It holds
// no state: every control writes into the model, which alone judges the input, and the two
// buttons only run the model's closures. Sheet content of the customise-presets sheet; a
// view value built on the main actor.
struct EditPresetView {
    EditPresetViewModelRef model;

    zentra::View body() const;

private:
    zentra::View nameRows() const;
    zentra::View whitePointRows() const;
    zentra::View transferFunctionRows() const;
    zentra::View luminanceRows() const;
    zentra::View optimizationRows() const;
    zentra::View buttonRow() const;
};

// The look of every validation message: caption font, red.
zentra::View HelpText(zentra::View message);

}  // namespace displays
