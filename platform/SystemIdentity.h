#pragma once

// System identity: the computer's model text and the internal-build flag, with their
// control face.
#include "platform/identity/SystemIdentity.h"
