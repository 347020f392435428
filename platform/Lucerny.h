#pragma once

// Lucerny, the brightness framework: so far, whether the evening colour shift is supported.
// Backed by the simulated machine's Lucerny part.
#include "platform/lucerny/YkEveglowClient.h"
