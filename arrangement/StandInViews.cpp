// Compiles the stand-in views of this folder with the toolkit.
#include "arrangement/ArrangementSheet.h"
