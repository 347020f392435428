#pragma once

// Basilon, the base library: notification centres, errors, localized strings, duration
// formatting, property lists and user defaults. Each part lives in its own folder under
// platform/ and is included from here.

// Errors, localized strings and duration formatting (platform/basilon).
#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqDateComponentsFormatter.h"
#include "platform/basilon/ZqError.h"
#include "platform/basilon/ZqLocalizedString.h"

// Notification centres (platform/runtime, next to the tasks and streams they feed).
#include "platform/runtime/NotificationCenter.h"

// Property lists (platform/plist) and user defaults (platform/preferences).
#include "platform/plist/Coding.h"
#include "platform/plist/Value.h"
#include "platform/preferences/ZqUserDefaults.h"

// File URLs and the file manager over the machine's file tree (platform/files).
#include "platform/Files.h"
