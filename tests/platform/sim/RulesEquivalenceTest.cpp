// The arrangement rules answer, for every layout and change below, exactly what they answered
// before they were made to scale: the same origins to the last bit, the same overlaps, strays and
// mirror sets. Those answers are recorded in data/rules-results.json, a digest of each case's
// answer and, for short ones, its text. Layouts: rows, columns, grids, L-shapes, displays standing
// apart or touching only at a corner, displays that overlap, mirror sets, linked devices'
// displays, 1 to 64 displays, edges a hair apart, and layouts drawn from a fixed seed.
// One answer is mended on purpose: where the source of a display's mirror set is unknown, making
// the display its set's source leaves the displays as they are (the old rules read a display that
// is not there); the recorded answers are the mended ones.
//
// Record the answers anew only when the rules are meant to answer differently, and read the
// change of the file as the change of behaviour: run the whole program (no filter) with
// PANE_RECORD_RULES naming the file, e.g. from the source folder with the test build in build/test:
//   PANE_RECORD_RULES=$PWD/tests/platform/sim/data/rules-results.json build/test/tests/platform/sim/sim_rules_test
// A recording run records the rules' answers and checks nothing else.
#include "platform/sim/DisplayRules.h"
#include "tests/platform/sim/DisplayAt.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace rules_equivalence {

using sim::Arrangement;
using sim::Displays;
using sim::DisplaySpec;
using sim::NeighbourDisplay;

using sim_test::displayAt;

// Every bit of a number, so that a result off by one unit in the last place (or a NaN) shows.
std::string bits(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

std::string rectText(const JvRect& rect) {
    return bits(rect.origin.x) + "," + bits(rect.origin.y) + " " + bits(rect.size.width) + "x" + bits(rect.size.height);
}

std::string text(const Displays& displays) {
    std::string out;
    for (const auto& d : displays) {
        out += "display " + std::to_string(d.id) + " " + rectText(d.bounds);
        if (d.mirrors) out += " mirrors " + std::to_string(*d.mirrors);
        if (d.isForcedToMirror) out += " forced";
        out += "\n";
    }
    return out;
}

std::string text(const Arrangement& arrangement) {
    std::string out = text(arrangement.displays);
    for (const auto& n : arrangement.neighbours)
        out += "neighbour " + std::to_string(n.group) + "/" + std::to_string(n.id) + " " + rectText(n.bounds) + "\n";
    return out;
}

std::string text(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [a, b] : pairs) out += a + " & " + b + "; ";
    return out;
}

std::string text(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += name + "; ";
    return out;
}

std::string text(const std::optional<std::int32_t>& id) { return id ? std::to_string(*id) : "none"; }

// What the rules answer about an arrangement and a change of it, all as text.
std::string everything(const Arrangement& before, const std::function<Displays(const Displays&)>& change) {
    std::string out = "overlaps before: " + text(sim::overlaps(before)) +
                      "\nstrays before: " + text(sim::strays(before)) +
                      "\nmenu bar before: " + text(sim::menuBarDisplay(before.displays)) +
                      "\noff source: " + text(sim::mirrorsOffSource(before.displays)) + "\n";
    const Arrangement changed{change(before.displays), before.neighbours};
    out += "changed:\n" + text(changed);
    const auto settled = sim::settled(before.displays, changed);
    out += "settled:\n" + text(settled) + "overlaps: " + text(sim::overlaps(settled)) +
           "\nstrays: " + text(sim::strays(settled)) + "\nmenu bar: " + text(sim::menuBarDisplay(settled.displays)) +
           "\n";
    for (const auto& d : settled.displays) {
        out += "source of " + std::to_string(d.id) + ": " + text(sim::mirrorSource(settled.displays, d.id)) + " set:";
        for (auto id : sim::mirrorSet(settled.displays, d.id)) out += " " + std::to_string(id);
        out += "\n";
    }
    if (!settled.displays.empty()) {
        const auto right = sim::placeAtRightEdge(settled.displays, settled.displays.back().id);
        out += "right edge: " + bits(right.x) + "," + bits(right.y) + "\n";
    }
    return out;
}

