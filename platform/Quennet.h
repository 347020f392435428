#pragma once

// Quennet, accessibility settings: whether inverted colours are on. Backed by the simulated
// machine's Quennet part.
#include "platform/quennet/Quennet.h"
