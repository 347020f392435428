/*
 * Builds a display's modes from its panel description and completes what a display spec leaves
 * out. makeModeCatalogue passes sizes, scales and kind lists to a CatalogueBuilder, which makes
 * one mode per size and rate and numbers the modes in the order they are added. completedDisplay
 * uses the catalogue only when a display lists no modes, turns it for quarter-turn orientations,
 * and settles the default mode, the current mode and the bounds' size.
 */
#include "platform/sim/ModeCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// Rounds to an even number of points, as scaled sizes are.
std::int32_t even(double value) { return static_cast<std::int32_t>(std::lround(value / 2.0)) * 2; }

Size scaled(const PanelSpec& panel, double factor) {
    return {even(panel.nativeWidth / 2.0 * factor), even(panel.nativeHeight / 2.0 * factor)};
}

class CatalogueBuilder {
public:
    explicit CatalogueBuilder(const PanelSpec& panel) : _panel(panel) {}

    void add(Size size, float scale, std::vector<std::int32_t> kinds, bool isDefault, bool isNative) {
        // Only the first mode made for a size can be its default: the first fixed rate, or the
        // first variable rate when the panel lists no fixed rates.
        bool first = true;
        auto addRate = [&](double rate, bool variable) {
            ModeSpec mode;
            mode.number = _next++;
            mode.width = size.width;
            mode.height = size.height;
            mode.scale = scale;
            mode.refreshRate = rate;
            mode.isDefault = isDefault && first;
            mode.isNative = isNative;
            // The rate must equal an unsafe rate exactly for the mode to be marked unsafe; a
            // nearby value does not count.
            mode.isSafe =
                std::find(_panel.unsafeRates.begin(), _panel.unsafeRates.end(), rate) == _panel.unsafeRates.end();
            mode.isVRR = variable;
            mode.kinds = kinds;
            if (variable) mode.refreshString = variableRefreshText(rate);
            _modes.push_back(withTexts(mode));
            first = false;
        };
        for (double rate : _panel.refreshRates) addRate(rate, false);
        for (double rate : _panel.variableRates) addRate(rate, true);
    }
    std::vector<ModeSpec> take() { return std::move(_modes); }

private:
    const PanelSpec& _panel;
    // Numbers continue across every add() call, so the catalogue runs 1, 2, 3 and so on in the
    // order sizes and rates are added.
    std::int32_t _next = 1;
    std::vector<ModeSpec> _modes;
};

}  // namespace

std::vector<ModeSpec> makeModeCatalogue(const PanelSpec& panel) {
    CatalogueBuilder builder(panel);
    Size native{panel.nativeWidth, panel.nativeHeight};
    if (panel.highDensity) {
        for (double factor : {1.2, 1.14, 1.0, 0.9, 0.76})
            builder.add(scaled(panel, factor), 2.0f, {0, 5}, factor == 1.0, false);
        builder.add(native, 1.0f, {5}, false, true);
        builder.add({1024, 640}, 1.0f, {5}, false, false);
        builder.add({800, 500}, 1.0f, {5}, false, false);
    } else if (panel.nativeWidth >= 3840) {
        builder.add(native, 1.0f, {0, 1, 2}, false, true);
        for (double factor : {1.6666666666666667, 1.3333333333333333, 1.0, 0.6666666666666666}) {
            std::vector<std::int32_t> kinds{0, 1, 2};
            // With fewer than 5 grid sizes, only the factor below 1.0 drops to kind 2; on a 3840 x
            // 2160 panel that is 1280 x 720.
            if (factor < 1.0 && panel.gridSizes < 5) kinds = {2};
            builder.add(scaled(panel, factor), 2.0f, kinds, factor == 1.0, false);
        }
        for (double factor : {1.5666666666666667, 1.2, 0.8333333333333334})
            builder.add(scaled(panel, factor), 2.0f, {2}, false, false);
        builder.add({800, 600}, 1.0f, {2}, false, false);
    } else {
        builder.add(native, 1.0f, {0, 5}, true, true);
        // 1920 x 1080 at 0.875 gives 1680 x 946, because 945 passes through even() as
        // lround(472.5) = 473, doubled.
        builder.add({even(panel.nativeWidth * 0.875), even(panel.nativeHeight * 0.875)}, 1.0f, {0, 5}, false, false);
        builder.add({even(panel.nativeWidth * 0.6666666666666666), even(panel.nativeHeight * 0.6666666666666666)}, 1.0f,
                    {0, 5}, false, false);
        builder.add({1024, 768}, 1.0f, {5}, false, false);
        builder.add({800, 600}, 1.0f, {5}, false, false);
    }
    return builder.take();
}