// ---- Layouts ----

struct Layout {
    std::string name;
    Arrangement arrangement;
};

Displays row(int n, double w = 1920, double h = 1080) {
    Displays out;
    for (int i = 0; i < n; ++i) out.push_back(displayAt(i + 1, w * i, 0, w, h));
    return out;
}

Displays column(int n) {
    Displays out;
    for (int i = 0; i < n; ++i) out.push_back(displayAt(i + 1, 0, -1080.0 * i, 1920, 1080));
    return out;
}

Displays grid(int columns, int rows) {
    Displays out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out.push_back(displayAt(r * columns + c + 1, 1920.0 * c, 1080.0 * r, 1920, 1080));
    return out;
}

// Half in a row right of the main display, half in a column under it.
Displays lShape(int n) {
    Displays out{displayAt(1, 0, 0, 1920, 1080)};
    for (int i = 1; i < n; ++i) {
        if (i % 2 == 1) {
            out.push_back(displayAt(i + 1, 1920.0 * ((i + 1) / 2), 0, 1920, 1080));
        } else {
            out.push_back(displayAt(i + 1, 0, 1080.0 * (i / 2), 1920, 1080));
        }
    }
    return out;
}

// A row with a gap after every display.
Displays apart(int n, double gap) {
    Displays out;
    for (int i = 0; i < n; ++i) out.push_back(displayAt(i + 1, (1920 + gap) * i, 0, 1920, 1080));
    return out;
}

// Each display touches the one before only at a corner.
Displays staircase(int n) {
    Displays out;
    for (int i = 0; i < n; ++i) out.push_back(displayAt(i + 1, 1920.0 * i, 1080.0 * i, 1920, 1080));
    return out;
}

// Scattered far apart on a coarse grid, with sizes that differ.
Displays scattered(int n) {
    const double sizes[][2] = {{1920, 1080}, {1512, 982}, {2560, 1440}, {1080, 1920}, {800, 600}};
    Displays out{displayAt(1, 0, 0, 1512, 982)};
    for (int i = 1; i < n; ++i) {
        const auto& size = sizes[i % 5];
        out.push_back(
            displayAt(i + 1, 4000.0 * (i % 5) - 8000, 3500.0 * (i / 5) - 3500 + 700 * (i % 3), size[0], size[1]));
    }
    return out;
}

// Displays that cover each other: all near the origin.
Displays piledUp(int n) {
    Displays out;
    for (int i = 0; i < n; ++i) out.push_back(displayAt(i + 1, 300.0 * (i % 4), 200.0 * (i % 3), 1920, 1080));
    return out;
}

// A row where every third display mirrors the one before it.
Displays mirrored(int n) {
    Displays out;
    double x = 0;
    std::int32_t source = 0;
    for (int i = 0; i < n; ++i) {
        if (i % 3 == 2) {
            out.push_back(displayAt(i + 1, x - 1920, 0, 1280, 800, source));
        } else {
            out.push_back(displayAt(i + 1, x, 0, 1920, 1080));
            source = i + 1;
            x += 1920;
        }
    }
    return out;
}

// A row whose edges are a hair off: some within the tolerance of touching, some just beyond.
Displays hairs(int n) {
    Displays out;
    double x = 0;
    for (int i = 0; i < n; ++i) {
        out.push_back(displayAt(i + 1, x, (i % 2) * 1e-7, 1920, 1080));
        x += 1920 + ((i % 3 == 0) ? 4e-7 : (i % 3 == 1) ? 3e-6 : -2e-7);
    }
    return out;
}

std::vector<NeighbourDisplay> linkedBeside(const Displays& displays) {
    double right = 0;
    for (const auto& d : displays) right = std::max(right, d.bounds.origin.x + d.bounds.size.width);
    return {{7, 1, JvRectMake(right, 0, 1366, 1024)},
            {7, 2, JvRectMake(right + 1366, 0, 1366, 1024)},
            {9, 1, JvRectMake(right + 9000, 4000, 1024, 768)},
            {11, 1, JvRectMake(200, 100, 500, 400)}};
}

