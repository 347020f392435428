#pragma once

// The kernel's memory calls: anonymous mappings, unmapping and vm_protect, with the
// machine's journal and mapping fault.
#include "platform/kernel/KernelMemory.h"
