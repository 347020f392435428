// The arrangement sheet's gestures through the whole pane as the window meets them (the
// event, what it starts, the update of the views it changes, layout, and the kept frame
// repainted where it changed), at 8 and 64 displays, against a frame at 120 Hz:
// - a tile's drag event and an arrow key moving the focused tile, while they run;
// - the drop of a pointer's drag, Space dropping a keyboard drag, Escape putting one back;
// - a display unplugged while the sheet is open.
// A drop and an unplug start work that runs later on the clock (the window server's
// reconfiguration, the model's layout 100 ms after a change): their rows run the clock on by
// a second, a frame at a time as the window does, and report the time to the frame that shows
// the outcome, the event's own frame, and the longest of the frames between.
// Every row at 8 displays runs before the rows at 64.
#include "arrangement/ArrangementProxy.h"
#include "bench/BenchSmoke.h"
#include "bench/shell/GestureFrames.h"
#include "host/PaneSession.h"

#include "platform/Runtime.h"
#include "platform/log/LogConfiguration.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/Events.h"
#include "platform/zentra/paint/FramePainter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace gesture_frames;

using zentra::Key, zentra::MouseButton, zentra::MouseEvent, zentra::Modifiers;
// How far the clock runs on after a drop or an unplug: past the model's layout, 100 ms after
// the change, and the window server's reconfiguration.
constexpr auto kAftermath = std::chrono::seconds(1);
// The tile the rows move: the second display's (the first carries the menu bar).
constexpr std::int32_t kTileID = 2;
zentra::Query tileQuery(std::int32_t id) { return zentra::Query::identifier("display-" + std::to_string(id)); }
const zentra::Query kTile = tileQuery(kTileID);

// The pane settled on a row of `count` displays in a window of its own pixels, the
// arrangement sheet open and painted; every later paint repaints the kept frame as the
// window does.
class ArrangementPane {
public:
    ArrangementPane(benchmark::State& state, int count)
        : _state(&state), _count(count), _scenario(sim::rowOfDisplays(count)) {
        _session = startPane(state, _scenario);
        if (!_session || !settleAndPaint()) return;
        const auto button = zentra::Query::text("Arrange…");
        if (!driver().exists(button)) {
            fail("the page shows no arrangement button");
            return;
        }
        driver().click(button);
        if (!settleAndPaint()) return;
        if (graph().layers().empty() || !driver().exists(kTile)) fail("the arrangement sheet did not open");
    }
    ~ArrangementPane() {
        _session.reset();
        runtime::reset(runtime::Mode::deterministic);
    }
    ArrangementPane(const ArrangementPane&) = delete;
    ArrangementPane& operator=(const ArrangementPane&) = delete;

    bool ok() const { return _session != nullptr; }
    int count() const { return _count; }
    // The row that runs on the pane now: errors are reported to it.
    void bind(benchmark::State& state) { _state = &state; }
    zentra::ViewGraph& graph() { return _session->graph(); }
    zentra::Driver& driver() { return _session->driver(); }
    host::PaneSession& session() { return *_session; }
    const sim::Scenario& scenario() const { return _scenario; }
    zentra::Rect tileFrame(std::int32_t id = kTileID) { return driver().require(tileQuery(id)).frame; }
    // Whether the tile stands in the row, level with the first display's: the drops take it
    // down out of the row first, and up into it from below.
    bool tileInRow(std::int32_t id = kTileID) {
        return std::abs(tileFrame(id).minY() - driver().require(tileQuery(1)).frame.minY()) < 0.5;
    }
    // The drag offset of the tile.
    JvSize dragOffset(std::int32_t id = kTileID) const {
        for (const auto& proxy : displays::ArrangementProxy::shared()->proxyList()) {
            if (proxy->id() == id) return proxy->dragOffset();
        }
        return {};
    }

