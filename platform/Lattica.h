#pragma once

// Lattica, the graphics library: geometry, colour spaces and colours, data providers,
// bitmap images and bitmap contexts, and its control face for faults.
#include "platform/lattica/BitmapContext.h"
#include "platform/lattica/BitmapLayout.h"
#include "platform/lattica/ColorSpace.h"
#include "platform/lattica/DataProvider.h"
#include "platform/lattica/Geometry.h"
#include "platform/lattica/Image.h"
#include "platform/lattica/LatticaControl.h"
