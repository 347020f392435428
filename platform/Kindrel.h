#pragma once

// Kindrel, the uniform type identifiers: types made from identifiers, the predefined
// types, and conformance (a tablet's type conforms to the tablet type).
#include "platform/kindrel/KrType.h"
