#pragma once

// Zentra's painter: the laid-out tree drawn with Cairo and Pango, control chrome, the
// symbol set, and PNG snapshots of any view at any size.
#include "platform/zentra/paint/Raster.h"
#include "platform/zentra/paint/Snapshot.h"
#include "platform/zentra/paint/Symbols.h"
#include "platform/zentra/paint/TreePainter.h"
