// Gestures through the whole pane as the window meets them (the event, the update of the
// views it changes, layout, and the kept frame repainted where it changed and copied to the
// window's pixels), at 1, 8 and 64 displays, each row beside its yardstick:
// - a selection click, a click on a display inside the chooser's strip and a tile's drag
//   event, against a frame at 120 Hz;
// - opening each sheet of the page (advanced, evening shift, arrangement, colour profile,
//   presets), the first time in the window and again, against a frame at 120 Hz;
// - a paint where nothing changed, against a whole repaint of the same frame, run in turn;
// - a whole repaint with the arrangement sheet open, against a whole repaint of the same
//   pane without it, run in turn.
// Growth from 8 to 64 displays shows side by side in the rows of one run.
#include "bench/BenchSmoke.h"
#include "bench/shell/GestureFrames.h"
#include "host/PaneSession.h"

#include "platform/Runtime.h"
#include "platform/log/LogConfiguration.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/Events.h"
#include "platform/zentra/core/GraphState.h"
#include "platform/zentra/core/Routing.h"
#include "platform/zentra/paint/FramePainter.h"
#include "platform/zentra/paint/Palette.h"
#include "platform/zentra/paint/Raster.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/TreePainter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace gesture_frames;

// A row of `count` displays, the first a built-in panel (it has the evening-shift sheet).
sim::Scenario displays(int count) {
    sim::Scenario scenario = sim::rowOfDisplays(count);
    if (!scenario.displays.empty()) {
        scenario.displays.front().isBuiltIn = true;
        scenario.displays.front().name = "Built-in Display";
    }
    return scenario;
}

// The pane settled on `count` displays in a window of its own pixels at `scale`, painted
// once; every later paint repaints the kept frame as the window does.
class WindowedPane {
public:
    WindowedPane(benchmark::State& state, int count, double scale) : WindowedPane(state, displays(count), scale) {}
    WindowedPane(benchmark::State& state, const sim::Scenario& scenario, double scale) : _state(state), _scale(scale) {
        _session = startPane(state, scenario);
        if (!_session) return;
        if (auto error = _session->settle()) {
            state.SkipWithError(error->c_str());
            _session.reset();
            return;
        }
        _pixels.assign(std::size_t(kWindow.width * scale) * std::size_t(kWindow.height * scale) * 4, 0);
        _painter.setTarget(_pixels.data(), int(kWindow.width * scale) * 4, int(kWindow.width * scale),
                           int(kWindow.height * scale));
        _painter.paint(graph(), scale);
    }
    ~WindowedPane() {
        _session.reset();
        runtime::reset(runtime::Mode::deterministic);
    }

    bool ok() const { return _session != nullptr; }
    zentra::ViewGraph& graph() { return _session->graph(); }
    zentra::Driver& driver() { return _session->driver(); }
    host::PaneSession& session() { return *_session; }
    zentra::paint::FramePainter& painter() { return _painter; }

    // Runs what the last event started, brings the graph up to date and repaints: the
    // share of the frame repainted.
    double finishFrame() {
        runtime::runUntilIdle();
        if (graph().needsUpdate()) graph().update();
        const auto& damage = _painter.paint(graph(), _scale);
        double area = 0;
        for (const auto& r : damage) area += double(r.width) * r.height;
        return area / double(_pixels.size() / 4);
    }

    // Settles, untimed, and repaints: between the timed steps.
    bool settleAndPaint() {
        if (auto error = _session->settle()) {
            _state.SkipWithError(error->c_str());
            return false;
        }
        _painter.paint(graph(), _scale);
        return true;
    }

private:
    benchmark::State& _state;
    double _scale;
    std::unique_ptr<host::PaneSession> _session;
    zentra::paint::FramePainter _painter;
    std::vector<unsigned char> _pixels;
};

// Opens the arrangement sheet and settles; false, with the benchmark skipped, where there is
// none (a single display has nothing to arrange).
bool openArrangementSheet(benchmark::State& state, WindowedPane& pane) {
    const auto button = zentra::Query::text("Arrange…");
    if (!pane.driver().exists(button)) {
        state.SkipWithError("no arrangement sheet with one display");
        return false;
    }
    pane.driver().click(button);
    if (!pane.settleAndPaint()) return false;
    if (pane.graph().layers().empty()) {
        state.SkipWithError("the arrangement sheet did not open");
        return false;
    }
    return true;
}

