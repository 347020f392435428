#pragma once

// Lucerny, the brightness framework: the per-display brightness properties client, the
// evening colour shift's client and ambient white-point adaptation. Backed by the
// simulated machine's Lucerny part.
#include "platform/lucerny/LumentisClient.h"
#include "platform/lucerny/YkAmbitintClient.h"
#include "platform/lucerny/YkEveglowClient.h"
