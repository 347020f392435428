#pragma once

#include "platform/UnifiedLog.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules of the display-mode settings as pure functions over plain facts: choosing the
// best mode of a resolution, ordering refresh rates, the grid's capability, kinds, groups,
// titles and images, the safe-boot and low-resolution tests, the underscan slider and the
// TV policy values. No platform calls, no clock; any thread.
namespace displays {

// One line a rule asks its caller to log, at the level given.
struct RuleLogLine {
    ulog::Level level;
    std::string message;
    bool operator==(const RuleLogLine&) const = default;
};

// ---- Numbers ----

// A double as a signed 32-bit integer, or none when it is not finite, has a fraction, or
// lies outside the 32-bit range.
std::optional<std::int32_t> checkedInt32(double value);
// The whole number nearest to a double, halves going away from zero; none when the value is
// not finite or the result lies outside the 64-bit range.
std::optional<std::int64_t> roundedHalfAwayFromZero(double value);

// ---- Modes and refresh rates ----

// The facts of one display mode that the mode rules read.
struct ModeFacts {
    std::int32_t number = 0;
    std::string resolutionString;
    std::string refreshString;
    float scanRate = 0.0f;
    std::int32_t fixPtRefreshRate = 0;
    bool isVRR = false;
    bool isVelomode = false;
};

// The best mode among `candidates` for a display showing `current`: among candidates of the
// same variability an exact rate, else the closest (the earlier of equal distances); a
// variable-rate current mode falls back to all candidates. `chosen` indexes `candidates`.
struct BestModeChoice {
    std::optional<std::size_t> chosen;
    std::vector<RuleLogLine> lines;
};
BestModeChoice chooseBestMode(const ModeFacts& current, const std::vector<ModeFacts>& candidates);

// The refresh-rate lists of one resolution: indexes into the modes given, each list from the
// highest fixed-point rate to the lowest, modes of equal rate in the reverse of the order
// given.
struct RefreshLists {
    std::vector<std::size_t> velomode;
    std::vector<std::size_t> standard;
    std::vector<std::size_t> vrr;
};
RefreshLists sortRefreshRates(const std::vector<ModeFacts>& modes);

// The rows of the refresh-rate picker: the first adaptive mode, the first variable mode (each
// followed by a divider when fixed rates follow), then every fixed-rate mode.
enum class RefreshRowKind { velomode, vrr, standard, divider };
struct RefreshRow {
    RefreshRowKind kind;
    std::size_t index = 0;  // into the list of its kind; 0 for a divider
    bool operator==(const RefreshRow&) const = default;
};
std::vector<RefreshRow> refreshRows(std::size_t velomodeCount, std::size_t vrrCount, std::size_t standardCount);

// A mode too small for comfortable use: under 1024 x 720, or 720 x 1024 when the display is
// turned by 90 or 270 degrees.
bool isLowResolution(std::int32_t width, std::int32_t height, std::int32_t orientation);

// A mode's size in pixels: its size in points times its scale, rounded.
struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
PixelSize pixelSize(std::int32_t width, std::int32_t height, float scale);
// Whether the panel scales a mode's picture: its pixel size differs from the native mode's.
// A refresh rate alone never makes a mode scaled, nor does a high-density mode drawing the
// panel's own pixels.
bool isScaledMode(PixelSize mode, PixelSize native);

// ---- The resolution grid ----

// The groups that lay out the grid; the ordinal is what comparisons use.
enum class ResolutionActiveGroup {
    activeGroupCrisplane,
    activeGroupMiniCrisplane,
    activeGroupMiniAltCrisplane,
    activeGroupAltCrisplane,
    activeGroup4K,
    activeGroupMini4K,
    activeGroupMaxTypes,
};
std::string_view groupName(ResolutionActiveGroup group);

// One mode of kind 0, as the capability test reads it.
struct GridModeFacts {
    float scale = 1.0f;
    bool isNative = false;
};
// A 4K display with four or five modes of kind 0, each of scale exactly 1.0 native.
bool is4KChicletCapable(bool is4K, const std::vector<GridModeFacts>& kindZeroModes);
// A built-in high-density display, or a 4K-chiclet-capable one.
bool isChicletCapable(bool isBuiltInCrisplane, bool fourKChicletCapable);

// The numbered kind of resolutions shown: 0 for the grid (the grid wanted and the list
// default off), else 1 or 2 for a 4K-chiclet-capable display, 0 or 5 for any other.
std::int32_t resolutionKind(bool preferChicletView, bool showAsList, bool fourKChicletCapable, bool showAllModes);

// The group a display's modes of kind 0 put it in, with the debug line that goes with it;
// none keeps the group it has.
struct GroupChoice {
    std::optional<ResolutionActiveGroup> group;
    std::optional<std::string> line;
    bool operator==(const GroupChoice&) const = default;
};
struct GroupFacts {
    bool isBuiltIn = false;
    bool fourKChicletCapable = false;
    std::size_t kindZeroCount = 0;
    bool thirdModeIsDefault = false;  // read only for a built-in display with three modes or more
    bool hasSmallBuiltinCrisplane = false;
};
GroupChoice chooseActiveGroup(const GroupFacts& facts);

// Whether safe boot disables the grid button at `index`, given the group and the number of
// resolutions of kind 0.
bool isChicletDisabledInSafeBoot(ResolutionActiveGroup group, std::size_t kindZeroCount, std::int64_t index);

// The position of the default resolution among `strings` taken in reverse order; -1 when it
// is not listed.
std::int64_t defaultResolutionIndex(const std::vector<std::string>& strings, const std::string& defaultString);

// A list row's text: "3008 × 1692 (Default)" for the default resolution, else the string.
std::string labelForResolution(const std::string& resolution, const std::string& defaultString);

// The grid shows at most five chiclets, one per image "Resolution1" to "Resolution5".
inline constexpr std::int64_t kMaxChiclets = 5;
// How many chiclets a grid of `count` strings shows: 0 to 5.
std::int64_t visibleChiclets(std::int64_t count);
// The image of chiclet `index` in a grid of `count` strings: "Resolution" + (shown − index),
// always one of "Resolution1" to "Resolution5"; none for an index that shows no chiclet.
std::optional<std::string> chicletImageName(std::int64_t count, std::int64_t index);

// The title row under the chiclets for n chiclets with the default at d.
enum class TitleCellKind { largerText, fadeLineLeft, spacer, defaultTitle, fadeLineRight, moreSpace };
struct TitleCell {
    TitleCellKind kind;
    std::int64_t span = 1;  // cells a fade line spans
    bool operator==(const TitleCell&) const = default;
};
std::vector<TitleCell> chicletTitleRow(std::int64_t n, std::int64_t d);

// ---- Underscan ----

// The underscan slider of one display, fixed from its limits.
struct UnderscanSlider {
    double lower = 0.0;
    double upper = 1.0;
    bool validRange = false;  // the limits span at least 1
    bool useSteps = false;    // the limits span less than 12: whole steps
    bool operator==(const UnderscanSlider&) const = default;
};
UnderscanSlider underscanSlider(std::int32_t minimum, std::int32_t maximum);
// The slider's position for the display's setting: the setting mirrored within the range
// (its maximum at the "Off" end); 0.0 without a valid range.
double underscanSliderValue(const UnderscanSlider& slider, std::int32_t underscan);
// The setting to write for a slider value: the nearest whole number (halves away from zero)
// clamped into the range, mirrored; none without a valid range, for a value that is not a
// number, or when the whole number is the current position.
std::optional<std::int32_t> underscanToWrite(const UnderscanSlider& slider, double value, std::int32_t underscan);

// ---- TV connection policy ----

enum class TVPolicy { ask, mirrorDisplay, mirrorWindow, extend };
inline constexpr TVPolicy kAllTVPolicies[] = {TVPolicy::ask, TVPolicy::mirrorDisplay, TVPolicy::mirrorWindow,
                                              TVPolicy::extend};
// The policy of a window-server value (0, 1, 2, 4); none for any other value.
std::optional<TVPolicy> tvPolicy(std::uint32_t value);
std::uint32_t tvPolicyValue(TVPolicy policy);
std::string tvPolicyTitle(TVPolicy policy);
std::string tvPolicySubtitle(TVPolicy policy);

// ---- Switches on their way ----

// The values of one setting (a mode number, a rotation) sent to a display that it has not
// shown yet, in the order sent; a display carries them out in that order.
class SwitchesUnderWay {
public:
    // Whether `value` has to be sent to a display showing `shown`: not when the display will
    // end up showing it anyway (the last value on its way, or, with none, the one it shows).
    bool needsSending(std::int32_t value, std::int32_t shown) const;
    void sent(std::int32_t value) { _values.push_back(value); }
    // A rebuild found the display showing `shown`: the values up to the first that equals it
    // have been carried out.
    void seen(std::int32_t shown);
    // Whether a display showing `shown` has carried out every value on its way (as `seen`
    // would find it).
    bool doneAt(std::int32_t shown) const;
    void clear() { _values.clear(); }
    bool empty() const { return _values.empty(); }
    const std::vector<std::int32_t>& values() const { return _values; }

private:
    std::vector<std::int32_t> _values;
};

}  // namespace displays
