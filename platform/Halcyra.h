#pragma once

// Halcyra, the application toolkit: the platform views that declarative views host (the
// editable text field with its delegate and formatter, the visual-effect view), named
// system colours, fonts and the language width factor.
#include "platform/halcyra/LocalizedWidthFactor.h"
#include "platform/halcyra/ZqColor.h"
#include "platform/halcyra/ZqFont.h"
#include "platform/halcyra/ZqFormatter.h"
#include "platform/halcyra/ZqLayoutConstraint.h"
#include "platform/halcyra/ZqTextField.h"
#include "platform/halcyra/ZqVisualEffectView.h"
