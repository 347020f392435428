#pragma once

#include "preset_editing/EditPresetViewModel.h"

#include "tests/support/MachineTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace displays {

// A machine whose display 1 answers luminance correction factors from a table, with a
// display's limits and a record to edit built by hand, and the editor model made from them.
class EditorTest : public MachineTest {
protected:
    void SetUp() override;

    // Limits: names 64 bytes, descriptions 200, gamuts [0, 1, 5], white points [0, 1, 3, 4],
    // custom x 0.28 ... 0.36 and y 0.28 ... 0.38, transfer functions [0, 1, 2, 4], pure power
    // 1.0 ... 2.6, gamma boost 1.0 ... 1.5, SDR 100 ... 1000, HDR 400 ... 1600, global
    // backlight, PQ, host tone mapping, latency modes [0, 1], perceptual optimisations [0, 1].
    static PresetValidator limits();
    // "Studio": P3, D65, pure power 2.2, SDR 500, no HDR, global backlight on.
    static PresetRecord record();

    // The factors display 1 answers per white point (calibration space 0); others are 1.0.
    void useCorrections(std::vector<std::pair<std::uint32_t, double>> factors);

    EditPresetViewModelRef makeModel(const PresetRecord& presetData, const PresetValidator& validator,
                                     std::vector<std::string> names = {"Studio", "Design"});

    int cancels = 0;
    std::vector<std::string> saved;  // names of the records handed to onSave
};

}  // namespace displays
