#include "arrangement/ArrangementGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace displays