// What clicks in turn on `items` cost, each timed through its repainted frame: reported as
// frames, with the graph updates each ran and the nodes its last layout pass placed.
struct ClickRun {
    std::vector<double> updates;
    std::vector<double> placed;
};

ClickRun clickInTurn(benchmark::State& state, WindowedPane& pane, const std::vector<zentra::Query>& items) {
    std::vector<double> times, damaged;
    ClickRun run;
    std::size_t next = 0;
    for (auto _ : state) {
        next = (next + 1) % items.size();
        const auto generation = pane.graph().generation();
        const auto start = Clock::now();
        pane.driver().click(items[next]);
        damaged.push_back(pane.finishFrame());
        times.push_back(millisecondsSince(start));
        run.updates.push_back(double(pane.graph().generation() - generation));
        run.placed.push_back(double(pane.graph().state().layoutWork.placed));
    }
    reportFrames(state, times, damaged);
    requireRepaints(state, damaged);
    return run;
}

// A click on the first display of the navigation strip, then on the second, in turn (rows at
// 8 and 64 displays: a single one has no other to select): the press and release, the
// selection it writes, the update
// of what reads it, layout and the kept frame repainted.
void BM_SelectionClick(benchmark::State& state) {
    const int count = int(state.range(0));
    WindowedPane pane(state, count, 1);
    if (!pane.ok()) return;
    std::vector<zentra::Query> items;
    for (int id = 1; id <= std::min(count, 2); ++id)
        items.push_back(zentra::Query::identifier("DisplayNavigationItem-" + std::to_string(id)));
    if (!pane.driver().exists(items.front())) {
        state.SkipWithError("no display in the navigation strip");
        return;
    }
    const ClickRun run = clickInTurn(state, pane, items);
    // The view-graph updates one click runs.
    state.counters["updates"] = median(run.updates);
}
BENCHMARK(BM_SelectionClick)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

// A click on a display standing inside the chooser's strip, away from its start (the third
// and the fourth in turn), at 8 and 64 displays: the click selects and focuses the display
// where it stands, so the strip scrolls nothing and the page below is all that is laid out
// anew. Beside the time, the nodes the last layout pass placed.
void BM_ChooserClick(benchmark::State& state) {
    const int count = int(state.range(0));
    WindowedPane pane(state, count, 1);
    if (!pane.ok()) return;
    const std::vector<zentra::Query> items{zentra::Query::identifier("DisplayNavigationItem-3"),
                                           zentra::Query::identifier("DisplayNavigationItem-4")};
    if (!pane.driver().exists(items.back())) {
        state.SkipWithError("fewer than four displays in the navigation strip");
        return;
    }
    state.counters["nodes_placed"] = median(clickInTurn(state, pane, items).placed);
}
BENCHMARK(BM_ChooserClick)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

// One drag event of the second display's tile (the first carries the menu bar) on the
// arrangement sheet, held below the row, where snapping lets it follow the pointer, and
// moved along it to and fro by a few points at a time: the gesture, the model's drag offsets
// with snapping, the update of the tiles it moves, layout and the kept frame repainted.
void BM_TileDragEvent(benchmark::State& state) {
    WindowedPane pane(state, int(state.range(0)), 1);
    if (!pane.ok()) return;
    if (!openArrangementSheet(state, pane)) return;
    const auto tile = zentra::Query::identifier("display-2");
    if (!pane.driver().exists(tile)) {
        state.SkipWithError("the arrangement sheet shows no tile");
        return;
    }
    const auto& frame = pane.driver().require(tile).frame;
    const zentra::Point from{frame.midX(), frame.midY()};
    using zentra::MouseButton, zentra::MouseEvent, zentra::Modifiers;
    // Within its row the tile snaps back to its own place, whatever small step it takes; below
    // the row it runs along the row's bottom edge.
    const double below = from.y + 1.5 * frame.height;
    pane.graph().mouseDown(MouseEvent{from, MouseButton::left, Modifiers::none, 1});
    pane.graph().mouseDragged(MouseEvent{{from.x, below}, MouseButton::left, Modifiers::none, 1});
    pane.finishFrame();
    std::vector<double> times, damaged, updates;
    int step = 0;
    for (auto _ : state) {
        const auto generation = pane.graph().generation();
        const double dx = nextDragOffset(step);
        const auto start = Clock::now();
        pane.graph().mouseDragged(MouseEvent{{from.x + dx, below}, MouseButton::left, Modifiers::none, 1});
        damaged.push_back(pane.finishFrame());
        times.push_back(millisecondsSince(start));
        updates.push_back(double(pane.graph().generation() - generation));
    }
    pane.graph().mouseUp(MouseEvent{from, MouseButton::left, Modifiers::none, 1});
    pane.finishFrame();
    reportFrames(state, times, damaged);
    requireRepaints(state, damaged);
    // The view-graph updates one drag event runs.
    state.counters["updates"] = median(updates);
}
BENCHMARK(BM_TileDragEvent)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

