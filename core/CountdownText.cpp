/*
 * Makes the countdown's formatter and turns a number of seconds into its text, giving empty text
 * when the formatter returns none.
 */
#include "core/CountdownText.h"

namespace displays {

ZqDateComponentsFormatter makeCountdownFormatter() {
    ZqDateComponentsFormatter formatter;
    formatter.setUnitsStyle(ZqDateComponentsFormatterUnitsStyleFull);
    formatter.setAllowedUnits(ZqCalendarUnitSecond);
    return formatter;
}

std::string countdownText(const ZqDateComponentsFormatter& formatter, double seconds) {
    return formatter.stringFromTimeInterval(seconds).value_or(std::string());
}

}  // namespace displays
