#pragma once

// Pigmentor, colour management: installed and registered profiles, their tags, digests and
// URLs, a display device's identifier and custom profiles, profile removal and its
// notifications. Backed by the simulated machine's colour-profile part, over real ICC
// profile files in the machine's file tree, read with LittleCMS.
#include "platform/pigmentor/JqURL.h"
#include "platform/pigmentor/PathTexts.h"
#include "platform/pigmentor/PigmentorCalls.h"
#include "platform/pigmentor/PigmentorTypes.h"
