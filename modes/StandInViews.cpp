// Compiles the stand-in views of this folder with the toolkit.
#include "modes/CharacteristicGroupView.h"
#include "modes/MiscellaneousGroupView.h"
#include "modes/ResolutionGroupView.h"
#include "modes/TVDisplayModesGroup.h"