    // Runs what the last event started as the window's loop does, a turn to a frame: the
    // turn's work, the graph brought up to date and the kept frame repainted. Work queued for
    // the loop's next turn follows at once in frames of their own (the nodes the frame let
    // go, freed). The share of the window repainted over those frames.
    double finishFrame() {
        runtime::runTurn();
        double area = updateAndRepaint();
        _frameEnd = Clock::now();
        _longestFollowing = 0;
        while (runtime::nextTurnQueued()) {
            const auto start = Clock::now();
            runtime::runTurn();
            area += updateAndRepaint();
            _longestFollowing = std::max(_longestFollowing, millisecondsSince(start));
        }
        return area;
    }
    // From `start` to the end of the last finishFrame's first frame.
    double firstFrameMsSince(Clock::time_point start) const {
        return std::chrono::duration<double, std::milli>(_frameEnd - start).count();
    }
    // The longest of the frames that followed it at once.
    double longestFollowingMs() const { return _longestFollowing; }
    // Runs the clock on by kAftermath in frames at 120 Hz, as the window does: each frame in
    // which a timer comes due runs the turn it starts, brings the graph up to date and
    // repaints. A turn queued by one follows at once as a frame of its own, which runs the
    // timers that came due in the same frame too. The share of the window repainted over all
    // of them; `longest` gets the longest frame's time.
    double finishAftermath(double& longest) {
        const auto frame =
            std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double, std::milli>(kFrameAt120HzMs));
        const auto first = runtime::now();
        const auto end = first + kAftermath;
        auto frameEnd = first;
        double area = 0;
        longest = 0;
        for (;;) {
            const auto start = Clock::now();
            if (!runtime::nextTurnQueued()) {
                const auto due = runtime::nextTimerDeadline();
                if (!due || *due > end) break;
                // The frame whose interval holds the deadline ends here.
                frameEnd = std::min(first + frame * ((*due - first) / frame + 1), end);
            }
            runtime::advanceTurn(frameEnd - runtime::now());
            area += updateAndRepaint();
            longest = std::max(longest, millisecondsSince(start));
        }
        runtime::advance(end - runtime::now());
        runtime::runUntilIdle();
        return area;
    }

    // Settles, untimed, and repaints: between the timed steps.
    bool settleAndPaint() {
        if (auto error = _session->settle()) {
            fail(*error);
            return false;
        }
        _painter.paint(graph(), 1);
        _paintedGeneration = graph().generation();
        return true;
    }

    void fail(const std::string& why) {
        _state->SkipWithError(why.c_str());
        _session.reset();
    }

    // Presses `key` on the focused tile `id` until the keyboard's drag has taken it at least
    // `distance` points down (up, when negative), at most `most` times: false when it did not
    // get there. The tile's frame stays where the layout put it; the drag moves it by its
    // offset.
    bool keyTileAway(Key key, double distance, std::int32_t id = kTileID, int most = 40) {
        for (int i = 0; i < most; ++i) {
            driver().press(key);
            const double moved = dragOffset(id).height;
            if (distance > 0 ? moved >= distance : moved <= distance) {
                finishFrame();
                return true;
            }
        }
        return false;
    }

private:
    // As the window, a turn that brought no update paints nothing.
    double updateAndRepaint() {
        if (graph().needsUpdate()) graph().update();
        if (graph().generation() == _paintedGeneration) return 0;
        return repaint();
    }
    double repaint() {
        const auto& damage = _painter.paint(graph(), 1);
        _paintedGeneration = graph().generation();
        double area = 0;
        for (const auto& r : damage) area += double(r.width) * r.height;
        return area / (kWindow.width * kWindow.height);
    }

    benchmark::State* _state;
    int _count;
    sim::Scenario _scenario;
    std::unique_ptr<host::PaneSession> _session;
    zentra::paint::FramePainter _painter;
    std::uint64_t _paintedGeneration = 0;
    Clock::time_point _frameEnd;
    double _longestFollowing = 0;
};

// The pane a row runs on: a fresh one when measuring. A smoke run, which only checks that the
// rows work, shares one between the rows of a display count (every row at 8 displays runs
// before those at 64), as setting a pane up costs far more than one run of a row.
std::unique_ptr<ArrangementPane>& sharedPane() {
    static std::unique_ptr<ArrangementPane> pane;
    return pane;
}

