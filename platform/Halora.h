#pragma once

// Halora, the ambient-display framework: present or absent, and its wake entry. Backed by
// the simulated machine's Halora part.
#include "platform/halora/Halora.h"
