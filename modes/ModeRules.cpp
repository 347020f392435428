/*
 * Holds the value rules behind the display pane: picking the mode of another resolution whose rate
 * is closest to the current one, sorting refresh rates into velomode, variable and standard lists
 * and laying them out as rows, choosing the resolution grid's kind, group, chiclet images and
 * title cells, mirroring the underscan slider, and translating TV policies. Most take plain facts
 * about modes and return indices, enums or strings rather than touching a display. chooseBestMode
 * collects its log lines in the result for the caller. SwitchesUnderWay tracks mode numbers sent
 * but not yet shown.
 */
#include "modes/ModeRules.h"

#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace displays {

namespace {

std::string quotedText(const std::string& text) { return "\u201C" + text + "\u201D"; }

// A mode counts as variable-rate when it is VRR or velomode; chooseBestMode matches candidates on
// this kind first.
bool isVariable(const ModeFacts& mode) { return mode.isVRR || mode.isVelomode; }

// One pass of the exact-or-closest rule; `filter` keeps the candidates the pass looks at.
template <class Filter>
std::optional<std::size_t> closestRate(const ModeFacts& current, const std::vector<ModeFacts>& candidates,
                                       std::vector<RuleLogLine>& lines, Filter filter) {
    // An exact scan-rate match returns at once; otherwise the smallest absolute difference wins,
    // and the earliest candidate keeps a tie since only a strictly smaller distance replaces it. A
    // distance of 1000000 or more is never chosen. E.g. current 60, candidates 120, 59.94, 50:
    // distances 60, 0.06, 10 give index 1.
    std::optional<std::size_t> best;
    float bestDistance = 1000000.0f;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& candidate = candidates[i];
        if (!filter(candidate, lines)) continue;
        if (candidate.scanRate == current.scanRate) {
            lines.push_back(
                {ulog::Level::debug, "Found an exact scan rate match for " + quotedText(current.refreshString) + "."});
            return i;
        }
        const float distance = std::fabs(candidate.scanRate - current.scanRate);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::string choiceText(const std::vector<ModeFacts>& candidates, std::optional<std::size_t> chosen,
                       const ModeFacts& current) {
    // With nothing chosen, number and rate print as nil; otherwise e.g. mode 3 with rate text R
    // gives: 3 rate “R” as closest to “current”.
    const std::string number = chosen ? std::to_string(candidates[*chosen].number) : "nil";
    const std::string rate = chosen ? candidates[*chosen].refreshString : "(nil)";
    return number + " rate " + quotedText(rate) + " as closest to " + quotedText(current.refreshString) + ".";
}

}  // namespace

// Accepts only finite whole values within the int32 range: -7.0 gives -7, while 2.5, NaN or 3e9
// give none.
std::optional<std::int32_t> checkedInt32(double value) {
    if (!std::isfinite(value) || value != std::trunc(value)) return std::nullopt;
    if (value < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        value > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int64_t> roundedHalfAwayFromZero(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(value);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

// The first pass looks only at candidates of the current mode's kind, fixed or variable, logging
// each one skipped. Only a variable current mode falls back to a second pass; a fixed current mode
// with no fixed candidate ends with none chosen. The final Chose mode line is added in every case.
BestModeChoice chooseBestMode(const ModeFacts& current, const std::vector<ModeFacts>& candidates) {
    BestModeChoice choice;
    const bool wantVariable = isVariable(current);
    choice.chosen = closestRate(
        current, candidates, choice.lines, [wantVariable](const ModeFacts& candidate, std::vector<RuleLogLine>& lines) {
            if (isVariable(candidate) == wantVariable) return true;
            lines.push_back(
                {ulog::Level::debug, "Ignoring " +
                                         quotedText(candidate.resolutionString + " (" + candidate.refreshString + ")") +
                                         " (fixed vs. variable rate)."});
            return false;
        });
    if (wantVariable && !choice.chosen) {
        choice.lines.push_back({ulog::Level::defaultLevel,
                                "No matching variable refresh rate mode found. Checking fixed refresh rate..."});
        // This pass filters nothing, so the closest mode of any kind wins.
        choice.chosen = closestRate(current, candidates, choice.lines,
                                    [](const ModeFacts&, std::vector<RuleLogLine>&) { return true; });
        choice.lines.push_back({ulog::Level::defaultLevel, "Fall back to fixed refresh rate with mode " +
                                                               choiceText(candidates, choice.chosen, current)});
    }
    choice.lines.push_back({ulog::Level::defaultLevel, "Chose mode " + choiceText(candidates, choice.chosen, current)});
    return choice;
}

RefreshLists sortRefreshRates(const std::vector<ModeFacts>& modes) {
    // Sorts indices rather than modes, ascending by fixPtRefreshRate with a stable sort, then
    // walks them backwards so each list runs highest rate first and equal rates come out in
    // reverse input order. E.g. modes 60, 120, 60 VRR give standard [1, 0] and vrr [2].
    std::vector<std::size_t> order(modes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&modes](std::size_t a, std::size_t b) {
        return modes[a].fixPtRefreshRate < modes[b].fixPtRefreshRate;
    });
    RefreshLists lists;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto& mode = modes[*it];
        // Velomode is tested first, so a mode flagged both velomode and VRR lands in the velomode
        // list.
        if (mode.isVelomode) {
            lists.velomode.push_back(*it);
        } else if (mode.isVRR) {
            lists.vrr.push_back(*it);
        } else {
            lists.standard.push_back(*it);
        }
    }
    return lists;
}

// One row each for velomode and VRR when there are any, each followed by a divider only when
// standard rows come after, then one row per standard rate carrying its index. E.g. counts 2, 1, 3
// give velomode, divider, vrr, divider, standard 0 to 2; counts 1, 0, 0 give velomode alone.
std::vector<RefreshRow> refreshRows(std::size_t velomodeCount, std::size_t vrrCount, std::size_t standardCount) {
    std::vector<RefreshRow> rows;
    if (velomodeCount > 0) {
        rows.push_back({RefreshRowKind::velomode, 0});
        if (standardCount > 0) rows.push_back({RefreshRowKind::divider, 0});
    }
    if (vrrCount > 0) {
        rows.push_back({RefreshRowKind::vrr, 0});
        if (standardCount > 0) rows.push_back({RefreshRowKind::divider, 0});
    }
    for (std::size_t i = 0; i < standardCount; ++i) rows.push_back({RefreshRowKind::standard, i});
    return rows;
}

// At 90 or 270 degrees the thresholds swap: 800 × 1280 rotated is not low, while unrotated its
// width under 1024 makes it low.
bool isLowResolution(std::int32_t width, std::int32_t height, std::int32_t orientation) {
    if (orientation == 90 || orientation == 270) return width < 720 || height < 1024;
    return width < 1024 || height < 720;
}

// Multiplies in double and rounds half away from zero, e.g. 1511 at scale 1.5 gives 2266.5 and so
// 2267.
PixelSize pixelSize(std::int32_t width, std::int32_t height, float scale) {
    return {std::llround(double(width) * scale), std::llround(double(height) * scale)};
}

bool isScaledMode(PixelSize mode, PixelSize native) { return mode != native; }

// A value outside the listed cases falls back to the first group's name.
std::string_view groupName(ResolutionActiveGroup group) {
    switch (group) {
        case ResolutionActiveGroup::activeGroupCrisplane: return "activeGroupCrisplane";
        case ResolutionActiveGroup::activeGroupMiniCrisplane: return "activeGroupMiniCrisplane";
        case ResolutionActiveGroup::activeGroupMiniAltCrisplane: return "activeGroupMiniAltCrisplane";
        case ResolutionActiveGroup::activeGroupAltCrisplane: return "activeGroupAltCrisplane";
        case ResolutionActiveGroup::activeGroup4K: return "activeGroup4K";
        case ResolutionActiveGroup::activeGroupMini4K: return "activeGroupMini4K";
        case ResolutionActiveGroup::activeGroupMaxTypes: return "activeGroupMaxTypes";
    }
    return "activeGroupCrisplane";
}

// Needs a 4K display with exactly 4 or 5 kind-zero modes, each either scaled (scale other than 1)
// or native; one unscaled, non-native mode rules it out.
bool is4KChicletCapable(bool is4K, const std::vector<GridModeFacts>& kindZeroModes) {
    if (!is4K) return false;
    if (kindZeroModes.size() != 4 && kindZeroModes.size() != 5) return false;
    return std::all_of(kindZeroModes.begin(), kindZeroModes.end(),
                       [](const GridModeFacts& mode) { return mode.scale != 1.0f || mode.isNative; });
}

bool isChicletCapable(bool isBuiltInCrisplane, bool fourKChicletCapable) {
    return isBuiltInCrisplane || fourKChicletCapable;
}

// Returns 0 when the chiclet view is preferred and not shown as a list; otherwise
// 4K-chiclet-capable displays get 2 with all modes or 1, others 5 with all modes or 0. E.g.
// preferred but shown as a list, not capable, all modes gives 5.
std::int32_t resolutionKind(bool preferChicletView, bool showAsList, bool fourKChicletCapable, bool showAllModes) {
    if (preferChicletView && !showAsList) return 0;
    if (fourKChicletCapable) return showAllModes ? 2 : 1;
    return showAllModes ? 5 : 0;
}

// External displays get a 4K group only when 4K chiclet capable with 4 (mini) or 5 kind-zero
// modes. Built-ins with fewer than 3 get the alt group, small built-ins pick mini or mini-alt by
// whether the third mode is the default, and others get alt unless it is. Every other case returns
// a default-constructed GroupChoice.
GroupChoice chooseActiveGroup(const GroupFacts& facts) {
    using enum ResolutionActiveGroup;
    if (!facts.isBuiltIn) {
        if (facts.fourKChicletCapable && facts.kindZeroCount == 4)
            return {activeGroupMini4K, "Active display group is mini4KGroup"};
        if (facts.fourKChicletCapable && facts.kindZeroCount == 5)
            return {activeGroup4K, "Active display group is fourKGroup"};
        return {};
    }
    if (facts.kindZeroCount < 3) return {activeGroupAltCrisplane, "Active display group is altCrisplaneGroup"};
    if (facts.hasSmallBuiltinCrisplane) {
        if (facts.thirdModeIsDefault) return {activeGroupMiniCrisplane, "Active display group is miniCrisplaneGroup"};
        return {activeGroupMiniAltCrisplane, "Active display group is miniAltCrisplaneGroup"};
    }
    if (!facts.thirdModeIsDefault) return {activeGroupAltCrisplane, "Active display group is altCrisplaneGroup"};
    return {};
}

// Mini groups with a kind-zero count other than 2 or 3 disable only indices above 1, and only when
// the count is exactly 4; everywhere else indices above 2 are disabled. E.g. mini with 4 modes
// disables index 2, mini with 5 disables none.
bool isChicletDisabledInSafeBoot(ResolutionActiveGroup group, std::size_t kindZeroCount, std::int64_t index) {
    const bool mini = group == ResolutionActiveGroup::activeGroupMiniCrisplane ||
                      group == ResolutionActiveGroup::activeGroupMiniAltCrisplane;
    if (mini && kindZeroCount != 2 && kindZeroCount != 3) return kindZeroCount == 4 && index > 1;
    return index > 2;
}

// Searches from the end and returns the position counted from the end, or -1 when absent. E.g.
// strings A, B, C give 0 for C and 2 for A.
std::int64_t defaultResolutionIndex(const std::vector<std::string>& strings, const std::string& defaultString) {
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (strings[strings.size() - 1 - i] == defaultString) return static_cast<std::int64_t>(i);
    }
    return -1;
}

// Only the default resolution gets the localized (Default) suffix; every other string comes back
// unchanged.
std::string labelForResolution(const std::string& resolution, const std::string& defaultString) {
    if (resolution != defaultString) return resolution;
    const auto format = ZqLocalizedString(
        "%@ (Default)", "To convert \u201C3008 \u00D7 1692\u201D to \u201C3008 \u00D7 1692 (Default)\u201D");
    return basilon::formatLocalized(format, {resolution});
}

std::int64_t visibleChiclets(std::int64_t count) { return std::clamp<std::int64_t>(count, 0, kMaxChiclets); }

// Images are numbered from the right: with 3 shown, index 0 is Resolution3 and index 2 is
// Resolution1; an index outside the shown range gives none.
std::optional<std::string> chicletImageName(std::int64_t count, std::int64_t index) {
    const auto shown = visibleChiclets(count);
    if (index < 0 || index >= shown) return std::nullopt;
    return "Resolution" + std::to_string(shown - index);
}

// Starts with largerText and ends with moreSpace; between them come a left fade line of min(d-1,
// 3) from d of 2, spacers as d passes 2 and 3, defaultTitle when d lies strictly between 0 and
// n-1, then a right fade line of min(n-2-d, 3) and its spacers. E.g. n 5, d 2: largerText,
// fadeLineLeft 1, defaultTitle, fadeLineRight 1, moreSpace.
std::vector<TitleCell> chicletTitleRow(std::int64_t n, std::int64_t d) {
    using enum TitleCellKind;
    std::vector<TitleCell> row{{largerText}};
    if (d >= 2) row.push_back({fadeLineLeft, std::min<std::int64_t>(d - 1, 3)});
    if (d > 2) row.push_back({spacer});
    if (d > 3) row.push_back({spacer});
    if (d > 0 && d < n - 1) row.push_back({defaultTitle});
    if (d < n - 2) row.push_back({fadeLineRight, std::min<std::int64_t>(n - 2 - d, 3)});
    if (d < n - 3) row.push_back({spacer});
    if (n > 4 && d < n - 4) row.push_back({spacer});
    row.push_back({moreSpace});
    return row;
}

// The span is taken in 64 bits so extreme bounds cannot overflow; a span under 1 gives a
// default-constructed slider. The fourth field is true for spans below 12, e.g. a range of 0 to
// 10.
UnderscanSlider underscanSlider(std::int32_t minimum, std::int32_t maximum) {
    const std::int64_t span = std::int64_t{maximum} - std::int64_t{minimum};
    if (span < 1) return {};
    return {static_cast<double>(minimum), static_cast<double>(maximum), true, span < 12};
}

double underscanSliderValue(const UnderscanSlider& slider, std::int32_t underscan) {
    if (!slider.validRange) return 0.0;
    // The slider is mirrored: with range 0 to 10, an underscan of 3 shows at 7.
    return slider.lower + slider.upper - underscan;
}

// Inverts that mirror: clamps and rounds the slider value, then takes lower + upper − whole. E.g.
// range 0 to 10, value 6.6 rounds to 7, giving setting 3; with underscan already 3 nothing is
// returned, and an invalid range or non-finite value also gives none.
std::optional<std::int32_t> underscanToWrite(const UnderscanSlider& slider, double value, std::int32_t underscan) {
    if (!slider.validRange || !std::isfinite(value)) return std::nullopt;
    // The range's bounds are whole 32-bit numbers, so clamping before rounding gives the
    // clamped nearest whole number, and the mirrored setting fits.
    const auto whole = roundedHalfAwayFromZero(std::clamp(value, slider.lower, slider.upper));
    const auto lower = checkedInt32(slider.lower);
    const auto upper = checkedInt32(slider.upper);
    if (!whole || !lower || !upper) return std::nullopt;
    const std::int64_t setting = std::int64_t{*lower} + std::int64_t{*upper} - *whole;
    if (setting == underscan) return std::nullopt;
    return checkedInt32(static_cast<double>(setting));
}

// Stored values 0, 1, 2 and 4 map to policies; 3 and any other value give none, and tvPolicyValue
// maps back.
std::optional<TVPolicy> tvPolicy(std::uint32_t value) {
    switch (value) {
        case 0: return TVPolicy::ask;
        case 1: return TVPolicy::mirrorDisplay;
        case 2: return TVPolicy::mirrorWindow;
        case 4: return TVPolicy::extend;
        default: return std::nullopt;
    }
}

std::uint32_t tvPolicyValue(TVPolicy policy) {
    switch (policy) {
        case TVPolicy::ask: return 0;
        case TVPolicy::mirrorDisplay: return 1;
        case TVPolicy::mirrorWindow: return 2;
        case TVPolicy::extend: return 4;
    }
    return 0;
}

std::string tvPolicyTitle(TVPolicy policy) {
    switch (policy) {
        case TVPolicy::ask: return ZqLocalizedString("Ask What to Show", "Picker title.");
        case TVPolicy::mirrorDisplay: return ZqLocalizedString("Mirror Entire Screen", "Picker title.");
        case TVPolicy::mirrorWindow: return ZqLocalizedString("Choose Window or App", "Picker title.");
        case TVPolicy::extend: return ZqLocalizedString("Use as Extended Display", "Picker title.");
    }
    return {};
}

std::string tvPolicySubtitle(TVPolicy policy) {
    switch (policy) {
        case TVPolicy::ask:
            return ZqLocalizedString("Choose what to show or use the TV as a secondary display.", "Picker subtitle.");
        case TVPolicy::mirrorDisplay:
            return ZqLocalizedString("Everything you can see on your screen will be visible on the TV.",
                                     "Picker subtitle.");
        case TVPolicy::mirrorWindow:
            return ZqLocalizedString("Only the window or app you have selected will be visible on the TV.",
                                     "Picker subtitle.");
        case TVPolicy::extend:
            return ZqLocalizedString("Use this screen as a secondary display to the TV.", "Picker subtitle.");
    }
    return {};
}

bool SwitchesUnderWay::needsSending(std::int32_t value, std::int32_t shown) const {
    // A value needs sending unless it is the last one already sent or, with none under way, the
    // one shown. E.g. with 5 then 7 under way, 7 needs no send but 5 does.
    return (_values.empty() ? shown : _values.back()) != value;
}

bool SwitchesUnderWay::doneAt(std::int32_t shown) const {
    const auto found = std::find(_values.begin(), _values.end(), shown);
    // Done when nothing is under way or the shown value is the last one sent; showing an earlier
    // value from the list is not done.
    return _values.empty() || (found != _values.end() && found + 1 == _values.end());
}

void SwitchesUnderWay::seen(std::int32_t shown) {
    const auto found = std::find(_values.begin(), _values.end(), shown);
    // Drops the shown value and all sent before it, which the display has passed; a value not in
    // the list changes nothing. E.g. 5, 7, 9 under way, seeing 7 leaves 9.
    if (found != _values.end()) _values.erase(_values.begin(), found + 1);
}

}  // namespace displays
