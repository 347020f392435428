#pragma once

// Tinsmere, the device-information library, with its control face.
#include "platform/tinsmere/Tinsmere.h"
