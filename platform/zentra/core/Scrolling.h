#pragma once

#include "platform/zentra/core/View.h"

#include <functional>
#include <memory>
#include <optional>

// Scroll views, the scroll position reader and geometry readers. Built inside bodies on the
// main actor; the proxies they hand out may be kept and used later on main.
namespace zentra {

class ViewGraph;

struct ScrollAxes {
    bool horizontal = false;
    bool vertical = true;
    static ScrollAxes horizontalOnly() { return {true, false}; }
    static ScrollAxes verticalOnly() { return {false, true}; }
};

View ScrollView(View content, ScrollAxes axes = {}, bool showsIndicators = true);
// A vertical scroll view that first offers its content its own height, as a sheet does:
// content that fits in it (a form that scrolls itself, keeping the buttons under it in
// sight) stands as it would without the scroll view; only content that cannot be that
// short scrolls.
View OverflowScrollView(View content);

// Scrolls the scroll views inside one ScrollViewReader. Holds its graph weakly: once the
// graph is gone every call does nothing.
class ScrollViewProxy {
public:
    ScrollViewProxy() = default;
    ScrollViewProxy(std::weak_ptr<ViewGraph> graph, Identity reader) : _graph(std::move(graph)), _reader(reader) {}

    // Scrolls the scroll view that holds the view with `id` so that the anchor point of that
    // view meets the same point of the visible area; no anchor: the least movement that shows
    // it. An id that no view inside carries changes nothing. Returns whether one was found.
    bool scrollTo(const ViewId& id, std::optional<UnitPoint> anchor = std::nullopt) const;
    // After a keyboard focus move, scrolls the view with `id` by the least movement that shows
    // it whole; after a click, changes nothing, so what was clicked stays under the pointer.
    // Returns whether it scrolled.
    bool revealAfterKeyboardFocus(const ViewId& id) const;
    // Brings `rect`, in the content coordinates of the reader's first scroll view, into view.
    bool scrollRectToVisible(const Rect& rect, std::optional<UnitPoint> anchor = std::nullopt) const;

    Identity reader() const { return _reader; }
    friend bool operator==(const ScrollViewProxy& a, const ScrollViewProxy& b) { return a._reader == b._reader; }

private:
    std::weak_ptr<ViewGraph> _graph;
    Identity _reader;
};

View ScrollViewReader(std::function<View(ScrollViewProxy)> content);

// The size offered to a geometry reader and its frame in any coordinate space. Content that
// asks for the frame in any space but the reader's own is made again when the reader moves;
// other content stays as it was made for the size, and the proxies it keeps answer the frame
// the reader has now.
class GeometryProxy {
public:
    GeometryProxy() = default;
    GeometryProxy(std::weak_ptr<ViewGraph> graph, Identity reader, Size size, Rect globalFrame)
        : _graph(std::move(graph)),
          _reader(reader),
          _size(size),
          _placement(std::make_shared<Placement>(Placement{globalFrame, false})) {}

    Size size() const { return _size; }
    Rect frame(const CoordinateSpace& space) const;

    // For layout: whether any copy was asked for a frame that depends on where the reader
    // stands, and moving the reader without making its content again.
    bool placementRead() const { return _placement && _placement->read; }
    void moveTo(Rect globalFrame) const {
        if (_placement) _placement->globalFrame = globalFrame;
    }

private:
    struct Placement {
        Rect globalFrame;
        bool read = false;
    };
    std::weak_ptr<ViewGraph> _graph;
    Identity _reader;
    Size _size;
    std::shared_ptr<Placement> _placement;
};

// Takes all the space offered and builds its content for that size.
View GeometryReader(std::function<View(const GeometryProxy&)> content);

}  // namespace zentra