// Random layouts from a fixed seed: origins on a coarse grid, so that edges meet often.
Arrangement randomLayout(std::mt19937& random, int n, bool withNeighbours, bool withMirrors) {
    const double sizes[][2] = {{1920, 1080}, {1512, 982}, {2560, 1440}, {1080, 1920}, {960, 540}, {1280, 800}};
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    Arrangement out;
    for (int i = 0; i < n; ++i) {
        const auto& size = sizes[pick(6)];
        double x = 480.0 * (pick(21) - 10);
        double y = 270.0 * (pick(21) - 10);
        if (i == 0) x = y = 0;
        std::optional<std::int32_t> mirrors;
        if (withMirrors && i > 0 && pick(6) == 0) mirrors = 1 + pick(i);
        out.displays.push_back(displayAt(100 + i, x, y, size[0], size[1]));
        if (mirrors) out.displays.back().mirrors = 100 + *mirrors - 1;
    }
    if (withNeighbours) {
        const int groups = 1 + pick(3);
        for (int g = 0; g < groups; ++g) {
            double x = 480.0 * (pick(21) - 10);
            double y = 270.0 * (pick(21) - 10);
            for (int k = 0; k <= pick(2); ++k)
                out.neighbours.push_back({static_cast<std::uint64_t>(g + 3), static_cast<std::uint64_t>(k),
                                          JvRectMake(x + 1366.0 * k, y, 1366, 1024)});
        }
    }
    return out;
}

// Rows, columns, L-shapes, mirror sets and grids; `n` displays, 1 to 64.
std::vector<Layout> orderlyLayouts(int n) {
    const auto count = std::to_string(n);
    std::vector<Layout> out{
        {"row of " + count, {row(n), {}}},
        {"column of " + count, {column(n), {}}},
        {"L-shape of " + count, {lShape(n), {}}},
        {"mirror sets in a row of " + count, {mirrored(n), {}}},
        {"row of " + count + " with linked devices", {row(n), linkedBeside(row(n))}},
    };
    if (n < 64) out.push_back({"row of " + count + " with edges a hair off", {hairs(n), {}}});
    if (n == 8) out.push_back({"grid 2x4", {grid(2, 4), {}}});
    if (n == 64) {
        out.push_back({"grid 8x8", {grid(8, 8), {}}});
        out.push_back({"grid 8x8 with linked devices", {grid(8, 8), linkedBeside(grid(8, 8))}});
    }
    return out;
}

// Displays that stand apart, touch only at corners or cover each other.
std::vector<Layout> unjoinedLayouts() {
    std::vector<Layout> out{{"row of 12 with edges a hair off", {hairs(12), {}}}};
    for (int n : {2, 8, 12}) {
        const auto count = std::to_string(n);
        out.push_back({"apart row of " + count, {apart(n, 100), {}}});
        out.push_back({"staircase of " + count, {staircase(n), {}}});
        out.push_back({"scattered " + count, {scattered(n), {}}});
        out.push_back({"piled up " + count, {piledUp(n), {}}});
        out.push_back({"scattered " + count + " with linked devices", {scattered(n), linkedBeside(scattered(n))}});
    }
    // A row of 64 and a grid of 64 in two halves with a gap between them.
    auto halves = row(64);
    for (std::size_t i = 32; i < halves.size(); ++i) halves[i].bounds.origin.x += 700;
    out.push_back({"row of 64 in two halves", {halves, {}}});
    auto gridHalves = grid(8, 8);
    for (auto& d : gridHalves)
        if (d.bounds.origin.x >= 4 * 1920) d.bounds.origin.y += 9000;
    out.push_back({"grid 8x8 in two halves", {gridHalves, {}}});
    return out;
}

std::vector<Layout> randomLayouts() {
    std::mt19937 random(20261217);
    std::vector<Layout> out;
    for (int i = 0; i < 60; ++i) {
        const int n = 2 + static_cast<int>(random() % 10);
        out.push_back({"random " + std::to_string(i) + " of " + std::to_string(n),
                       randomLayout(random, n, i % 3 == 0, i % 2 == 0)});
    }
    out.push_back({"random 64", randomLayout(random, 64, true, true)});
    return out;
}

