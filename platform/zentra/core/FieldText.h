#pragma once

#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/Geometry.h"

#include <pango/pango.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Where the text of a text field stands and where each of its offsets falls, for the pointer
// (a click's offset), the keyboard (a line up or down) and the painter (caret and selection).
// A one-line field sets its text on one line that scrolls sideways; a field that wraps sets
// it in lines as wide as its text box, which scroll up and down. Set as measuring sets texts
// (TextLayout.h), so that the painter's own layout of the text falls in the same places.
// Offsets are bytes of the text. Main actor only.
namespace zentra {

// The box inside a field's bezel that its text is set in and clipped to.
Rect fieldTextBox(const Rect& controlFrame, bool wraps);

// Sets `text` on `layout` as a field does: one line, or lines `wrapWidth` points wide.
void configureFieldLayout(PangoLayout* layout, const std::string& text, const Font& font, bool wraps, double wrapWidth);

class FieldTextLayout {
public:
    FieldTextLayout(const std::string& text, const Font& font, const Rect& box, bool wraps);
    ~FieldTextLayout();
    FieldTextLayout(const FieldTextLayout&) = delete;
    FieldTextLayout& operator=(const FieldTextLayout&) = delete;

    // The extent of the whole text.
    Size size() const { return _size; }
    // Where the text's top-leading corner stands in window points when scrolled by `scroll`:
    // a line is centred in the box from top to bottom, wrapped lines start at its top.
    Point origin(Point scroll) const;
    // The caret before `offset`, in the text's own points: its x and its line's top and height.
    Rect caret(std::size_t offset) const;
    // The offset nearest to `point`, in the text's own points.
    std::size_t offsetAt(Point point) const;
    // The offset on the line above (-1) or below (1) nearest to where the caret stands; the
    // text's start above the first line, its end below the last.
    std::size_t offsetOnNextLine(std::size_t offset, int direction) const;
    // The boxes, in the text's own points, that show the text from `from` to `to` selected.
    std::vector<Rect> selection(std::size_t from, std::size_t to) const;
    // The scroll that shows the caret at `offset`, moved as little as possible from `scroll`.
    Point scrollShowing(std::size_t offset, Point scroll) const;
    // `scroll` kept where the text still fills the box.
    Point clampedScroll(Point scroll) const;

private:
    int indexOf(std::size_t offset) const;
    struct LayoutRelease {
        void operator()(PangoLayout* layout) const;
    };
    std::unique_ptr<PangoLayout, LayoutRelease> _layout;
    Rect _box;
    bool _wraps;
    Size _size;
    std::size_t _length = 0;  // bytes of the text as set
};

}  // namespace zentra
