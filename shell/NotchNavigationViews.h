#pragma once

#include "platform/Halcyra.h"
#include "platform/Zentra.h"

#include <functional>
#include <memory>
#include <optional>

// The views the paging container and its strip share: the reported content rectangle, the
// band and notch backgrounds, and the page buttons with their style. View values built
// inside bodies on the main actor; they hold nothing between evaluations.
namespace displays {

// The strip's scroll content reports its frame in the visible area through this key. Where
// several views report, the first rectangle wins; where none does, the zero rectangle.
struct NotchNavigationPreferenceKey {
    using Value = zentra::Rect;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const std::function<Value()>& next) { zentra::keepFirst(value, next); }
};

// Names of the artwork the notch background draws and is masked by.
inline constexpr const char* kNotchOverlayInsetAsset = "NotchOverlayInset";
inline constexpr const char* kNotchOverlayInsetMaskAsset = "NotchOverlayInsetMask";
// Registers the two images under their names, once; bodies that draw them call it.
void registerNotchNavigationAssets();

// A top-to-bottom shading in the quinary label colour, from `topOpacity` to `bottomOpacity`;
// none with increased contrast.
std::optional<zentra::LinearGradient> notchShading(double topOpacity, double bottomOpacity,
                                                   zentra::ColorSchemeContrast contrast);
// The shading as a view filling the space offered, in the environment's contrast.
zentra::View notchShadingView(double topOpacity, double bottomOpacity);

// The band behind the strip's items and fillers: window background, a divider along the
// bottom edge, and the shading over both.
struct NotchNavigationFullBackground {
    double gradientStop = 0;
    zentra::View body() const;
    // What it shows follows the stop and the environment alone.
    friend bool operator==(const NotchNavigationFullBackground&, const NotchNavigationFullBackground&) = default;
};

// The 11-point background under the selected item, shaped by the notch mask.
struct NotchNavigationNotchBackground {
    double gradientStop = 0;
    zentra::View body() const;
    friend bool operator==(const NotchNavigationNotchBackground&, const NotchNavigationNotchBackground&) = default;
};

// A page button at the left or right edge of the strip. Never keyboard-focusable, so tabbing
// through the strip reaches only its items.
struct NotchNavigationPageButton {
    enum class Direction { left = 0, right = 1 };

    // A button look on the menu material, its symbol primary while pressed.
    struct Style {
        // The toolkit's translucent view, made once per place in the tree.
        struct VisualEffectView {
            zentra::State<std::shared_ptr<ZqVisualEffectView>> _effectView{nullptr};
            zentra::View body() const;
        };
        zentra::View makeBody(const zentra::ButtonConfiguration& configuration) const;
    };

    Direction direction = Direction::left;
    std::function<void()> action;

    zentra::View body() const;
};

// How the page symbol blends with the material under it.
zentra::BlendMode pageSymbolBlendMode(std::optional<zentra::Material> backgroundMaterial,
                                      zentra::ColorScheme colorScheme);

}  // namespace displays