// ---- Changes ----

struct Change {
    std::string name;
    std::function<Displays(const Displays&)> apply;
};

std::int32_t idAt(const Displays& displays, std::size_t position) {
    return displays.empty() ? 1 : displays[std::min(position, displays.size() - 1)].id;
}

// Every change for a small layout; for a large one, one of each kind (the answers were
// recorded from rules that took long over large layouts).
std::vector<Change> changes(const Displays& displays) {
    const std::size_t n = displays.size();
    const std::size_t middle = n / 2;
    std::vector<Change> out{
        {"nothing", [](const Displays& d) { return d; }},
        {"mirrors put on their sources", [](const Displays& d) { return sim::withMirrorsOnSources(d); }},
    };
    for (std::size_t position : {std::size_t{1}, middle, n - 1}) {
        const auto id = idAt(displays, position);
        const auto p = std::to_string(position);
        out.push_back({"display at " + p + " dragged far apart", [id](const Displays& d) {
                           return sim::withOrigins(d, {{id, {-7000, 5000}}});
                       }});
        out.push_back({"display at " + p + " dropped on a corner of the main one", [id](const Displays& d) {
                           return sim::withOrigins(d, {{id, {-1920, -1080}}});
                       }});
        out.push_back({"display at " + p + " dropped over the main one", [id](const Displays& d) {
                           return sim::withOrigins(d, {{id, {300, 200}}});
                       }});
        out.push_back({"display at " + p + " nudged off its edge", [id](const Displays& d) {
                           JvPoint origin{0, 0};
                           for (const auto& x : d)
                               if (x.id == id) origin = {x.bounds.origin.x + 37.5, x.bounds.origin.y - 0.25};
                           return sim::withOrigins(d, {{id, origin}});
                       }});
        out.push_back(
            {"display at " + p + " unplugged", [id](const Displays& d) { return sim::withoutDisplay(d, id); }});
        out.push_back({"display at " + p + " made larger", [id](Displays d) {
                           for (auto& x : d)
                               if (x.id == id) x.bounds.size = {2560, 1440};
                           return d;
                       }});
        out.push_back({"display at " + p + " made smaller", [id](Displays d) {
                           for (auto& x : d)
                               if (x.id == id) x.bounds.size = {1280, 720};
                           return d;
                       }});
        out.push_back({"display at " + p + " turned upright", [id](Displays d) {
                           for (auto& x : d)
                               if (x.id == id) std::swap(x.bounds.size.width, x.bounds.size.height);
                           return d;
                       }});
        out.push_back({"display at " + p + " mirrors the first", [id, first = idAt(displays, 0)](const Displays& d) {
                           return sim::withMirrorSet(d, {first, id});
                       }});
        out.push_back({"display at " + p + " made its set's source",
                       [id](const Displays& d) { return sim::withMirrorSource(d, id); }});
        out.push_back(
            {"display at " + p + " stops mirroring", [id](const Displays& d) { return sim::withoutMirroring(d, id); }});
    }
    out.push_back({"main display unplugged",
                   [first = idAt(displays, 0)](const Displays& d) { return sim::withoutDisplay(d, first); }});
    out.push_back({"main display moved off the origin", [first = idAt(displays, 0)](const Displays& d) {
                       return sim::withOrigins(d, {{first, {500, 300}}});
                   }});
    out.push_back({"every display staged where it is, one moved", [](const Displays& d) {
                       std::map<std::int32_t, JvPoint> staged;
                       for (const auto& x : d) staged[x.id] = x.bounds.origin;
                       if (d.size() > 1) staged[d[1].id].y += 540;
                       return sim::withOrigins(d, staged);
                   }});
    out.push_back({"a display plugged at the origin",
                   [](const Displays& d) { return sim::withDisplay(d, displayAt(900, 0, 0, 2560, 1440)); }});
    out.push_back({"a display plugged far away",
                   [](const Displays& d) { return sim::withDisplay(d, displayAt(901, 9000, -9000, 800, 600)); }});
    out.push_back({"a mirror of the first plugged", [first = idAt(displays, 0)](const Displays& d) {
                       return sim::withDisplay(d, displayAt(902, 4000, 4000, 1280, 800, first));
                   }});
    out.push_back({"three displays made one mirror set",
                   [a = idAt(displays, 0), b = idAt(displays, middle), c = idAt(displays, n - 1)](const Displays& d) {
                       return sim::withMirrorSet(d, {b, a, c, 12345});
                   }});
    return out;
}