std::string resolutionText(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string refreshText(double refreshRate) {
    // Any rate of 0 or below is shown as "Variable".
    if (refreshRate <= 0) return "Variable";
    char buffer[32];
    // Two decimals, then trailing zeros and a bare point are dropped: 60 gives "60.00" and then
    // "60", and 59.5 gives "59.5".
    std::snprintf(buffer, sizeof buffer, "%.2f", refreshRate);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + " Hertz";
}

std::string variableRefreshText(double refreshRate) {
    auto top = refreshText(refreshRate);
    return "Variable (48 - " + top + ")";
}

// 60 Hz gives 60 × 65536 = 3932160.
std::int32_t fixedPointRate(double refreshRate) {
    return static_cast<std::int32_t>(std::lround(refreshRate * 65536.0));
}

ModeSpec withTexts(ModeSpec mode) {
    if (mode.resolutionString.empty()) mode.resolutionString = resolutionText(mode.width, mode.height);
    if (mode.refreshString.empty()) mode.refreshString = refreshText(mode.refreshRate);
    return mode;
}

bool swapsAxes(std::int32_t fromOrientation, std::int32_t toOrientation) {
    // The difference is brought into 0..359 even when negative: going from 270 to 0 gives -270,
    // which becomes 90, a quarter turn.
    auto turn = (((toOrientation - fromOrientation) % 360) + 360) % 360;
    return turn == 90 || turn == 270;
}

}  // namespace sim

namespace sim {

DisplaySpec completedDisplay(DisplaySpec display) {
    if (display.modes.empty()) {
        PanelSpec panel = display.panel.value_or(PanelSpec{static_cast<std::int32_t>(display.bounds.size.width),
                                                           static_cast<std::int32_t>(display.bounds.size.height),
                                                           false,
                                                           {60.0}});
        display.modes = makeModeCatalogue(panel);
        // Catalogues are made at orientation 0, so a quarter-turned display swaps each mode's
        // sides and clears its resolution text for withTexts to rebuild; the refresh text stays.
        if (swapsAxes(0, display.orientation)) {
            for (auto& mode : display.modes) {
                std::swap(mode.width, mode.height);
                mode.resolutionString.clear();
                mode = withTexts(mode);
            }
        }
    }
    for (auto& mode : display.modes) mode = withTexts(mode);
    // A defaultMode that is given is kept even if no mode has that number; otherwise the first
    // mode marked isDefault is used, and none if no mode is marked.
    if (!display.defaultMode) {
        for (const auto& mode : display.modes)
            if (mode.isDefault) {
                display.defaultMode = mode.number;
                break;
            }
    }
    if (display.currentMode == 0 && !display.modes.empty())
        display.currentMode = display.defaultMode.value_or(display.modes.front().number);
    // The bounds take the size of the mode numbered currentMode; with no such mode they keep the
    // size they had.
    for (const auto& mode : display.modes) {
        if (mode.number == display.currentMode) {
            display.bounds.size = {static_cast<JvFloat>(mode.width), static_cast<JvFloat>(mode.height)};
        }
    }
    return display;
}

}  // namespace sim
