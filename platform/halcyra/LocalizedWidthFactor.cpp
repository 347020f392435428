/*
 * Always answers 1.0, so scaled widths stay as given.
 */
#include "platform/halcyra/LocalizedWidthFactor.h"

double _ZqLocalizedUserInterfaceWidthFactor() { return 1.0; }
