// Compiles the stand-in views of this folder with the toolkit.
#include "brightness/AmbienceGroupView.h"
