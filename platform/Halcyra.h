#pragma once

// Halcyra, the application toolkit: the platform views that declarative views host (the
// editable text field with its delegate and formatter, the visual-effect view), named
// system colours, fonts and the language width factor; and its non-UI parts: images,
// windows (the pane's occlusion state, the window system's borderless windows), modifier
// keys and global event monitors, screens, the workspace and the system beep, and the
// application's notifications.
#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/halcyra/LocalizedWidthFactor.h"
#include "platform/halcyra/ZqColor.h"
#include "platform/halcyra/ZqEvent.h"
#include "platform/halcyra/ZqFont.h"
#include "platform/halcyra/ZqFormatter.h"
#include "platform/halcyra/ZqImage.h"
#include "platform/halcyra/ZqLayoutConstraint.h"
#include "platform/halcyra/ZqScreen.h"
#include "platform/halcyra/ZqTextField.h"
#include "platform/halcyra/ZqVisualEffectView.h"
#include "platform/halcyra/ZqWindow.h"
#include "platform/halcyra/ZqWorkspace.h"
