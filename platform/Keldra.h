#pragma once

// Keldra, the storage framework, with its control face (the machine's volume layout).
#include "platform/keldra/Keldra.h"
#include "platform/keldra/KeldraControl.h"
