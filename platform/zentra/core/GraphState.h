#pragma once

#include "platform/zentra/core/Environment.h"
#include "platform/zentra/core/FieldEditing.h"
#include "platform/zentra/core/Layer.h"
#include "platform/zentra/core/Node.h"
#include "platform/zentra/core/Scrolling.h"
#include "platform/zentra/core/ViewDesc.h"
#include "platform/zentra/core/ViewGraph.h"

#include "platform/Confluxa.h"
#include "platform/Notara.h"
#include "platform/runtime/Task.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The ViewGraph's bookkeeping, shared by its parts (evaluation, presentation, layout, events,
// lifecycle). Toolkit-internal. Main actor only.
namespace zentra {

// What a node keeps of its view besides what it shows: the description it was built from
// (actions, bindings, handlers) and the environment it stands in.
struct Behaviors {
    std::shared_ptr<const detail::ViewDesc> desc;
    EnvironmentValues environment;
    // Scroll readers: their proxy.
    OutOfLine<ScrollViewProxy> scrollProxy;
    // Nodes bound to a focus state: whether that state asked for focus at this evaluation.
    bool wantsFocus = false;

    const detail::Attributes& attrs() const { return *desc->attrs; }
    template <class T>
    const T* spec() const {
        return std::any_cast<T>(&desc->spec);
    }
};

// One evaluated custom view (or toolkit boundary): the value its body last ran on, where it
// stands, and the registration of its observed reads.
struct ViewRecord {
    std::shared_ptr<AnyCustomView> view;
    EnvironmentValues environment;
    notara::Tracking tracking;
    int depth = 0;
    std::uint64_t evaluations = 0;
    // The graph's count of evaluations when this view's last one started
    // (GraphState::evaluationsStarted): what it observed since is its own.
    std::uint64_t evaluation = 0;
};

// What a node's presentation modifier asked for at its last evaluation.
struct PresentationRequest {
    detail::PresentationSpec spec;
    EnvironmentValues environment;
    bool presented = false;
    bool refreshed = false;  // evaluated again in the running update
    int order = 0;           // tree order, so sheets asked for together stack in that order
};

using PresentationKey = std::pair<std::uint64_t, int>;  // presenter identity, modifier index

// A presented layer with what it needs to go away again.
struct LayerRecord {
    Layer layer;
    std::optional<PresentationKey> key;  // presentations bound to a flag; none for menus
    std::optional<Binding<bool>> binding;
    std::function<void()> onDismiss;
    Identity contentIdentity;
    std::function<View()> content;
    EnvironmentValues environment;
    detail::PresentationSpec spec;  // alerts and file panels
    // A pop-up picker's menu: the options it was built from, so that it follows the picker
    // when the picker shows other options while open.
    std::shared_ptr<const ErasedPicker> menuPicker;
    // Any other menu's items as it opened (their texts, dividers as "-"), so that it closes
    // when views inside it come to list others.
    std::vector<std::string> menuItems;
    // A menu's owner when it opened (MenuOwnerKey where its presenter stands).
    ViewId menuOwner;
    std::shared_ptr<void> panelBox;  // the file panel's path field
    // A sheet's top edge while shown in a window of this size: a sheet that grows or shrinks
    // (a validation line comes or goes) stays where it opened instead of moving its top edge.
    std::optional<double> sheetTop;
    Size sheetWindow;
};

// A time typed into a time picker and not sent yet: it goes to the picker's binding once the
// minutes are typed whole, when a step or Return finishes it, or when the focus leaves the
// picker (also when the picker goes away), so that the half-typed times on the way are never
// sent.
struct TypedTime {
    Identity picker;
    TimeOfDay time;
    Binding<TimeOfDay> binding;
};

// Kept per live identity for what happens when it goes away or changes.
struct LiveRecord {
    std::vector<std::function<void()>> onDisappear;
    std::vector<std::optional<runtime::Task<>>> tasks;
    std::vector<std::optional<ViewId>> taskIds;
    std::vector<std::any> changeValues;
    std::vector<std::any> deliveredPreferences;
    bool seen = false;
};

// A press that became a drag: of a slider's thumb, or of a view with a drag gesture.
struct DragSession {
    Identity target;
    Point start;  // window coordinates
    bool started = false;
    bool isSlider = false;
    double knobGrab = 0;       // a slider's knob taken off its centre: where the pointer holds it
    bool selectsText = false;  // in a text field: moves the caret, selecting from where it was pressed
};

// What changed in the trees since a walk last covered them: the nodes made since (serials
// above `serial`; `made` counted this graph's nodes then) and the nodes whose children were
// made again in place. A walk that covered the trees once visits only those and the nodes
// that hold them; it covers the whole trees when `whole` is set or when the nodes it finds
// made since are not all the graph made.
struct TreeChanges {
    bool whole = true;
    std::uint64_t serial = 0;
    std::uint64_t made = 0;
    std::uint64_t assets = 0;  // named pictures registered then
    std::vector<Identity> remade;
};

// Everything a ViewGraph keeps between updates, owned by it through a unique pointer.
struct GraphState {
    std::weak_ptr<ViewGraph> self;
    View rootView;
    // What the graph hands every view it shows: the current-window action.
    EnvironmentValues rootEnvironment;
    std::shared_ptr<ZqWindow> window;
    Size size;
    std::unique_ptr<Node> root;
    std::vector<std::unique_ptr<LayerRecord>> layers;

