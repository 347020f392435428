#pragma once

#include "platform/zentra/core/Clipboard.h"
#include "platform/zentra/core/Events.h"
#include "platform/zentra/core/Layer.h"
#include "platform/zentra/core/Node.h"
#include "platform/zentra/core/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZqWindow;

namespace zentra {

struct GraphState;

struct Tooltip {
    std::string text;
    Point location;
};

// The live instance of a view hierarchy: it evaluates the root view into a node tree, keeps
// view state, focus, hover, scroll offsets and presented layers by identity, re-evaluates the
// views whose observed reads changed (once per main-executor turn), lays everything out, and
// routes input events. The window owns one for its content; tests own one through the driver.
// Main actor only; made with make() and always shared.
class ViewGraph : public std::enable_shared_from_this<ViewGraph> {
public:
    // Evaluates and lays out `root` at once for a window of `size` points, shown in `window`.
    static std::shared_ptr<ViewGraph> make(View root, Size size, std::shared_ptr<ZqWindow> window = nullptr);
    ~ViewGraph();
    ViewGraph(const ViewGraph&) = delete;
    ViewGraph& operator=(const ViewGraph&) = delete;

    // The laid-out tree and the presented layers, bottom to top. Valid until the next update.
    const Node& root() const;
    std::vector<const Layer*> layers() const;
    std::optional<Tooltip> tooltip() const;

    Size size() const;
    void setSize(Size size);

    // The platform window that shows the graph, handed to views through the environment's
    // current-window action (WithCurrentWindowKey); none until the host or a test gives one.
    void setWindow(std::shared_ptr<ZqWindow> window);
    std::shared_ptr<ZqWindow> window() const;

    // The clipboard its text fields cut, copy and paste through: one of the graph's own in
    // memory until the host gives the system's.
    void setClipboard(std::shared_ptr<Clipboard> clipboard);
    const std::shared_ptr<Clipboard>& clipboard() const;

    // Updating. Changes (model writes read by a body, state writes, scrolling, events) mark
    // the graph and queue one update on the main executor; update() runs it now.
    void update();
    bool needsUpdate() const;
    // Counts finished updates that changed what is shown; the painter repaints when it moves.
    std::uint64_t generation() const;
    // Called (on main) after every update that changed what is shown.
    void setChangeHandler(std::function<void()> handler);

    // Input, from the window and from the test driver.
    void mouseDown(const MouseEvent& event);
    void mouseDragged(const MouseEvent& event);
    void mouseUp(const MouseEvent& event);
    void mouseMoved(Point location);
    void mouseExited();
    void scrollWheel(const ScrollEvent& event);
    // Returns whether something handled the key.
    bool keyDown(const KeyEvent& event);
    void textInput(const std::string& text);
    // Sends a command such as "performClick:" to the focused view; returns whether one took it.
    bool sendCommand(const std::string& selector);

    // Focus.
    std::optional<Identity> focusedIdentity() const;
    void focus(std::optional<Identity> identity);

    // Toolkit dismissal of the topmost sheet, alert, dialog, popover, menu or file panel (what
    // Escape does when no cancel button takes it). Returns whether a layer went away.
    bool dismissTopLayer();

    GraphState& state() { return *_state; }

private:
    ViewGraph();
    std::unique_ptr<GraphState> _state;
};

}  // namespace zentra
