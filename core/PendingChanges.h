#pragma once

#include "core/Forward.h"

#include <functional>
#include <optional>
#include <vector>

// The changes that wait for confirmation, one per display, as a small state each with pure
// transitions. A change is requested before it is made; it is shown once a rebuild finds its
// display showing it, and only then is the person asked about it; the answer confirms or
// reverts the changes shown, while a change its display has yet to show waits for its own
// question. A newer choice on the display that needs no confirmation, or the display leaving,
// gives the change up: it keeps no way back. Pure values; the manager keeps the ways back.
namespace displays {

enum class PendingStage {
    requested,  // made, or about to be; its display does not show it yet
    shown,      // a rebuild found its display showing it: the dialog asks about it
    givenUp,    // superseded by a newer choice, or its display left: no way back
    confirmed,  // "Confirm" kept it
    reverted,   // "Revert", Escape or the countdown's end undid it
};

enum class PendingEvent {
    request,    // another change of the same display that needs confirmation
    shows,      // a rebuild finds the display showing the change
    supersede,  // a newer choice on the display that needs no confirmation
    confirm,    // the dialog's "Confirm"
    revert,     // the dialog's "Revert", Escape, or the countdown reaching zero
    leave,      // the display left the list
};

// The stage a change moves to on an event, and whether its way back runs now.
struct PendingStep {
    PendingStage stage = PendingStage::requested;
    bool runWayBack = false;
    bool operator==(const PendingStep&) const = default;
};
PendingStep nextPendingStep(PendingStage stage, PendingEvent event);
// Confirmed, reverted and given-up changes are done with.
bool isSettled(PendingStage stage);

struct PendingChange {
    DisplayID displayID = 0;
    PendingStage stage = PendingStage::requested;
    bool operator==(const PendingChange&) const = default;
};

class PendingChanges {
public:
    // A change of the display that needs confirmation. One that has nothing to wait for
    // (`waitsToShow` false) counts as shown at once. A display with a change waiting keeps
    // one entry, whose way back the caller chains.
    void request(DisplayID displayID, bool waitsToShow);
    // A newer choice on the display needs no confirmation: what it had waiting is given up.
    // Answers whether there was something.
    bool supersede(DisplayID displayID);
    // After a rebuild: changes of displays no longer `present` are given up, those whose
    // displays `show` them are shown. Answers whether any change is shown, so that the
    // dialog is to be up.
    bool rebuilt(const std::function<bool(DisplayID)>& shows, const std::function<bool(DisplayID)>& present);
    // The dialog's answer (confirm or revert): the displays whose way back runs now, the
    // newest display's first. Settled changes other than those are dropped; those stay
    // until `discard`, so that requests their ways back make go with them.
    std::vector<DisplayID> answer(PendingEvent event);
    void discard(DisplayID displayID);

    bool contains(DisplayID displayID) const;
    std::optional<PendingStage> stage(DisplayID displayID) const;
    bool empty() const { return _changes.empty(); }
    // The display of the newest request.
    std::optional<DisplayID> newest() const;
    const std::vector<PendingChange>& changes() const { return _changes; }

private:
    void dropSettled();
    // The newest request's display, or the last one waiting once that has gone.
    void renewNewest();

    // In the order of their displays' first request.
    std::vector<PendingChange> _changes;
    std::optional<DisplayID> _newest;
};

}  // namespace displays