    // Evaluation.
    std::unordered_map<Identity, ViewRecord> records;
    std::unordered_set<Identity> dirty;
    std::unordered_set<Identity> evaluatedThisPass;
    std::unordered_map<Identity, std::unique_ptr<Node>> reusable;
    // The nodes an evaluation in place let go, by identity and former address.
    std::vector<std::pair<Identity, const Node*>> discarded;
    // The nodes let go by content built over (see evaluation::buildReplacing), kept while
    // the layout pass runs: no node made before it ends takes the address of one the pass
    // may have measured. Filled while `keepsLetGo` holds.
    std::vector<std::unique_ptr<Node>> letGo;
    bool keepsLetGo = false;
    // What the passes let go, freed in the host loop's next turn, once the frame made
    // without it is shown; `releaseQueued` while that turn's job waits.
    std::vector<std::unique_ptr<Node>> released;
    bool releaseQueued = false;
    bool updateQueued = false;
    bool layoutNeeded = true;
    bool updating = false;
    std::uint64_t generation = 0;
    std::function<void()> changeHandler;

    // State by identity; the slot is the member's offset inside its view.
    std::unordered_map<Identity, std::map<std::size_t, std::shared_ptr<void>>> stateSlots;
    std::unordered_map<Identity, Node*> index;
    // Whether every node has an identity of its own, as of the index; the walks that follow
    // changes find nodes by identity only then.
    bool identitiesUnique = true;
    // Identities the index lost since the lifecycle last ran.
    std::vector<Identity> unindexed;
    // Nodes this graph made so far.
    std::uint64_t nodesMade = 0;
    // Walks of changed paths so far: each stamps the nodes it climbs (ChangedPaths).
    std::uint64_t pathWalks = 0;
    // What changed since layout last keyed the trees, and since the walks after layout
    // (decorations, focus, lifecycle) last ran; `touched` holds, during those walks, the
    // nodes they visit in tree order (none: all of them).
    TreeChanges keyChanges;
    TreeChanges walkChanges;
    std::optional<std::vector<Node*>> touched;
    // What the index was last made over: the count of nodes made then, and the roots of the
    // tree and of the layers. Changed by hand (evaluation in place) when the index was.
    std::optional<std::uint64_t> indexedAt;
    std::vector<const Node*> indexedRoots;
    std::unordered_map<Identity, LiveRecord> live;
    std::map<PresentationKey, PresentationRequest> requests;
    int requestOrder = 0;
    std::vector<std::function<void()>> pendingActions;

