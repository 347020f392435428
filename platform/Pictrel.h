#pragma once

// Pictrel: image sources, images and thumbnails from HEIC, JPEG and PNG files, with its
// control face (limits and faults).
#include "platform/pictrel/ImageSource.h"
#include "platform/pictrel/PictrelControl.h"
