#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Synthetic display IDs of linked-device displays: negative, counted down from -1, never
// handed out twice in the life of the process, and remembered per linked display so that
// a display that goes away and comes back keeps its ID. Pure; any thread.
namespace displays {

inline constexpr std::int32_t kFirstSyntheticDisplayID = -1;

// What one linked display gets: its own ID and the ID of the display it mirrors (0 for
// none), the entries to add to the table in order, and the counter afterwards.
template <class LinkedID>
struct SyntheticIDAssignment {
    std::int32_t displayID = 0;
    std::int32_t mirrorID = 0;
    std::vector<std::pair<LinkedID, std::int32_t>> newEntries;
    std::int32_t nextDisplayID = kFirstSyntheticDisplayID;
};

// A known display keeps its ID. A new one takes `nextDisplayID`; if its mirror source is
// not known yet, the source is given the following ID at once, so the mirror ID can name
// it before the source itself is listed. A display that was already known never hands out
// an ID for its source: its mirror ID is then 0 unless the source is known.
template <class LinkedID>
SyntheticIDAssignment<LinkedID> assignSyntheticID(const std::map<LinkedID, std::int32_t>& known,
                                                  std::int32_t nextDisplayID, const LinkedID& id,
                                                  const std::optional<LinkedID>& mirrorPrimary) {
    SyntheticIDAssignment<LinkedID> result;
    result.nextDisplayID = nextDisplayID;
    if (const auto entry = known.find(id); entry != known.end()) {
        result.displayID = entry->second;
    } else {
        result.displayID = result.nextDisplayID--;
        result.newEntries.emplace_back(id, result.displayID);
        if (mirrorPrimary && !known.contains(*mirrorPrimary) && !(*mirrorPrimary == id)) {
            result.newEntries.emplace_back(*mirrorPrimary, result.nextDisplayID--);
        }
    }
    if (mirrorPrimary) {
        if (const auto source = known.find(*mirrorPrimary); source != known.end()) {
            result.mirrorID = source->second;
        } else {
            for (const auto& [linked, displayID] : result.newEntries) {
                if (linked == *mirrorPrimary) result.mirrorID = displayID;
            }
        }
    }
    return result;
}

}  // namespace displays
