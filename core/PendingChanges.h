#pragma once

#include "core/Forward.h"
#include "core/ModuleType.h"

#include <compare>
#include <functional>
#include <optional>
#include <vector>

// The changes that wait for confirmation, one per setting of a display, as a small state each
// with pure transitions (one table). A change is requested before it is made; it is shown
// once a rebuild finds its display showing it, and only then is the person asked about it;
// the answer confirms or reverts the changes shown, while a change its display has yet to
// show waits for its own question. A setting keeps one way back, to the last value the person
// accepted: a newer change of the same setting that needs confirmation keeps it, a newer
// choice of the same setting that needs none gives the change up, and so do the display
// leaving and a change the display never takes up. Other settings are not touched. Pure
// values; the manager keeps the ways back.
namespace displays {

// One setting of one display, such as the display mode (ModuleType::displayModes) or the
// rotation (ModuleType::rotation).
struct PendingKey {
    DisplayID displayID = 0;
    ModuleType setting = ModuleType::displayModes;
    auto operator<=>(const PendingKey&) const = default;
};

enum class PendingStage {
    requested,  // made, or about to be; its display does not show it yet
    shown,      // a rebuild found its display showing it: the dialog asks about it
    givenUp,    // superseded, not taken up, or its display left: no way back runs
    confirmed,  // "Confirm" kept it
    reverted,   // "Revert", Escape or the countdown's end undid it
};
inline constexpr int kPendingStageCount = 5;

enum class PendingEvent {
    request,    // a change of the setting that needs confirmation
    shows,      // a rebuild finds the display showing the change, with nothing else on its way
    supersede,  // a newer choice of the same setting that needs no confirmation
    lapse,      // the display did not take the change up in time: it did not happen
    confirm,    // the dialog's "Confirm"
    revert,     // the dialog's "Revert", Escape, or the countdown reaching zero
    leave,      // the display left the list
};
inline constexpr int kPendingEventCount = 7;

// The stage a change moves to on an event, whether its way back runs now, and, for a request,
// whether the way back it had stays (a change still waiting: the setting's last accepted value
// is still the one to go back to) or the new request's is taken.
struct PendingStep {
    PendingStage stage = PendingStage::requested;
    bool runWayBack = false;
    bool keepWayBack = false;
    bool operator==(const PendingStep&) const = default;
};
PendingStep nextPendingStep(PendingStage stage, PendingEvent event);
// A request for a setting with nothing waiting.
inline constexpr PendingStep kFirstRequest{PendingStage::requested, false, false};
// Confirmed, reverted and given-up changes are done with.
bool isSettled(PendingStage stage);

struct PendingChange {
    PendingKey key;
    PendingStage stage = PendingStage::requested;
    bool operator==(const PendingChange&) const = default;
};

class PendingChanges {
public:
    // A change of the setting that needs confirmation. One that has nothing to wait for
    // (`waitsToShow` false) counts as shown at once. Answers whether the way back the setting
    // had stays (it had a change waiting) or the new one is to be kept.
    bool request(PendingKey key, bool waitsToShow);
    // A newer choice of the setting needs no confirmation (supersede), or its change was not
    // taken up (lapse): what it had waiting is given up. Answers whether there was something.
    bool giveUp(PendingKey key, PendingEvent event);
    // After a rebuild: changes of displays no longer `present` are given up, those whose
    // displays `show` them are shown. Answers whether any change is shown, so that the
    // dialog is to be up.
    bool rebuilt(const std::function<bool(PendingKey)>& shows, const std::function<bool(DisplayID)>& present);
    // The dialog's answer (confirm or revert): the settings whose way back runs now, the
    // newest first. Settled changes other than those are dropped; those stay until
    // `discard`, so that requests their ways back make go with them.
    std::vector<PendingKey> answer(PendingEvent event);
    void discard(PendingKey key);

    bool contains(PendingKey key) const;
    // Whether any setting of the display has a change waiting.
    bool contains(DisplayID displayID) const;
    std::optional<PendingStage> stage(PendingKey key) const;
    bool empty() const { return _changes.empty(); }
    // The display of the newest request.
    std::optional<DisplayID> newest() const;
    const std::vector<PendingChange>& changes() const { return _changes; }

private:
    void dropSettled();
    // The newest request's display, or the last one waiting once that has gone.
    void renewNewest();

    // In the order of their settings' first request.
    std::vector<PendingChange> _changes;
    std::optional<PendingKey> _newest;
};

}  // namespace displays
