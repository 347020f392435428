#pragma once

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class ColorProfileModule;
struct ColorProfileListEntry;

// The colour-profile customise sheet: the display's profiles in two groups, "+" to start the
// system display calibrator, "−" to delete the selected profile after a confirmation, a
// double click to open a profile's file, and "Done". Presented by the picker while the
// module's showCustomizeSheet holds; its two alert flags start false each time. A view
// value; main actor.
struct CustomizeView {
    zentra::State<bool> showDeleteConfirmation{false};
    zentra::State<bool> showDeleteError{false};
    std::shared_ptr<ColorProfileModule> model;

    zentra::View body() const;

    // Actions.
    void calibrateDisplay() const;
    void openProfile(const ColorProfileListEntry& entry) const;
    void deleteSelectedProfile() const;

private:
    zentra::View profileList() const;
    zentra::View accessoryBar() const;
    zentra::AlertSpec deleteConfirmation() const;
    zentra::AlertSpec deleteFailure() const;
};

}  // namespace displays
