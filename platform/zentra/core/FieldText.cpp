/*
 * Sets a text field's text in a Pango layout and answers where its caret, click offsets, line
 * moves and selection fall, in the text's own points. The constructor builds the layout once and
 * caches the text's extent and byte length. Each query first passes its byte offset through
 * indexOf, which clamps it to that length and moves it back to a character start, then converts
 * between Pango units and points. scrollShowing and clampedScroll keep a scroll within the text,
 * and origin maps text points into the window.
 */
#include "platform/zentra/core/FieldText.h"

#include "platform/zentra/core/NodeContent.h"
#include "platform/zentra/core/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zentra {
namespace {

// PANGO_SCALE units make one point; pangoUnits rounds to the nearest unit, so 2.5 points gives
// 2560.
double points(int pangoUnits) { return double(pangoUnits) / PANGO_SCALE; }
int pangoUnits(double points) { return int(std::lround(points * PANGO_SCALE)); }

}  // namespace

// For a 100×22 frame on one line this gives {x+6, y+2, 88, 18}; a frame narrower than 12 points
// gets width 0 rather than a negative one.
Rect fieldTextBox(const Rect& controlFrame, bool wraps) {
    // Wrapped lines keep a little more room under the bezel's top edge than a centred line.
    const double dx = 6, dy = wraps ? 4 : 2;
    return {controlFrame.x + dx, controlFrame.y + dy, std::max(controlFrame.width - 2 * dx, 0.0),
            std::max(controlFrame.height - 2 * dy, 0.0)};
}

void configureFieldLayout(PangoLayout* layout, const std::string& text, const Font& font, bool wraps,
                          double wrapWidth) {
    TextContent content;
    content.text = text;
    // A one-line field asks for a line limit of 1, and a wrapping one for 0.
    content.lineLimit = wraps ? 0 : 1;
    // The wrap width is kept at 1 point or more, so a box that fieldTextBox shrank to 0 still
    // passes a positive width.
    configureLayout(layout, content, font, wraps ? std::max(wrapWidth, 1.0) : -1);
}

void FieldTextLayout::LayoutRelease::operator()(PangoLayout* layout) const { g_object_unref(layout); }

FieldTextLayout::FieldTextLayout(const std::string& text, const Font& font, const Rect& box, bool wraps)
    : _layout(pango_layout_new(measuringContext())), _box(box), _wraps(wraps) {
    configureFieldLayout(_layout.get(), text, font, wraps, box.width);
    PangoRectangle logical;
    pango_layout_get_extents(_layout.get(), nullptr, &logical);
    _size = {points(logical.width), points(logical.height)};
    // Measured from the text Pango holds, not from `text`, so that every clamp below stays inside
    // the layout's own string.
    _length = std::strlen(pango_layout_get_text(_layout.get()));
}

FieldTextLayout::~FieldTextLayout() = default;

int FieldTextLayout::indexOf(std::size_t offset) const {
    // The text as set may be shorter than the field's (a very long one is cut), and an
    // offset must stand between its characters.
    const char* text = pango_layout_get_text(_layout.get());
    std::size_t index = std::min(offset, _length);
    while (index > 0 && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80) --index;
    return int(index);
}

Point FieldTextLayout::origin(Point scroll) const {
    const double top = _wraps ? _box.y : _box.y + (_box.height - _size.height) / 2;
    return {_box.x - scroll.x, top - scroll.y};
}

Rect FieldTextLayout::caret(std::size_t offset) const {
    PangoRectangle strong;
    // Only the strong cursor is asked for; the weak one of mixed-direction text is left out.
    pango_layout_get_cursor_pos(_layout.get(), indexOf(offset), &strong, nullptr);
    // The x and y are not shifted by origin(), so callers add origin(scroll) to draw the caret in
    // the window.
    return {points(strong.x), points(strong.y), 0, points(strong.height)};
}

std::size_t FieldTextLayout::offsetAt(Point point) const {
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(_layout.get(), pangoUnits(point.x), pangoUnits(point.y), &index, &trailing);
    const char* text = pango_layout_get_text(_layout.get());
    std::size_t offset = std::size_t(index);
    // Past the middle of a character: after it.
    for (; trailing > 0 && offset < _length; --trailing) offset = std::size_t(g_utf8_next_char(text + offset) - text);
    return std::min(offset, _length);
}

