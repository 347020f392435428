#pragma once

#include "platform/lattica/Geometry.h"
#include "platform/sim/Scenario.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace sim {

struct NeighbourDisplay;

// A framework whose displays share the window server's global space without being this
// machine's displays (the linked-device framework): the world asks it where they are and
// moves them when the arrangement settles. Used under the machine's lock, except
// announceMoved(), which is called after the lock is released.
class LayoutNeighbours {
public:
    virtual ~LayoutNeighbours() = default;
    virtual std::vector<NeighbourDisplay> neighbourDisplays() const = 0;
    virtual void moveNeighbourDisplays(const std::vector<NeighbourDisplay>& moved) = 0;
    virtual void announceMoved() = 0;
};

// The displays as the machine knows them: one record per display in the display-panel
// model's order, holding its arrangement (bounds), modes, settings and mirror source. It
// is the one source of truth behind the window server's bounds, the XwDisplay flags, the
// screens and the menu bar. Owned by the Machine and used under its lock; pure reads and
// rules over it live in DisplayRules.h.
class DisplayWorld {
public:
    explicit DisplayWorld(std::vector<DisplaySpec> displays);

    std::vector<DisplaySpec>& displays() { return _displays; }
    const std::vector<DisplaySpec>& displays() const { return _displays; }
    // The display of that ID, found through an index by ID that is checked on every use and
    // made again when the list has changed under it.
    DisplaySpec* find(std::int32_t displayID);
    const DisplaySpec* find(std::int32_t displayID) const;

    // Bumped by every reconfiguration: display objects handed out for one configuration
    // compare equal, and a reconfiguration hands out objects that do not.
    std::uint64_t configuration() const { return _configuration; }
    void reconfigured() { ++_configuration; }

    // Enclosure previews: how many representations their images carry (1 to 3), and the
    // displays whose large preview is left out.
    int previewRepresentations() const { return _previewRepresentations; }
    void setPreviewRepresentations(int count) { _previewRepresentations = count; }
    bool lacksLargePreview(std::int32_t displayID) const { return _withoutLargePreview.contains(displayID); }
    void leaveOutLargePreview(std::int32_t displayID) { _withoutLargePreview.insert(displayID); }

    // The framework whose displays share the global space (none: only this machine's).
    void setNeighbours(LayoutNeighbours* neighbours) { _neighbours = neighbours; }
    LayoutNeighbours* neighbours() const { return _neighbours; }
    // Settles the arrangement after a change from `before` (DisplayRules.h, settled()),
    // moving neighbours as needed. Answers whether a neighbour moved; announce that with
    // the neighbours' announceMoved() once the lock is released.
    bool settle(const std::vector<DisplaySpec>& before);

    // Origin transactions of the window server, staged per handle.
    std::int32_t beginTransaction();
    bool isOpenTransaction(std::int32_t handle) const { return _transactions.contains(handle); }
    void stageOrigin(std::int32_t handle, std::int32_t displayID, JvPoint origin);
    // Removes the transaction and answers its staged origins (empty for an unknown handle).
    std::map<std::int32_t, JvPoint> closeTransaction(std::int32_t handle);

private:
    void indexDisplays() const;

    std::vector<DisplaySpec> _displays;
    LayoutNeighbours* _neighbours = nullptr;
    // Position in _displays by display ID, as of the last time it was made.
    mutable std::unordered_map<std::int32_t, std::size_t> _positionByID;
    std::uint64_t _configuration = 1;
    int _previewRepresentations = 2;
    std::set<std::int32_t> _withoutLargePreview;
    std::int32_t _nextTransaction = 1;
    std::map<std::int32_t, std::map<std::int32_t, JvPoint>> _transactions;
};

}  // namespace sim
