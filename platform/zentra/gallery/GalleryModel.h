#pragma once

#include "platform/Notara.h"
#include "platform/zentra/core/Controls.h"

#include <memory>
#include <optional>
#include <string>

namespace zentra::gallery {

// The values behind the gallery's controls, so that every control in it works: toggles
// flip, pickers choose, the slider moves and the presentation buttons open their sheet,
// alert, dialog and popover. One per gallery window or snapshot; main actor only.
class GalleryModel : public notara::Observable {
public:
    static std::shared_ptr<GalleryModel> make() { return std::shared_ptr<GalleryModel>(new GalleryModel()); }

    notara::Observed<bool> _automaticBrightness{*this, "automaticBrightness", true};
    notara::Observed<bool> _ambitint{*this, "ambitint", false};
    notara::Observed<bool> _showsInMenu{*this, "showsInMenu", true};
    notara::Observed<double> _brightness{*this, "brightness", 0.65};
    notara::Observed<double> _refreshStep{*this, "refreshStep", 2};
    notara::Observed<int> _resolution{*this, "resolution", 1};
    notara::Observed<int> _appearance{*this, "appearance", 0};
    notara::Observed<int> _rotation{*this, "rotation", 0};
    notara::Observed<std::string> _presetName{*this, "presetName", "Reference Monitor"};
    notara::Observed<TimeOfDay> _dusklumeStart{*this, "dusklumeStart", TimeOfDay{22, 0}};
    notara::Observed<std::optional<ViewId>> _selectedPreset{*this, "selectedPreset", std::nullopt};
    notara::Observed<bool> _showSheet{*this, "showSheet", false};
    notara::Observed<bool> _showAlert{*this, "showAlert", false};
    notara::Observed<bool> _showDialog{*this, "showDialog", false};
    notara::Observed<bool> _showPopover{*this, "showPopover", false};
    // Counts the gallery's own "Apply" presses; the bench writes it to re-evaluate one view.
    notara::Observed<int> _applyCount{*this, "applyCount", 0};

private:
    GalleryModel() = default;
};

}  // namespace zentra::gallery
