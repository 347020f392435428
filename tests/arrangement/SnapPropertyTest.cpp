#include "arrangement/ArrangementGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

// Snapping on random arrangements, checked against brute-force references: the notch
// positions by enumerating every crossing of the two contact-region borders on the grid of
// their edge lines, and the snapped position by direct overlap and contact tests.
namespace displays {
namespace {

struct Region {
    double x1, x2, y1, y2;
};

Region contactRegion(JvSize size, const JvRect& t) {
    return {minX(t) - size.width, maxX(t), minY(t) - size.height, maxY(t)};
}

bool inside(const Region& r, JvPoint p) { return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2; }
bool onBorder(const Region& r, JvPoint p) {
    return inside(r, p) && (p.x == r.x1 || p.x == r.x2 || p.y == r.y1 || p.y == r.y2);
}
bool onBoth(const Region& a, const Region& b, JvPoint p) { return onBorder(a, p) && onBorder(b, p); }

// The reference: every grid point on both borders; a gap between two neighbouring grid
// points on one line whose midpoint is on both borders is shared border.
std::optional<std::pair<JvPoint, JvPoint>> referenceCorners(JvSize size, const JvRect& ta, const JvRect& tb) {
    const Region a = contactRegion(size, ta), b = contactRegion(size, tb);
    std::set<double> xs{a.x1, a.x2, b.x1, b.x2}, ys{a.y1, a.y2, b.y1, b.y2};
    struct Piece {
        bool horizontal;
        double at, lo, hi;
    };
    std::vector<Piece> pieces;
    for (const double y : ys) {
        for (auto it = xs.begin(); std::next(it) != xs.end(); ++it) {
            const double lo = *it, hi = *std::next(it);
            if (onBoth(a, b, {(lo + hi) / 2, y})) pieces.push_back({true, y, lo, hi});
        }
    }
    for (const double x : xs) {
        for (auto it = ys.begin(); std::next(it) != ys.end(); ++it) {
            const double lo = *it, hi = *std::next(it);
            if (onBoth(a, b, {x, (lo + hi) / 2})) pieces.push_back({false, x, lo, hi});
        }
    }
    // Merge pieces on one line into maximal segments.
    std::vector<Piece> shared;
    for (const auto& p : pieces) {
        bool merged = false;
        for (auto& s : shared) {
            if (s.horizontal == p.horizontal && s.at == p.at && (s.hi == p.lo || s.lo == p.hi)) {
                s.lo = std::min(s.lo, p.lo);
                s.hi = std::max(s.hi, p.hi);
                merged = true;
            }
        }
        if (!merged) shared.push_back(p);
    }
    const auto onShared = [&](JvPoint p) {
        return std::any_of(shared.begin(), shared.end(), [&](const Piece& s) {
            return s.horizontal ? p.y == s.at && p.x >= s.lo && p.x <= s.hi : p.x == s.at && p.y >= s.lo && p.y <= s.hi;
        });
    };
    std::vector<JvPoint> points;
    for (const double x : xs) {
        for (const double y : ys) {
            if (onBoth(a, b, {x, y}) && !onShared({x, y})) points.push_back({x, y});
        }
    }
    if (shared.empty()) {
        if (points.size() == 2) return std::pair{points[0], points[1]};
        return std::nullopt;
    }
    if (shared.size() != 1 || points.size() != 1) return std::nullopt;
    const auto& s = shared.front();
    const JvPoint p = points.front();
    if (s.horizontal) return std::pair{p, JvPoint{s.lo != p.x ? s.lo : s.hi, s.at}};
    return std::pair{p, JvPoint{s.at, s.lo != p.y ? s.lo : s.hi}};
}

std::set<std::pair<double, double>> asSet(const std::optional<std::pair<JvPoint, JvPoint>>& corners) {
    if (!corners) return {};
    return {{corners->first.x, corners->first.y}, {corners->second.x, corners->second.y}};
}

bool interiorsOverlap(const JvRect& a, const JvRect& b) {
    return minX(a) < maxX(b) && minX(b) < maxX(a) && minY(a) < maxY(b) && minY(b) < maxY(a);
}

bool liesOnALineOf(const JvRect& m, const JvRect& e) {
    return minX(m) == maxX(e) || maxX(m) == minX(e) || minY(m) == maxY(e) || maxY(m) == minY(e);
}

// Up to `count` tiles on a 10-point grid that do not overlap.
std::vector<JvRect> randomArrangement(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> cell(0, 30), span(2, 8);
    std::vector<JvRect> tiles;
    for (int attempt = 0; attempt < 40 && static_cast<int>(tiles.size()) < count; ++attempt) {
        const JvRect t = JvRectMake(cell(random) * 10.0, cell(random) * 10.0, span(random) * 10.0, span(random) * 10.0);
        if (std::none_of(tiles.begin(), tiles.end(), [&](const JvRect& o) { return interiorsOverlap(t, o); })) {
            tiles.push_back(t);
        }
    }
    return tiles;
}

TEST(SnapPropertyTest, NotchPositionsMatchTheBruteForceCrossings) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> span(2, 8);
    int withNotch = 0;
    for (int round = 0; round < 3000; ++round) {
        const auto tiles = randomArrangement(random, 2);
        if (tiles.size() < 2) continue;
        const JvSize size{span(random) * 10.0, span(random) * 10.0};
        const auto found = cornerPositions(size, tiles[0], tiles[1]);
        EXPECT_EQ(asSet(found), asSet(referenceCorners(size, tiles[0], tiles[1])))
            << tiles[0].origin.x << "," << tiles[0].origin.y << " " << tiles[1].origin.x << "," << tiles[1].origin.y
            << " size " << size.width << "x" << size.height;
        if (found) ++withNotch;
    }
    // The arrangements are varied enough to reach notches at all.
    EXPECT_GT(withNotch, 20);
}

TEST(SnapPropertyTest, ASnappedTileTouchesAPlacedTileOverlapsNoneAndStaysPut) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-50.0, 400.0);
    std::uniform_int_distribution<int> span(2, 8), count(1, 6);
    int snapped = 0;
    for (int round = 0; round < 3000; ++round) {
        const auto tiles = randomArrangement(random, count(random));
        const JvRect moving = JvRectMake(place(random), place(random), span(random) * 10.0, span(random) * 10.0);
        const auto position = snapPosition(moving, tiles);
        if (!position) continue;
        ++snapped;
        const JvRect placed = JvRectMake(position->x, position->y, moving.size.width, moving.size.height);
        for (const auto& t : tiles) {
            EXPECT_FALSE(interiorsOverlap(placed, t)) << "round " << round;
        }
        EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [&](const JvRect& t) { return liesOnALineOf(placed, t); }))
            << "round " << round;
        EXPECT_EQ(snapPosition(placed, tiles), position) << "round " << round;
    }
    EXPECT_GT(snapped, 2500);
}