// How a sheet of the page opens: the item clicked, a button of the page or an item of a
// picker's menu (the menu opened untimed beforehand), and whether the built-in display has
// presets (only the presets' picker offers their sheet).
struct SheetOpening {
    const char* item;
    const char* menu = nullptr;  // the picker's label, for an item of its menu
    bool withPresets = false;
};

// Readies the page for the click that opens the sheet, untimed: scrolls the button or the
// picker into view and opens the picker's menu. The query to click; none, with the row
// skipped, where the page offers no such sheet.
std::optional<zentra::Query> readySheetOpening(benchmark::State& state, WindowedPane& pane,
                                               const SheetOpening& opening) {
    const auto shown = zentra::Query::text(opening.menu ? opening.menu : opening.item);
    const auto found = pane.driver().find(shown);
    if (!found) {
        state.SkipWithError((std::string("the page shows no ") + (opening.menu ? opening.menu : opening.item)).c_str());
        return std::nullopt;
    }
    pane.driver().scrollIntoView(*found);
    if (opening.menu) {
        // The picker that the label names, clicked where a person clicks it.
        const zentra::Node* picker = nullptr;
        for (const zentra::Node* node : zentra::routing::pathTo(pane.graph().state(), *found)) {
            if (node->kind == zentra::NodeKind::picker) picker = node;
        }
        if (!picker) {
            state.SkipWithError((std::string(opening.menu) + " names no picker").c_str());
            return std::nullopt;
        }
        pane.driver().clickAt(pane.driver().clickPoint(*picker));
    }
    if (!pane.settleAndPaint()) return std::nullopt;
    const auto item = zentra::Query::text(opening.item);
    if (!pane.driver().exists(item)) {
        state.SkipWithError((std::string("no ") + opening.item + " to click").c_str());
        return std::nullopt;
    }
    return item;
}

// Processor time of the whole program in milliseconds: the gesture's work on every thread
// (the painter's helpers included), without the time others take on a busy machine.
double processMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A click on `item` to the frame that shows its sheet, timed (wall and processor time);
// the sheet is closed again (escape, settled) outside the timing. False, with the row
// skipped, when the click showed no sheet.
bool timeSheetOpening(benchmark::State& state, WindowedPane& pane, const zentra::Query& item,
                      std::vector<double>& times, std::vector<double>& processor) {
    const double processStart = processMs();
    const auto start = Clock::now();
    pane.driver().click(item);
    pane.finishFrame();
    times.push_back(millisecondsSince(start));
    processor.push_back(processMs() - processStart);
    if (pane.graph().layers().empty()) {
        state.SkipWithError("the click showed no sheet");
        return false;
    }
    pane.driver().press(zentra::Key::escape);
    return pane.settleAndPaint();
}

// A click that opens a sheet of the page, to the frame that shows it. With `first`, each
// iteration opens it the first time in a pane of its own (made untimed); else one pane opens
// it again and again, once untimed beforehand. Each iteration's time is the click's alone
// (manual time); beside it, the processor time.
void openSheet(benchmark::State& state, SheetOpening opening, bool first) {
    const int count = int(state.range(0));
    const auto scenario = [&] {
        sim::Scenario made = displays(count);
        if (opening.withPresets && !made.displays.empty()) made.displays.front().hasPresets = true;
        return made;
    };
    std::vector<double> times, processor;
    std::unique_ptr<WindowedPane> pane;
    std::optional<zentra::Query> item;
    const auto makePane = [&] {
        pane.reset();
        pane = std::make_unique<WindowedPane>(state, scenario(), 1);
        item = pane->ok() ? readySheetOpening(state, *pane, opening) : std::nullopt;
        return item.has_value();
    };
    if (!first) {
        if (!makePane()) return;
        // The first opening, untimed: what it makes once is made by now.
        std::vector<double> untimed, untimedProcessor;
        if (!timeSheetOpening(state, *pane, *item, untimed, untimedProcessor)) return;
        if (!(item = readySheetOpening(state, *pane, opening))) return;
    }
    for (auto _ : state) {
        if (first && !makePane()) break;
        if (!timeSheetOpening(state, *pane, *item, times, processor)) break;
        state.SetIterationTime(times.back() / 1e3);
        if (!first && !(item = readySheetOpening(state, *pane, opening))) break;
    }
    reportFrames(state, times, {});
    state.counters["cpu_ms"] = median(processor);
}