std::vector<Change> fewChanges(const Displays& displays, bool fewest) {
    auto all = changes(displays);
    if (displays.size() <= 16) return all;
    if (fewest) all.resize(1);
    std::vector<Change> few;
    for (auto& change : all) {
        const auto& name = change.name;
        const bool wanted = name == "nothing" || name.starts_with("display at 1 ") ||
                            name == "a display plugged at the origin" || name == "three displays made one mirror set" ||
                            name == "main display unplugged";
        if (wanted) few.push_back(std::move(change));
    }
    return few;
}

// ---- Recorded answers ----

// A 64-bit FNV-1a digest of an answer, as 16 hexadecimal digits.
std::string digest(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

// Answers up to this length are recorded whole, so that a mismatch shows what changed; longer
// ones only as their digest, which keeps the file small.
constexpr std::size_t kLongestRecordedText = 512;

// With PANE_RECORD_RULES naming a file, the program records every case's answer there when it
// ends, by layout and change, both in name order, one line a case:
// {"layout": {"change": {"digest": ..., "text": ...}}}.
class Recording : public ::testing::Environment {
public:
    static Recording* active() {
        static Recording* const recording = [] {
            const char* path = std::getenv("PANE_RECORD_RULES");
            return path && *path ? new Recording(path) : nullptr;
        }();
        return recording;
    }

    void add(const std::string& layout, const std::string& change, const std::string& text) {
        nlohmann::json entry{{"digest", digest(text)}};
        if (text.size() <= kLongestRecordedText) entry["text"] = text;
        const auto [at, added] = answers_[layout].emplace(change, entry);
        if (!added && at->second != entry) ADD_FAILURE() << layout << " / " << change << " answers differently twice";
    }

    void TearDown() override {
        std::ofstream out(path_, std::ios::trunc);
        out << "{";
        const char* layoutSeparator = "\n";
        for (const auto& [layout, changes] : answers_) {
            out << layoutSeparator << " " << nlohmann::json(layout).dump() << ": {";
            const char* changeSeparator = "\n";
            for (const auto& [change, entry] : changes) {
                out << changeSeparator << "  " << nlohmann::json(change).dump() << ": " << entry.dump();
                changeSeparator = ",\n";
            }
            out << "\n }";
            layoutSeparator = ",\n";
        }
        out << "\n}\n";
        if (!out) ADD_FAILURE() << "cannot write " << path_;
    }

private:
    explicit Recording(std::string path) : path_(std::move(path)) {}

    std::string path_;
    std::map<std::string, std::map<std::string, nlohmann::json>> answers_;
};

[[maybe_unused]] const auto* const recordingEnvironment =
    Recording::active() ? ::testing::AddGlobalTestEnvironment(Recording::active()) : nullptr;

// The recorded answers, read once: a null value when the file cannot be read.
const nlohmann::json& recordedAnswers() {
    static const nlohmann::json answers = [] {
        std::ifstream in(SIM_RULES_RESULTS_FILE);
        auto read = nlohmann::json::parse(in, nullptr, false);
        return read.is_object() ? read : nlohmann::json();
    }();
    return answers;
}

// The rules answer every change of the layout as recorded; in a recording run, their answers
// are recorded instead.
void expectRecordedAnswers(const Layout& layout) {
    SCOPED_TRACE(layout.name);
    const auto& recorded = recordedAnswers();
    auto* recording = Recording::active();
    ASSERT_TRUE(recording || recorded.is_object()) << "cannot read " << SIM_RULES_RESULTS_FILE;
    for (const auto& change : fewChanges(layout.arrangement.displays, layout.name == "random 64")) {
        SCOPED_TRACE(change.name);
        const auto answer = everything(layout.arrangement, change.apply);
        if (recording) {
            recording->add(layout.name, change.name, answer);
            continue;
        }
        const auto answers = recorded.find(layout.name);
        ASSERT_TRUE(answers != recorded.end() && answers->contains(change.name))
            << "no answer recorded for this case in " << SIM_RULES_RESULTS_FILE;
        const auto& entry = answers->at(change.name);
        if (entry.contains("text")) {
            ASSERT_EQ(answer, entry.at("text").get<std::string>());
        }
        ASSERT_EQ(digest(answer), entry.at("digest").get<std::string>())
            << "the rules answer now:\n"
            << answer << "(the recorded answer is kept only as its digest: record the old rules' answers to "
            << "another file to compare them whole)";
    }
}

TEST(RulesEquivalence, SmallOrderlyLayoutsSettleAsBefore) {
    for (int n : {1, 2, 8})
        for (const auto& layout : orderlyLayouts(n)) expectRecordedAnswers(layout);
}

TEST(RulesEquivalence, LayoutsOf64DisplaysSettleAsBefore) {
    for (const auto& layout : orderlyLayouts(64)) expectRecordedAnswers(layout);
}

TEST(RulesEquivalence, DisplaysApartTouchingAtCornersOrCoveringEachOtherSettleAsBefore) {
    for (const auto& layout : unjoinedLayouts()) expectRecordedAnswers(layout);
}

TEST(RulesEquivalence, RandomLayoutsFromAFixedSeedSettleAsBefore) {
    for (const auto& layout : randomLayouts()) expectRecordedAnswers(layout);
}

// Bounds no real display has: not-a-number, infinite, enormous or negative extents, and
// duplicated IDs. The rules answer them as they did, whatever that is.
TEST(RulesEquivalence, BoundsNoDisplayHasSettleAsBefore) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Layout> odd{
        {"a NaN origin",
         {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, nan, 0, 1920, 1080), displayAt(3, 5000, 0, 800, 600)}, {}}},
        {"a NaN width",
         {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, 1920, 0, nan, 1080), displayAt(3, 5000, 0, 800, 600)}, {}}},
        {"an infinite origin",
         {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, inf, 0, 1920, 1080), displayAt(3, -inf, 0, 800, 600)}, {}}},
        {"an infinite size",
         {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, 1920, 0, inf, 1080), displayAt(3, 0, 5000, 800, 600)}, {}}},
        {"enormous origins",
         {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, 1e300, 1e300, 1920, 1080),
           displayAt(3, -1e300, 4000, 800, 600)},
          {}}},
        {"negative extents",
         {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, 3000, 0, -1920, 1080), displayAt(3, 0, 3000, 800, -600)}, {}}},
        {"empty displays",
         {{displayAt(1, 0, 0, 0, 0), displayAt(2, 0, 0, 0, 1080), displayAt(3, 4000, 0, 800, 600)}, {}}},
        {"duplicated IDs",
         {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, 1920, 0, 1920, 1080), displayAt(2, 5000, 0, 800, 600),
           displayAt(3, 9000, 0, 800, 600, 2)},
          {}}},
        {"a display that mirrors itself", {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, 4000, 0, 800, 600, 2)}, {}}},
        {"a mirror of a mirror",
         {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, 4000, 0, 800, 600, 3), displayAt(3, 1920, 0, 1280, 800, 1)},
          {}}},
        {"a mirror of an unknown display", {{displayAt(1, 0, 0, 1920, 1080), displayAt(2, 4000, 0, 800, 600, 77)}, {}}},
        {"no display at the origin", {{displayAt(1, 10, 10, 1920, 1080), displayAt(2, 4000, 0, 800, 600)}, {}}},
        {"no displays, neighbours only",
         {{}, {{7, 1, JvRectMake(0, 0, 500, 400)}, {8, 1, JvRectMake(100, 0, 500, 400)}}}},
        {"neighbours at NaN", {row(3), {{7, 1, JvRectMake(nan, 0, 500, 400)}, {8, 1, JvRectMake(100, nan, 500, 400)}}}},
    };
    for (const auto& layout : odd) expectRecordedAnswers(layout);
}

}  // namespace rules_equivalence