// The straightforward scan: every tile's four edges, then the notches of every pair of tiles,
// each candidate tested for validity when it is nearer than the best so far.
std::optional<JvPoint> scannedSnapPosition(const JvRect& moving, const std::vector<JvRect>& placed,
                                           double threshold = kSnapThreshold) {
    constexpr double greatest = std::numeric_limits<double>::max();
    const double x0 = moving.origin.x, y0 = moving.origin.y, w = moving.size.width, h = moving.size.height;
    const auto distance = [](double dx, double dy) { return dy * dy + 0.25 * dx * dx; };
    const auto along = [&](double origin, double lowEnd, double highEnd, double lowEdge, double highEdgeLessSize) {
        if (origin < lowEnd) return std::pair{lowEnd, false};
        if (origin > highEnd) return std::pair{highEnd, false};
        for (const double a : {lowEnd, highEnd, lowEdge, highEdgeLessSize}) {
            if (std::abs(origin - a) < threshold) return std::pair{a, true};
        }
        return std::pair{origin, false};
    };
    double best = greatest;
    JvPoint bestPosition = moving.origin;
    const auto consider = [&](JvPoint p, double d) {
        if (d < best && isValidSnapPosition(p, moving.size, placed)) {
            best = d;
            bestPosition = p;
        }
    };
    for (const auto& c : placed) {
        const auto [topX, topAligned] = along(x0, minX(c) - w, maxX(c), minX(c), maxX(c) - w);
        const auto [sideY, sideAligned] = along(y0, minY(c) - h, maxY(c), minY(c), maxY(c) - h);
        const std::pair<JvPoint, bool> sides[] = {{{topX, minY(c) - h}, topAligned},
                                                  {{maxX(c), sideY}, sideAligned},
                                                  {{topX, maxY(c)}, topAligned},
                                                  {{minX(c) - w, sideY}, sideAligned}};
        for (const auto& [p, aligned] : sides) {
            const double d = distance(p.x - x0, p.y - y0);
            consider(p, aligned ? d * 9.0 / 10.0 : d);
        }
    }
    for (const auto& a : placed) {
        for (const auto& b : placed) {
            auto positions = cornerPositions(moving.size, a, b);
            if (!positions) positions = cornerPositions(moving.size, b, a);
            if (!positions) continue;
            for (const JvPoint p : {positions->first, positions->second}) {
                const bool within = std::abs(p.x - x0) < threshold && std::abs(p.y - y0) < threshold;
                consider(p, within ? 0.0 : distance(p.x - x0, p.y - y0));
            }
        }
    }
    if (best == greatest) return std::nullopt;
    return bestPosition;
}

