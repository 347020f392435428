// How much a gesture lays out: an update with nothing changed lays out nothing, and a
// selection click or a change inside one row lays out about as many nodes at 64 displays as
// at 8, a small part of the tree, leaving the same frames as a layout of everything.
#include "host/PaneSession.h"

#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/GraphState.h"
#include "tests/support/MachineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace host {
namespace {

using zentra::Query;

std::size_t countNodes(const zentra::Node& node) {
    std::size_t count = 1;
    for (const auto& child : node.children) count += countNodes(*child);
    return count;
}

// What the walks after an update leave on each node (its layout key and shown state), and
// the lifecycle's bookkeeping.
struct Walked {
    std::vector<std::string> nodes;
    std::size_t live = 0;
    std::size_t records = 0;
    bool operator==(const Walked&) const = default;
};

Walked walked(const zentra::GraphState& state) {
    Walked result;
    auto add = [&](const auto& self, const zentra::Node& node) -> void {
        result.nodes.push_back(std::to_string(node.identity.value) + " key " + std::to_string(node.subtreeKey) +
                               (node.placesAnew ? " anew" : "") + (node.state.isPressed ? " pressed" : "") +
                               (node.state.isHovered ? " hovered" : "") + (node.state.isFocused ? " focused" : ""));
        for (const auto& child : node.children) self(self, *child);
    };
    add(add, *state.root);
    for (const auto& layer : state.layers) {
        if (layer->layer.root) add(add, *layer->layer.root);
    }
    result.live = state.live.size();
    result.records = state.records.size();
    return result;
}

void PrintTo(const Walked& walked, std::ostream* out) {
    *out << walked.nodes.size() << " nodes, " << walked.live << " live, " << walked.records << " records";
}

struct Gesture {
    const char* what;
    std::function<void(zentra::Driver&)> act;
};

const std::vector<Gesture>& gestures() {
    static const std::vector<Gesture> list = {
        {"a click on the second display",
         [](zentra::Driver& d) { d.click(Query::identifier("DisplayNavigationItem-2")); }},
        {"a click back on the first", [](zentra::Driver& d) { d.click(Query::identifier("DisplayNavigationItem-1")); }},
        {"the brightness slider moved", [](zentra::Driver& d) { d.setSlider(Query::label("Brightness"), 0.5); }},
    };
    return list;
}

// Per gesture, the nodes placed anew; and the size of the tree.
struct Work {
    std::vector<std::size_t> placed;
    std::size_t nodes = 0;
};

class LayoutWork : public MachineTest {
protected:
    void TearDown() override {
        _session.reset();
        MachineTest::TearDown();
    }

    // A pane on a machine of its own.
    Work run(int displays) {
        if (_session) {
            TearDown();
            MachineTest::SetUp();
        }
        sim::Scenario scenario = sim::rowOfDisplays(displays);
        scenario.displays.front().isBuiltIn = true;
        auto machine = installMachine(std::move(scenario));
        EXPECT_TRUE(machine.hasValue()) << machine.error().text();
        _session = std::make_unique<PaneSession>();
        EXPECT_EQ(_session->settle(), std::nullopt);
        Work work;
        work.nodes = countNodes(graph().root());

        graph().update();
        EXPECT_EQ(state().layoutWork.placed, 0u) << "an update with nothing changed";
        EXPECT_EQ(state().layoutWork.measured, 0u) << "an update with nothing changed";

        for (const auto& gesture : gestures()) {
            SCOPED_TRACE(std::string(gesture.what) + " at " + std::to_string(displays) + " displays");
            gesture.act(_session->driver());
            work.placed.push_back(state().layoutWork.placed);
            EXPECT_GT(state().layoutWork.kept, 0u);
            // The identity index the update kept up to date is the one a walk of the tree makes.
            const auto index = state().index;
            state().indexedAt.reset();
            zentra::evaluation::reindex(state());
            EXPECT_EQ(state().index, index);
            // The frames layout kept are those a layout of everything gives, and what the
            // walks of what changed leave on the nodes (after one more update, for the keys
            // of what layout made) is what walks of everything leave.
            const std::string kept = _session->driver().dump();
            state().requestLayout();
            _session->driver().settle();
            const Walked walkedChanges = walked(state());
            ++state().scrollGeneration;
            state().keyChanges.whole = true;
            state().walkChanges.whole = true;
            state().requestLayout();
            _session->driver().settle();
            EXPECT_EQ(state().layoutWork.kept, 0u);
            EXPECT_EQ(_session->driver().dump(), kept);
            EXPECT_EQ(walked(state()), walkedChanges);
        }
        return work;
    }

    zentra::ViewGraph& graph() { return _session->graph(); }
    zentra::GraphState& state() { return graph().state(); }
    std::unique_ptr<PaneSession> _session;
};

TEST_F(LayoutWork, AGestureLaysOutWhatItChangedWhateverTheCountOfDisplays) {
    const Work eight = run(8);
    const Work many = run(64);
    ASSERT_GT(many.nodes, 4 * eight.nodes);
    for (std::size_t i = 0; i < gestures().size(); ++i) {
        SCOPED_TRACE(gestures()[i].what);
        EXPECT_LT(many.placed[i], many.nodes / 10);
        EXPECT_LT(many.placed[i], 2 * eight.placed[i]) << "at 8 displays: " << eight.placed[i];
    }
}

}  // namespace
}  // namespace host
