#pragma once

#include "platform/zentra/core/Font.h"

// A font of the application toolkit, as its platform views take one. A plain value; any
// executor.
class ZqFont {
public:
    // The system font at `size` points, regular weight.
    static ZqFont systemFontOfSize(double size) { return ZqFont(size); }
    // The size of ordinary control text, in points.
    static double systemFontSize() { return 13; }

    double pointSize() const { return _pointSize; }
    // The same face as the declarative toolkit names it, for drawing the platform view.
    zentra::Font zentraFont() const { return zentra::Font::system(_pointSize); }
    bool operator==(const ZqFont&) const = default;

private:
    explicit ZqFont(double size) : _pointSize(size) {}
    double _pointSize;
};
