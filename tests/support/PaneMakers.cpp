/*
 * Gives tests the shell's own pane makers through displays::registerPaneMakers.
 */
#include "tests/support/MachineTest.h"

#include "shell/PaneMakers.h"

void registerTestMakers() { displays::registerPaneMakers(); }