const SheetOpening kAdvanced{"Advanced…"};
const SheetOpening kEveningShift{"Dusklume…"};
const SheetOpening kArrangement{"Arrange…"};
const SheetOpening kColorProfile{"Customize…", "Color profile"};
const SheetOpening kPresets{"Customize Presets…", "Preset", true};

// Again and again: what most openings cost.
BENCHMARK_CAPTURE(openSheet, advanced, kAdvanced, false)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, evening_shift, kEveningShift, false)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, arrangement, kArrangement, false)
    ->Arg(8)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, color_profile, kColorProfile, false)
    ->Arg(8)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, presets, kPresets, false)->Arg(8)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond);
// The first time in the window: a pane of its own each, so a few iterations.
BENCHMARK_CAPTURE(openSheet, advanced_first, kAdvanced, true)
    ->Arg(8)
    ->Arg(64)
    ->Iterations(bench::iterations(7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, evening_shift_first, kEveningShift, true)
    ->Arg(8)
    ->Arg(64)
    ->Iterations(bench::iterations(7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, arrangement_first, kArrangement, true)
    ->Arg(8)
    ->Arg(64)
    ->Iterations(bench::iterations(7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, color_profile_first, kColorProfile, true)
    ->Arg(8)
    ->Arg(64)
    ->Iterations(bench::iterations(7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSheet, presets_first, kPresets, true)
    ->Arg(8)
    ->Arg(64)
    ->Iterations(bench::iterations(7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A paint of the kept frame where nothing changed since the last (the graph updated again
// all the same), run in turn with a whole repaint of the same frame: their ratio.
void BM_UnchangedPaint(benchmark::State& state) {
    WindowedPane pane(state, int(state.range(0)), 1);
    if (!pane.ok()) return;
    std::vector<double> unchanged, whole;
    for (auto _ : state) {
        pane.graph().update();
        auto start = Clock::now();
        const auto& damage = pane.painter().paint(pane.graph(), 1);
        unchanged.push_back(millisecondsSince(start));
        if (!damage.empty()) {
            state.SkipWithError("an update with nothing changed repainted a part");
            break;
        }
        pane.painter().invalidate();
        start = Clock::now();
        pane.painter().paint(pane.graph(), 1);
        whole.push_back(millisecondsSince(start));
    }
    state.counters["unchanged_ms"] = median(unchanged);
    state.counters["whole_ms"] = median(whole);
    state.counters["ratio_to_whole"] = median(unchanged) / median(whole);
}
BENCHMARK(BM_UnchangedPaint)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

// A whole repaint with the arrangement sheet open, run in turn with a whole repaint of the
// pane without it (the same page, which the sheet lies over): their ratio, at scale 1 and 2.
void BM_WholeRepaintWithArrangementSheet(benchmark::State& state) {
    const double scale = double(state.range(1));
    WindowedPane pane(state, int(state.range(0)), scale);
    if (!pane.ok()) return;
    if (!openArrangementSheet(state, pane)) return;
    zentra::paint::Raster raster(kWindow.width, kWindow.height, scale);
    cairo_t* cr = raster.context();
    std::vector<double> without, with;
    for (auto _ : state) {
        auto start = Clock::now();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        zentra::paint::setSource(cr, zentra::paint::palette::kWindowBackground);
        cairo_paint(cr);
        cairo_restore(cr);
        zentra::paint::paintNode(cr, pane.graph().root(), scale);
        cairo_surface_flush(raster.surface());
        without.push_back(millisecondsSince(start));
        start = Clock::now();
        zentra::paint::paintGraph(cr, pane.graph(), scale);
        cairo_surface_flush(raster.surface());
        with.push_back(millisecondsSince(start));
    }
    state.counters["without_sheet_ms"] = median(without);
    state.counters["with_sheet_ms"] = median(with);
    state.counters["ratio"] = median(with) / median(without);
}
BENCHMARK(BM_WholeRepaintWithArrangementSheet)
    ->Args({8, 1})
    ->Args({8, 2})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
