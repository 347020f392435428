#pragma once

#include "platform/zentra/core/Events.h"
#include "platform/zentra/core/TreeDump.h"
#include "platform/zentra/core/ViewGraph.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentra {

// What a view is to a person using it, for finding it without knowing its text.
enum class Role { button, toggle, picker, slider, textField, datePicker, text, image, link, menu };

// How the driver finds a view; the n-th match when several match.
struct Query {
    enum class By { text, identifier, label, role, kind };
    By by = By::text;
    std::string value;
    Role wantedRole = Role::button;
    NodeKind wantedKind = NodeKind::empty;
    std::size_t index = 0;  // the n-th match in tree order (top layer first)

    static Query text(std::string value) { return make(By::text, std::move(value)); }
    static Query identifier(std::string value) { return make(By::identifier, std::move(value)); }
    static Query label(std::string value) { return make(By::label, std::move(value)); }
    static Query role(Role role) {
        Query q = make(By::role, "");
        q.wantedRole = role;
        return q;
    }
    static Query kind(NodeKind kind) {
        Query q = make(By::kind, std::string(kindName(kind)));
        q.wantedKind = kind;
        return q;
    }
    Query nth(std::size_t n) const {
        Query q = *this;
        q.index = n;
        return q;
    }

private:
    static Query make(By by, std::string value) {
        Query q;
        q.by = by;
        q.value = std::move(value);
        return q;
    }
};

// The ways a presented sheet, alert or panel can go away.
enum class DismissPath { escapeKey, toolkit, dismissAction, presentationFlag };

// One presented layer, bottom to top, as the driver lists them.
struct PresentedItem {
    LayerKind kind;
    std::string title;
};

// The test driver: finds views in an evaluated tree the way a person would (by text,
// accessibility identifier or label, role or kind) and works them through the same event
// routing the window uses, then lets the deterministic runtime settle. Tests own one per
// view under test; it runs on the driver (main) thread of the deterministic runtime.
class Driver {
public:
    // `window`: the platform window the views are shown in, for the current-window action.
    explicit Driver(View root, Size size = {800, 600}, std::shared_ptr<ZqWindow> window = nullptr);

    ViewGraph& graph() { return *_graph; }
    // Runs queued work until nothing is left (deterministic runtime only).
    void settle();

    // Finding. Layers are searched topmost first, then the window.
    std::optional<Identity> find(const Query& query) const;
    std::vector<Identity> findAll(const Query& query) const;
    const Node* node(Identity identity) const;
    // The matching node; throws std::runtime_error, with the tree, when there is none.
    const Node& require(const Query& query) const;
    bool exists(const Query& query) const { return find(query).has_value(); }
    bool isEnabled(const Query& query) const;
    bool isSelected(const Query& query) const;
    // The text a person reads on the view: its own, or its label's.
    std::string textOf(const Query& query) const;

    // Acting; each settles afterwards.
    void click(const Query& query, Modifiers modifiers = Modifiers::none, int clickCount = 1);
    void clickAt(Point point, Modifiers modifiers = Modifiers::none, int clickCount = 1);
    void rightClick(const Query& query);
    void toggle(const Query& query);
    // Chooses `option` of a picker or a menu (also the one already chosen).
    void pick(const Query& query, const std::string& option);
    void setSlider(const Query& query, double value);
    void type(const Query& query, const std::string& text);
    void press(Key key, Modifiers modifiers = Modifiers::none);
    // The key that types `characters` (one character, as the unshifted key types it), as the
    // window hands it on: a chord with Control, Option or Command as a key press that types
    // nothing, any other as typed text (Shift makes a letter a capital).
    void pressCharacter(const std::string& characters, Modifiers modifiers = Modifiers::none);
    void hover(const Query& query);
    void hoverAt(Point point);
    void unhover();
    // Presses at the first point, moves through the others and releases at the last.
    void drag(const std::vector<Point>& points, Modifiers modifiers = Modifiers::none);
    void scroll(const Query& query, double dx, double dy);
    void focus(const Query& query);
    bool sendCommand(const std::string& selector);

    // Presentations.
    std::vector<PresentedItem> presented() const;
    bool dismissTopLayer(DismissPath path);
    bool answerFilePanel(const std::string& path);
    bool cancelFilePanel();
    bool failFilePanel(const std::string& error);

    // Scrolls the scroll views that hold the view so that it shows, then settles.
    void scrollIntoView(Identity identity);
    // The modal layer (sheet, alert, dialog, file panel) that stands over the view and takes
    // the clicks meant for it, described ("a sheet", "the alert “Title”"); none when clicks
    // reach the view's layer.
    std::optional<std::string> coveringLayer(Identity identity) const;

    std::string dump(const DumpOptions& options = {}) const;
    // Where a click on the node lands: the middle of its visible control part.
    Point clickPoint(const Node& node) const;
    // For a slider, or the title of one: where its knob stands; none for other views.
    std::optional<Point> knobPoint(Identity identity) const;

private:
    const Node& resolve(const Query& query, NodeKind kind) const;
    std::shared_ptr<ViewGraph> _graph;
};

}  // namespace zentra
