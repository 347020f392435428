#pragma once

// Sysconfa, system configuration: the computer's name.
#include "platform/sysconfa/YcDynamicStore.h"
