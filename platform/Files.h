#pragma once

// Basilon's file URLs and file manager over the machine's file tree. (Basilon's other
// parts are gathered in platform/Basilon.h.)
#include "platform/files/ZqFileManager.h"
#include "platform/files/ZqURL.h"
