#pragma once

#include <cstdint>
#include <optional>
#include <string>

using ZqTimeInterval = double;  // seconds

using ZqDateComponentsFormatterUnitsStyle = std::int64_t;
inline constexpr ZqDateComponentsFormatterUnitsStyle ZqDateComponentsFormatterUnitsStylePositional = 0;
inline constexpr ZqDateComponentsFormatterUnitsStyle ZqDateComponentsFormatterUnitsStyleFull = 3;

using ZqCalendarUnit = std::uint64_t;
inline constexpr ZqCalendarUnit ZqCalendarUnitSecond = 128;

// Turns a time interval into text such as "15 seconds". English only, and only the
// configuration the pane uses: full unit names (style 3) with seconds alone (units 128);
// any other configuration answers none. A value owned by its model and used on the
// model's executor; it keeps no other state.
class ZqDateComponentsFormatter {
public:
    void setUnitsStyle(ZqDateComponentsFormatterUnitsStyle style) { _unitsStyle = style; }
    ZqDateComponentsFormatterUnitsStyle unitsStyle() const { return _unitsStyle; }
    void setAllowedUnits(ZqCalendarUnit units) { _allowedUnits = units; }
    ZqCalendarUnit allowedUnits() const { return _allowedUnits; }

    std::optional<std::string> stringFromTimeInterval(ZqTimeInterval interval) const;

private:
    ZqDateComponentsFormatterUnitsStyle _unitsStyle = ZqDateComponentsFormatterUnitsStylePositional;
    ZqCalendarUnit _allowedUnits = 0;
};

namespace basilon {

// The interval in whole seconds with the full English unit: rounded to the nearest second
// (halves away from zero), thousands grouped with ",", "second" for exactly 1 or -1, and
// "seconds" otherwise ("0 seconds", "-5 seconds"). None for a value that is not finite or
// does not fit in 64-bit seconds.
std::optional<std::string> fullSecondsText(ZqTimeInterval interval);

}  // namespace basilon
