#include "core/PendingChanges.h"

#include <algorithm>

namespace displays {

bool isSettled(PendingStage stage) {
    return stage == PendingStage::givenUp || stage == PendingStage::confirmed || stage == PendingStage::reverted;
}

PendingStep nextPendingStep(PendingStage stage, PendingEvent event) {
    // A newer change that needs confirmation starts over, whatever came before it.
    if (event == PendingEvent::request) return {PendingStage::requested};
    if (isSettled(stage)) return {stage};
    switch (event) {
        case PendingEvent::shows: return {PendingStage::shown};
        case PendingEvent::supersede:
        case PendingEvent::leave: return {PendingStage::givenUp};
        // The dialog's answer is about the changes it asked about: one its display has yet to
        // show is asked about once it shows.
        case PendingEvent::confirm: return {stage == PendingStage::shown ? PendingStage::confirmed : stage};
        case PendingEvent::revert:
            if (stage == PendingStage::shown) return {PendingStage::reverted, true};
            return {stage};
        case PendingEvent::request: break;
    }
    return {stage};
}

void PendingChanges::request(DisplayID displayID, bool waitsToShow) {
    auto same = std::find_if(_changes.begin(), _changes.end(),
                             [displayID](const PendingChange& change) { return change.displayID == displayID; });
    if (same == _changes.end()) same = _changes.insert(_changes.end(), {displayID, PendingStage::requested});
    same->stage = nextPendingStep(same->stage, PendingEvent::request).stage;
    if (!waitsToShow) same->stage = nextPendingStep(same->stage, PendingEvent::shows).stage;
    _newest = displayID;
}

bool PendingChanges::supersede(DisplayID displayID) {
    bool found = false;
    for (auto& change : _changes) {
        if (change.displayID != displayID) continue;
        change.stage = nextPendingStep(change.stage, PendingEvent::supersede).stage;
        found = true;
    }
    dropSettled();
    return found;
}

bool PendingChanges::rebuilt(const std::function<bool(DisplayID)>& shows,
                             const std::function<bool(DisplayID)>& present) {
    bool anyShown = false;
    for (auto& change : _changes) {
        if (!present(change.displayID)) {
            change.stage = nextPendingStep(change.stage, PendingEvent::leave).stage;
        } else if (change.stage == PendingStage::requested && shows(change.displayID)) {
            change.stage = nextPendingStep(change.stage, PendingEvent::shows).stage;
        }
        anyShown = anyShown || change.stage == PendingStage::shown;
    }
    dropSettled();
    return anyShown;
}

std::vector<DisplayID> PendingChanges::answer(PendingEvent event) {
    std::vector<DisplayID> wayBacks;
    for (auto change = _changes.rbegin(); change != _changes.rend(); ++change) {
        const PendingStep step = nextPendingStep(change->stage, event);
        change->stage = step.stage;
        if (step.runWayBack) wayBacks.push_back(change->displayID);
    }
    std::erase_if(_changes, [&wayBacks](const PendingChange& change) {
        return isSettled(change.stage) &&
               std::find(wayBacks.begin(), wayBacks.end(), change.displayID) == wayBacks.end();
    });
    renewNewest();
    return wayBacks;
}

void PendingChanges::discard(DisplayID displayID) {
    std::erase_if(_changes, [displayID](const PendingChange& change) { return change.displayID == displayID; });
    renewNewest();
}

void PendingChanges::dropSettled() {
    std::erase_if(_changes, [](const PendingChange& change) { return isSettled(change.stage); });
    renewNewest();
}

void PendingChanges::renewNewest() {
    if (_newest && !contains(*_newest))
        _newest = _changes.empty() ? std::nullopt : std::optional(_changes.back().displayID);
}

bool PendingChanges::contains(DisplayID displayID) const { return stage(displayID).has_value(); }

std::optional<PendingStage> PendingChanges::stage(DisplayID displayID) const {
    for (const auto& change : _changes)
        if (change.displayID == displayID) return change.stage;
    return std::nullopt;
}

std::optional<DisplayID> PendingChanges::newest() const { return _newest; }

}  // namespace displays
