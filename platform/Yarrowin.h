#pragma once

// Yarrowin, device-driver access: hardware probe requests on a driver service.
#include "platform/yarrowin/YrService.h"