    // Interaction.
    std::optional<Identity> focused;
    // The focused view's own id, if it has one: the view made anew under that id (as another
    // kind of view, so under another identity) keeps the focus.
    std::optional<ViewId> focusedId;
    // Whether the focused control shows its ring: focus moved by the keyboard shows it,
    // focus that follows a click does not (text fields show theirs always).
    bool focusVisible = true;
    // The focused time picker's field (0 hours, 1 minutes) and the digit typed into it that
    // waits for a second one (-1 none).
    int timeField = 0;
    int pendingDigit = -1;
    std::optional<TypedTime> typedTime;
    // The row of the open menu that the arrow keys walked to.
    std::optional<Identity> menuHighlight;
    std::optional<Identity> pressed;
    std::vector<Identity> hoverChain;
    // The identities the last decoration showed pressed, hovered, focused or editing, and
    // the nodes bound to a focus state: what the next update looks at again.
    struct Decorated {
        std::optional<Identity> pressed;
        std::vector<Identity> hovered;
        std::optional<Identity> focused;
        std::optional<Identity> editing;
    };
    Decorated decorated;
    std::unordered_set<Identity> focusBound;
    std::optional<Point> pointer;
    std::optional<DragSession> drag;
    std::optional<TextEditing> editing;
    std::shared_ptr<Clipboard> clipboard;
    std::unordered_map<Identity, Point> scrollOffsets;
    // Counts the scroll offsets set from outside layout (wheel, scrollTo): layout keeps no
    // placement across a change of it.
    std::uint64_t scrollGeneration = 0;
    // What the last layout pass did: nodes measured and placed, and placements kept as they
    // stood. For tests.
    struct LayoutWork {
        std::size_t measured = 0;
        std::size_t placed = 0;
        std::size_t kept = 0;
    };
    LayoutWork layoutWork;
    std::optional<Tooltip> tooltip;
    runtime::TimerHandle tooltipTimer;
    std::uint64_t modifiers = 0;

    // Change-publisher subscriptions of views, made anew at each evaluation of the view.
    std::unordered_map<Identity, std::vector<confluxa::Cancellable>> subscriptions;
    // The views observing an object's change signal (observeObject), through one
    // subscription of the graph for each object: each view with the evaluation it observed
    // from. A signal marks those still at that evaluation and forgets them all, as each
    // marked view observes again when it is evaluated.
    struct ObjectObservers {
        std::weak_ptr<const void> publisher;  // a new object at a gone one's address is another
        confluxa::Cancellable subscription;
        std::unordered_map<Identity, std::uint64_t> views;
        std::size_t prunedSize = 0;  // views held after the last pruning of gone ones
    };
    std::unordered_map<const void*, ObjectObservers> objectObservers;
    std::uint64_t evaluationsStarted = 0;
    // Marks the views observing the object at `key`; see ObjectObservers.
    void objectWillChange(const void* key);

    // Geometry readers: the frame their content was last built or moved for, and the proxy
    // it was built with.
    struct GeometryBuild {
        Rect frame;
        GeometryProxy proxy;
    };
    std::unordered_map<Identity, GeometryBuild> geometryBuilds;

    void markDirty(Identity identity);
    void requestLayout();
    void scheduleUpdate();
    Node* find(Identity identity) const {
        auto it = index.find(identity);
        return it == index.end() ? nullptr : it->second;
    }
};

// The evaluation running on this thread: which view's body, on which graph.
struct EvalContext {
    GraphState* graph = nullptr;
    Identity identity;
    const void* base = nullptr;
    std::size_t size = 0;
    const EnvironmentValues* environment = nullptr;
    EvalContext* outer = nullptr;
};
EvalContext*& currentEvalContext();

}  // namespace zentra
