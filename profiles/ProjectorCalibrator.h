#pragma once

#include "core/Forward.h"

// Starts Halora's projector calibrator for a display, loading the framework at run time.
// Without the framework nothing happens and nothing is logged; without its entry the error
// is logged. Main actor; the entry is called synchronously.
namespace displays {

void openProjectorCalibrator(DisplayID displayID);

}  // namespace displays