class RowPane {
public:
    // `fromTheRow`: the row needs its tile `id` standing in the row, where a drop by an earlier
    // row may have left it or not.
    RowPane(benchmark::State& state, int count, bool fromTheRow = false, std::int32_t id = kTileID) {
        if (!bench::smokeRun()) {
            _own = std::make_unique<ArrangementPane>(state, count);
            _pane = _own.get();
            return;
        }
        auto& shared = sharedPane();
        if (shared && shared->ok() && shared->count() == count) {
            // What the last row started (a drop's reconfiguration) ends first.
            shared->bind(state);
            if (shared->settleAndPaint() && fromTheRow && !shared->tileInRow(id)) shared.reset();
        }
        if (!shared || !shared->ok() || shared->count() != count) {
            shared.reset();
            shared = std::make_unique<ArrangementPane>(state, count);
        }
        _pane = shared.get();
    }
    ArrangementPane& operator*() { return *_pane; }

private:
    std::unique_ptr<ArrangementPane> _own;
    ArrangementPane* _pane = nullptr;
};

// The pointer's drag events of the tile held below the row, where snapping lets it follow
// the pointer along the row's bottom edge, moved to and fro by a few points at a time.
void BM_DragMove(benchmark::State& state) {
    RowPane row(state, int(state.range(0)));
    ArrangementPane& pane = *row;
    if (!pane.ok()) return;
    const auto frame = pane.tileFrame();
    const zentra::Point from{frame.midX(), frame.midY()};
    const double below = from.y + 1.5 * frame.height;
    pane.graph().mouseDown(MouseEvent{from, MouseButton::left, Modifiers::none, 1});
    pane.graph().mouseDragged(MouseEvent{{from.x, below}, MouseButton::left, Modifiers::none, 1});
    pane.finishFrame();
    std::vector<double> times, damaged;
    int step = 0;
    for (auto _ : state) {
        const double dx = nextDragOffset(step);
        const auto start = Clock::now();
        pane.graph().mouseDragged(MouseEvent{{from.x + dx, below}, MouseButton::left, Modifiers::none, 1});
        damaged.push_back(pane.finishFrame());
        times.push_back(pane.firstFrameMsSince(start));
    }
    pane.graph().mouseUp(MouseEvent{from, MouseButton::left, Modifiers::none, 1});
    pane.finishFrame();
    reportFrames(state, times, damaged);
    requireRepaints(state, damaged);
}

// Arrow keys moving the focused tile, held by the keyboard below the row: right and back left
// a step at a time, each press through the drag's snapping to its repainted frame. Where the
// tiles are small (a step of one point) snapping holds the tile at each alignment for a few
// presses, which repaint nothing: the row's time is that of the presses that moved it, the
// time of all of them beside it.
void BM_ArrowKeyMove(benchmark::State& state) {
    RowPane row(state, int(state.range(0)));
    ArrangementPane& pane = *row;
    if (!pane.ok()) return;
    pane.driver().focus(kTile);
    if (!pane.keyTileAway(Key::down, pane.tileFrame().height)) {
        state.SkipWithError("the arrows did not take the tile below the row");
        return;
    }
    std::vector<double> times, damaged, moved;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 32;
        const Key key = step < 16 ? Key::right : Key::left;
        const auto start = Clock::now();
        pane.graph().keyDown(zentra::KeyEvent{key, "", Modifiers::none});
        damaged.push_back(pane.finishFrame());
        times.push_back(pane.firstFrameMsSince(start));
        if (damaged.back() > 0) moved.push_back(times.back());
    }
    pane.driver().press(Key::escape);
    reportFrames(state, moved, {});
    state.counters["all_presses_ms"] = median(times);
    state.counters["presses_repainted"] = double(moved.size()) / double(std::max<std::size_t>(times.size(), 1));
    // A run of a whole wave that moved the tile nowhere timed no gesture.
    if (times.size() >= 32 && moved.empty()) state.SkipWithError("no press moved the tile");
}

