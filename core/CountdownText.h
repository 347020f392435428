#pragma once

#include "platform/basilon/ZqDateComponentsFormatter.h"

#include <chrono>
#include <string>

// The numbers and the text of the confirm-or-revert countdown. Pure; any thread.
namespace displays {

// A change that needs confirmation is kept this long unless the user confirms it.
inline constexpr double kCountdownStartSeconds = 15.0;
inline constexpr std::chrono::seconds kCountdownTickInterval{1};

// The formatter the countdown text comes from: unit names in full, seconds only.
ZqDateComponentsFormatter makeCountdownFormatter();

// The remaining time as the formatter writes it ("15 seconds"), or empty text when the
// formatter gives none.
std::string countdownText(const ZqDateComponentsFormatter& formatter, double seconds);

}  // namespace displays
