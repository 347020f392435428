#pragma once

#include "presets/PresetListEntry.h"
#include "presets/PresetValidator.h"

#include "platform/Zentra.h"

#include <functional>
#include <optional>

namespace displays {

// The read-only sheet of what is known about one preset: its record, the values only the
// display preset reports (brightness range, expected ambient light, calibration space) and
// its fine-tune calibration. Every rendering reads the entry afresh. "Done" runs `dismiss`.
// Sheet content of the customise-presets sheet; a view value on the main actor.
struct PresetInfoView {
    std::function<void()> dismiss;
    PresetListEntryRef preset;
    std::optional<PresetValidator> validator;

    zentra::View body() const;

private:
    zentra::View gamutSection() const;
    zentra::View transferSection() const;
    zentra::View luminanceSection() const;
    zentra::View optimizationSection() const;
    zentra::View calibrationSection() const;
};

}  // namespace displays