// What the rows of a drop or an unplug measure in each run: the event's own frame, the time
// to the frame that shows the outcome once the clock ran on, the longest frame on the way,
// and the share of the window repainted by all of them (the event's own frames included: at
// 64 displays a drop below the row leaves the canvas's scale as it was, and the event's frame
// alone shows the outcome).
struct AftermathRuns {
    std::vector<double> event, times, longest, damaged;

    // Times the rest of a run begun at `start`, whose event's own frames just ended, having
    // repainted `eventArea` of the window.
    void finish(ArrangementPane& pane, Clock::time_point start, double eventArea) {
        event.push_back(pane.firstFrameMsSince(start));
        const double following = pane.longestFollowingMs();
        double longestAfter = 0;
        damaged.push_back(eventArea + pane.finishAftermath(longestAfter));
        times.push_back(millisecondsSince(start));
        longest.push_back(std::max({event.back(), following, longestAfter}));
    }
    void report(benchmark::State& state) const {
        reportFrames(state, times, damaged);
        state.counters["event_frame_ms"] = median(event);
        state.counters["longest_frame_ms"] = median(longest);
        requireRepaints(state, damaged);
    }
};

// The drop of a pointer's drag: the tile, dragged (untimed) below the row or back up into it
// by turns, is let go; the display moves there.
void BM_PointerDrop(benchmark::State& state) {
    RowPane row(state, int(state.range(0)), true);
    ArrangementPane& pane = *row;
    if (!pane.ok()) return;
    AftermathRuns runs;
    bool down = pane.tileInRow();
    for (auto _ : state) {
        state.PauseTiming();
        const auto frame = pane.tileFrame();
        const zentra::Point from{frame.midX(), frame.midY()};
        const zentra::Point to{from.x, from.y + (down ? 1.5 : -1.5) * frame.height};
        down = !down;
        pane.graph().mouseDown(MouseEvent{from, MouseButton::left, Modifiers::none, 1});
        pane.graph().mouseDragged(MouseEvent{to, MouseButton::left, Modifiers::none, 1});
        pane.finishFrame();
        state.ResumeTiming();
        const auto start = Clock::now();
        pane.graph().mouseUp(MouseEvent{to, MouseButton::left, Modifiers::none, 1});
        runs.finish(pane, start, pane.finishFrame());
    }
    runs.report(state);
}

// Space dropping a keyboard drag: the focused tile, taken by the arrows (untimed) below the
// row or back up into it by turns, is dropped; the display moves there. The tile is the last
// display's (the row's displays are numbered from 1): the window server takes the displays
// after a tile dropped below the row down beside it, and the arrows, which move it only where
// it fits, cannot take it back up between the first display and those.
void BM_SpaceDrop(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::int32_t id = count;
    RowPane row(state, count, true, id);
    ArrangementPane& pane = *row;
    if (!pane.ok()) return;
    pane.driver().focus(tileQuery(id));
    AftermathRuns runs;
    bool down = pane.tileInRow(id);
    for (auto _ : state) {
        state.PauseTiming();
        const double height = pane.tileFrame(id).height;
        const bool moved = pane.keyTileAway(down ? Key::down : Key::up, (down ? 1 : -1) * height, id);
        down = !down;
        state.ResumeTiming();
        if (!moved) {
            state.SkipWithError("the arrows did not take the tile away");
            break;
        }
        const auto start = Clock::now();
        pane.graph().keyDown(zentra::KeyEvent{Key::space, "", Modifiers::none});
        runs.finish(pane, start, pane.finishFrame());
    }
    runs.report(state);
}