// Bit for bit, so that -0 and 0 differ and NaN equals NaN.
bool sameBits(const std::optional<JvPoint>& a, const std::optional<JvPoint>& b) {
    if (!a || !b) return !a && !b;
    return std::memcmp(&a->x, &b->x, sizeof(double)) == 0 && std::memcmp(&a->y, &b->y, sizeof(double)) == 0;
}

// `count` tiles in rows of `perRow`, each `width` x `height`, touching, from `origin`: the
// canvas's layout of a row of displays or a wall of them, at fractional scales.
std::vector<JvRect> rows(int count, int perRow, double width, double height, JvPoint origin = {}) {
    std::vector<JvRect> tiles;
    for (int i = 0; i < count; ++i) {
        tiles.push_back(JvRectMake(origin.x + (i % perRow) * width, origin.y + (i / perRow) * height, width, height));
    }
    return tiles;
}

// Up to `count` tiles of `unit`-point cells that do not overlap, some touching.
std::vector<JvRect> scattered(std::mt19937& random, int count, double unit) {
    std::uniform_int_distribution<int> cell(0, 40), span(2, 8);
    std::vector<JvRect> tiles;
    for (int attempt = 0; attempt < 40 * count && static_cast<int>(tiles.size()) < count; ++attempt) {
        JvRect t = JvRectMake(cell(random) * unit, cell(random) * unit, span(random) * unit, span(random) * unit);
        // Against a tile already placed, half the time, so that edges meet and notches form.
        if (!tiles.empty() && attempt % 2) {
            const JvRect& o = tiles[std::uniform_int_distribution<std::size_t>(0, tiles.size() - 1)(random)];
            switch (attempt / 2 % 4) {
                case 0: t.origin.x = maxX(o); break;
                case 1: t.origin.y = maxY(o); break;
                case 2: t.origin.x = minX(o) - t.size.width; break;
                default: t.origin.y = minY(o) - t.size.height; break;
            }
        }
        if (std::none_of(tiles.begin(), tiles.end(), [&](const JvRect& o) { return interiorsOverlap(t, o); })) {
            tiles.push_back(t);
        }
    }
    return tiles;
}

