// Compiles the stand-in views of this folder with the toolkit.
#include "roles/AddDisplayMenuView.h"
#include "roles/AdvancedSettingsView.h"
#include "roles/TandelGroupView.h"
