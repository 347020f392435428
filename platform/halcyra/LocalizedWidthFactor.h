#pragma once

// How much wider than English the user's language sets its interface text; sheets scale
// their ideal widths by it. Our languages all fit English widths, so it is 1.0. Any
// executor.
double _ZqLocalizedUserInterfaceWidthFactor();