std::size_t FieldTextLayout::offsetOnNextLine(std::size_t offset, int direction) const {
    int line = 0, x = 0;
    // The x is measured from the start of the caret's line and is passed back unchanged to the
    // target line's x_to_index.
    pango_layout_index_to_line_x(_layout.get(), indexOf(offset), FALSE, &line, &x);
    const int target = line + (direction < 0 ? -1 : 1);
    if (target < 0) return 0;
    if (target >= pango_layout_get_line_count(_layout.get())) return _length;
    PangoLayoutLine* next = pango_layout_get_line_readonly(_layout.get(), target);
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(next, x, &index, &trailing);
    const char* text = pango_layout_get_text(_layout.get());
    std::size_t found = std::size_t(index);
    for (; trailing > 0 && found < _length; --trailing) found = std::size_t(g_utf8_next_char(text + found) - text);
    // A caret after a wrapped line's last blank stands at the next line's start: keep it on
    // the line it went to.
    const std::size_t lineEnd = std::size_t(next->start_index + next->length);
    // Applies only when a line follows: on a line "ab " at bytes 0 to 3, a found 3 becomes 2. The
    // last line keeps its end.
    if (found >= lineEnd && target + 1 < pango_layout_get_line_count(_layout.get()))
        found = std::size_t(g_utf8_prev_char(text + lineEnd) - text);
    return std::min(found, _length);
}

std::vector<Rect> FieldTextLayout::selection(std::size_t from, std::size_t to) const {
    std::vector<Rect> boxes;
    const int start = indexOf(std::min(from, to)), end = indexOf(std::max(from, to));
    // Equal ends, including both clamped past `_length`, give no boxes.
    if (start == end) return boxes;
    PangoLayoutIter* iter = pango_layout_get_iter(_layout.get());
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        const int lineStart = line->start_index, lineEnd = line->start_index + line->length;
        // `start > lineEnd` rather than `>=` still visits the line that the selection starts at
        // the end of, so its trailing edge can get a box.
        if (end <= lineStart || start > lineEnd) continue;
        PangoRectangle extents;
        pango_layout_iter_get_line_extents(iter, nullptr, &extents);
        const double top = points(extents.y), height = points(extents.height);
        int* ranges = nullptr;
        int count = 0;
        // Pango returns `count` pairs of left and right x in one array, which the loop reads two
        // by two.
        pango_layout_line_get_x_ranges(line, std::max(start, lineStart), std::min(end, lineEnd), &ranges, &count);
        for (int i = 0; i < count; ++i) {
            double left = points(ranges[2 * i]), right = points(ranges[2 * i + 1]);
            // A selection that goes on past a wrapped line runs to the box's edge.
            if (_wraps && end > lineEnd && i + 1 == count) right = std::max(right, _box.width);
            // Zero-width ranges are dropped, so an empty line inside a one-line field adds no box.
            if (right > left) boxes.push_back({left, top, right - left, height});
        }
        // Freed for each line, since each call to get_x_ranges allocates a new array.
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return boxes;
}

Point FieldTextLayout::clampedScroll(Point scroll) const {
    // A one-line text keeps a point past its end for the caret.
    const double maxX = _wraps ? 0 : std::max(_size.width + 1 - _box.width, 0.0);
    const double maxY = _wraps ? std::max(_size.height - _box.height, 0.0) : 0;
    return {std::clamp(scroll.x, 0.0, maxX), std::clamp(scroll.y, 0.0, maxY)};
}

Point FieldTextLayout::scrollShowing(std::size_t offset, Point scroll) const {
    const Rect at = caret(offset);
    if (_wraps) {
        if (at.y < scroll.y) scroll.y = at.y;
        if (at.maxY() > scroll.y + _box.height) scroll.y = at.maxY() - _box.height;
    } else {
        if (at.x < scroll.x) scroll.x = at.x;
        // The caret counts as 1 point wide: caret x 150 in a box 88 wide scrolled to 0 gives 150 +
        // 1 − 88 = 63.
        if (at.x + 1 > scroll.x + _box.width) scroll.x = at.x + 1 - _box.width;
    }
    return clampedScroll(scroll);
}

}  // namespace zentra