// The snapping a drag does (the index made once, asked at every event) and the one-off
// snapPosition answer exactly what the straightforward scan answers: over seeded layouts of
// 1 to 64 tiles (rows and walls as the canvas lays displays out, one tile taken out as a drag
// takes it; scattered tiles on whole and fractional cells; overlapping and degenerate tiles),
// a moving tile of their sizes or others, at places spread over the layout and right by its
// edges and notches, where the threshold and the ties decide.
TEST(SnapPropertyTest, TheIndexAnswersWhatAScanOfEveryTileAndPairAnswers) {
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Layout {
        const char* what;
        std::vector<JvRect> tiles;
    };
    std::vector<Layout> layouts;
    for (const int count : {2, 3, 8, 16, 64}) {
        const double width = 490.0 / count;
        layouts.push_back({"a row", rows(count, count, width, width * 9 / 16, {0, 55.3})});
        auto dragged = rows(count, count, width, width * 9 / 16);
        dragged.erase(dragged.begin() + count / 2);
        layouts.push_back({"a row, one tile dragged", dragged});
    }
    for (const int count : {8, 16, 64}) {
        auto wall = rows(count, 8, 61.25, 34.453125, {-3.5, 7.25});
        layouts.push_back({"a wall", wall});
        wall.erase(wall.begin() + count / 3);
        layouts.push_back({"a wall, one tile dragged", wall});
    }
    for (int round = 0; round < 10; ++round) {
        const int count = round % 5 == 0 ? 64 : 1 + round * 7 % 40;
        layouts.push_back({"scattered on whole cells", scattered(random, count, 10)});
        layouts.push_back({"scattered on fractional cells", scattered(random, count, 3.3)});
    }
    {
        // Overlapping tiles, a tile of no width, one turned inside out and a NaN: the pairs
        // the sweep may not rule out.
        auto odd = rows(12, 4, 40, 20);
        odd.push_back(JvRectMake(30, 10, 40, 20));
        odd.push_back(JvRectMake(160, 0, 0, 20));
        layouts.push_back({"overlapping, a tile of no width", odd});
        odd.push_back(JvRectMake(200, 40, -40, 20));
        layouts.push_back({"a tile inside out", odd});
        odd.push_back(JvRectMake(std::nan(""), 0, 40, 20));
        layouts.push_back({"a NaN tile", odd});
    }
    int compared = 0, snapped = 0;
    for (const auto& layout : layouts) {
        std::vector<JvSize> sizes{{40, 20}, {7.65625, 4.306640625}};
        if (!layout.tiles.empty()) sizes.push_back(layout.tiles.front().size);
        const JvRect box = boundingRect(layout.tiles);
        for (const JvSize size : sizes) {
            const SnapIndex index(size, layout.tiles);
            std::vector<JvPoint> origins;
            for (int i = 0; i < 16; ++i) {
                origins.push_back({minX(box) - size.width - 20 + unit(random) * (box.size.width + size.width + 40),
                                   minY(box) - size.height - 20 + unit(random) * (box.size.height + size.height + 40)});
            }
            // Right by the tiles' edges and corners: aligned, just inside and just outside the
            // threshold, and exactly on them.
            for (int i = 0; i < 16 && !layout.tiles.empty(); ++i) {
                const JvRect& t = layout.tiles[random() % layout.tiles.size()];
                const double xs[] = {minX(t) - size.width, maxX(t), minX(t), maxX(t) - size.width};
                const double ys[] = {minY(t) - size.height, maxY(t), minY(t), maxY(t) - size.height};
                const double nudges[] = {0, 2.99, -2.99, 3.0, -3.0, 1.5, 7};
                origins.push_back({xs[random() % 4] + nudges[random() % 7], ys[random() % 4] + nudges[random() % 7]});
            }
            for (const JvPoint origin : origins) {
                const JvRect moving{origin, size};
                const auto expected = scannedSnapPosition(moving, layout.tiles);
                ASSERT_TRUE(sameBits(index.snap(origin), expected))
                    << layout.what << ", " << layout.tiles.size() << " tiles, " << size.width << " x " << size.height
                    << " at " << origin.x << ", " << origin.y;
                // The one-off answer makes an index of its own each time: now and then.
                if (compared % 8 == 0) {
                    ASSERT_TRUE(sameBits(snapPosition(moving, layout.tiles), expected)) << layout.what;
                }
                // Another threshold changes what counts as aligned, not the index.
                ASSERT_TRUE(sameBits(index.snap(origin, 6.5), scannedSnapPosition(moving, layout.tiles, 6.5)))
                    << layout.what;
                ++compared;
                if (expected && *expected != origin) ++snapped;
            }
        }
    }
    // The layouts reach tiles that move, not only ones that stay put.
    EXPECT_GT(compared, 2000);
    EXPECT_GT(snapped, compared / 2);
}

}  // namespace
}  // namespace displays
