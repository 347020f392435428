#pragma once

// The simulated machine's file tree: its root and the mapping of machine paths to it.
#include "platform/machine/FileRoot.h"
