// Compiles the stand-in views of this folder with the toolkit.
#include "profiles/ProfileGroupView.h"