// Escape putting back the focused tile that the arrows took (untimed) below the row: nothing
// is committed, the tile returns to its place.
void BM_EscapeKeyboardDrag(benchmark::State& state) {
    RowPane row(state, int(state.range(0)));
    ArrangementPane& pane = *row;
    if (!pane.ok()) return;
    pane.driver().focus(kTile);
    std::vector<double> times, damaged;
    for (auto _ : state) {
        state.PauseTiming();
        // Escape ends the keyboard's hold on the focus as well: the tile is focused again.
        pane.driver().focus(kTile);
        const bool moved = pane.keyTileAway(Key::down, pane.tileFrame().height);
        state.ResumeTiming();
        if (!moved) {
            state.SkipWithError("the arrows did not take the tile away");
            break;
        }
        const auto start = Clock::now();
        pane.graph().keyDown(zentra::KeyEvent{Key::escape, "", Modifiers::none});
        damaged.push_back(pane.finishFrame());
        times.push_back(pane.firstFrameMsSince(start));
    }
    reportFrames(state, times, damaged);
    requireRepaints(state, damaged);
    if (pane.ok() && pane.graph().layers().empty()) state.SkipWithError("Escape closed the sheet");
}

// Unplugs the display, timed through the frames that follow; false, with the run's error,
// when it was not connected.
bool timeUnplug(benchmark::State& state, ArrangementPane& pane, std::int32_t displayID, AftermathRuns& runs) {
    const auto start = Clock::now();
    if (!pane.session().unplug(displayID)) {
        state.SkipWithError("the display was not connected");
        return false;
    }
    runs.finish(pane, start, pane.finishFrame());
    return true;
}

// A display unplugged while the sheet is open (the last of the row, plugged back untimed
// between the runs): the machine's reconfiguration, the manager's and the model's updates,
// the canvas laid out again without the tile.
void BM_UnplugWithSheetOpen(benchmark::State& state) {
    const int count = int(state.range(0));
    RowPane row(state, count);
    ArrangementPane& pane = *row;
    if (!pane.ok()) return;
    const sim::DisplaySpec last = pane.scenario().displays.back();
    AftermathRuns runs;
    for (auto _ : state) {
        if (!timeUnplug(state, pane, last.id, runs)) break;
        state.PauseTiming();
        const auto failure = pane.session().plug(last);
        const bool settled = !failure && pane.settleAndPaint();
        state.ResumeTiming();
        if (failure) state.SkipWithError(failure->c_str());
        if (!settled) break;
    }
    runs.report(state);
}

// The same unplug where the canvas lands at a scale it never showed: between the runs
// (untimed) the display before the last is plugged back a little wider each time and the last
// plugged again, so that the row left by the timed unplug is one the canvas has not laid out,
// and the tile pictures are shrunk to a new size, as after a person's own unplug or drop.
// The other rows alternate between two layouts whose pictures stay cached.
void BM_UnplugAtANewScale(benchmark::State& state) {
    const int count = int(state.range(0));
    RowPane row(state, count);
    ArrangementPane& pane = *row;
    if (!pane.ok()) return;
    const sim::DisplaySpec last = pane.scenario().displays.back();
    sim::DisplaySpec widened = pane.scenario().displays[pane.scenario().displays.size() - 2];
    AftermathRuns runs;
    for (auto _ : state) {
        if (!timeUnplug(state, pane, last.id, runs)) break;
        state.PauseTiming();
        widened.bounds.size.width += 16;
        std::optional<std::string> failure;
        if (!pane.session().unplug(widened.id)) failure = "the display before the last was not connected";
        if (!failure) failure = pane.session().plug(widened);
        if (!failure) failure = pane.session().plug(last);
        const bool settled = !failure && pane.settleAndPaint();
        state.ResumeTiming();
        if (failure) state.SkipWithError(failure->c_str());
        if (!settled) break;
    }
    runs.report(state);
}

// Every row at 8 displays, then every row at 64; the rows that leave the tile where it was
// before the drops, which leave it in or out of the row.
BENCHMARK(BM_DragMove)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowKeyMove)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscapeKeyboardDrag)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnplugWithSheetOpen)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnplugAtANewScale)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceDrop)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerDrop)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragMove)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowKeyMove)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscapeKeyboardDrag)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnplugWithSheetOpen)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnplugAtANewScale)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceDrop)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerDrop)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The smoke run's shared pane goes before the runtime and the machine it stands on.
    sharedPane().reset();
    benchmark::Shutdown();
    return 0;
}
