#pragma once

// Lumentis, display services: brightness get and set with its commit, the brightness
// controls' capabilities, ambient-light reset and per-display notifications. Backed by the
// simulated machine's Lumentis part.
#include "platform/lumentis/LumentisCalls.h"
