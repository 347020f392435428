#pragma once

// Appservira, the application services: the desktop-picture service.
#include "platform/appservira/DesktopPicture.h"
