#pragma once

#include "platform/zentra/core/Shapes.h"
#include "platform/zentra/core/View.h"

#include <memory>

// The application toolkit's translucent background view. Only its material and blending
// mode are kept; declarative views show every material as the same light frost through
// visualEffectBackground(). Made with make(), held by the declarative view that hosts it;
// main actor only.
class ZqVisualEffectView {
public:
    static std::shared_ptr<ZqVisualEffectView> make() {
        return std::shared_ptr<ZqVisualEffectView>(new ZqVisualEffectView());
    }

    // Raw values as the platform numbers them: material 5 is the menu material; blending
    // mode 0 is behind the window, 1 within it.
    long material() const { return _material; }
    void setMaterial(long material) { _material = material; }
    long blendingMode() const { return _blendingMode; }
    void setBlendingMode(long mode) { _blendingMode = mode; }

private:
    ZqVisualEffectView() = default;
    long _material = 0;
    long _blendingMode = 0;
};

// How a hosted visual-effect view shows in declarative views: a light, slightly see-through
// frost filling the space offered. Built inside bodies on the main actor.
inline zentra::View visualEffectBackground(const ZqVisualEffectView&) {
    return zentra::ColorView(zentra::Paint(zentra::Color{0.94, 0.94, 0.94, 0.92}));
}
