/*
 * Every method moves changes by looking up their next stage in one transition table, where rows
 * are stages and columns are events. request adds or advances the entry for a key, rebuilt shows
 * or gives up entries after a rebuild, and answer applies the dialog's verdict. giveUp and rebuilt
 * erase settled entries at once, but answer keeps those whose way back must still run until
 * discard removes them. _newest follows the latest requested key and falls back to the last entry
 * once that key is gone.
 */
#include "core/PendingChanges.h"

#include <algorithm>
#include <array>

namespace displays {

namespace {

using Stage = PendingStage;
// A step with only a stage: no way back runs, and for a request the new request's way back is
// taken.
constexpr PendingStep stay(Stage stage) { return {stage}; }
// A newer change of a setting still waiting keeps the way back to what was accepted before.
constexpr PendingStep kAgain{Stage::requested, false, true};

// Every stage on every event: rows in the order of PendingStage, columns in that of
// PendingEvent (request, shows, supersede, lapse, confirm, revert, leave). A settled change
// moves only on a new request, which starts afresh with the new request's way back. The
// dialog's answer is about the changes it asked about: one its display has yet to show is
// asked about once it shows.
constexpr std::array<std::array<PendingStep, kPendingEventCount>, kPendingStageCount> kTransitions{{
    // requested
    {kAgain, stay(Stage::shown), stay(Stage::givenUp), stay(Stage::givenUp), stay(Stage::requested),
     stay(Stage::requested), stay(Stage::givenUp)},
    // shown
    {kAgain,
     stay(Stage::shown),
     stay(Stage::givenUp),
     stay(Stage::shown),
     stay(Stage::confirmed),
     {Stage::reverted, true},
     stay(Stage::givenUp)},
    // givenUp
    {kFirstRequest, stay(Stage::givenUp), stay(Stage::givenUp), stay(Stage::givenUp), stay(Stage::givenUp),
     stay(Stage::givenUp), stay(Stage::givenUp)},
    // confirmed
    {kFirstRequest, stay(Stage::confirmed), stay(Stage::confirmed), stay(Stage::confirmed), stay(Stage::confirmed),
     stay(Stage::confirmed), stay(Stage::confirmed)},
    // reverted
    {kFirstRequest, stay(Stage::reverted), stay(Stage::reverted), stay(Stage::reverted), stay(Stage::reverted),
     stay(Stage::reverted), stay(Stage::reverted)},
}};

}  // namespace

bool isSettled(PendingStage stage) {
    return stage == PendingStage::givenUp || stage == PendingStage::confirmed || stage == PendingStage::reverted;
}

// The enums' underlying values pick row and column, so their order must match the table's; e.g.
// (shown, revert) gives reverted with its way back run.
PendingStep nextPendingStep(PendingStage stage, PendingEvent event) {
    return kTransitions.at(static_cast<std::size_t>(stage)).at(static_cast<std::size_t>(event));
}

bool PendingChanges::request(PendingKey key, bool waitsToShow) {
    auto same = std::find_if(_changes.begin(), _changes.end(),
                             [key](const PendingChange& change) { return change.key == key; });
    PendingStep step = kFirstRequest;
    if (same == _changes.end()) {
        // A key seen for the first time is appended, which keeps _changes in first-request order
        // and one entry per key.
        same = _changes.insert(_changes.end(), {key, PendingStage::requested});
    } else {
        // A still-waiting change gives kAgain (keep the old way back); a settled one, which answer
        // can leave in place until discard, gives kFirstRequest.
        step = nextPendingStep(same->stage, PendingEvent::request);
    }
    same->stage = step.stage;
    // Stepped from the new stage, so a request with nothing to wait for lands on shown at once
    // (requested on shows gives shown).
    if (!waitsToShow) same->stage = nextPendingStep(same->stage, PendingEvent::shows).stage;
    _newest = key;
    return step.keepWayBack;
}

bool PendingChanges::giveUp(PendingKey key, PendingEvent event) {
    bool found = false;
    for (auto& change : _changes) {
        if (change.key != key) continue;
        // found counts only if the event leaves the change settled; supersede or lapse on
        // requested or shown gives givenUp.
        change.stage = nextPendingStep(change.stage, event).stage;
        found = isSettled(change.stage);
    }
    // The step's runWayBack is not read here; the given-up change is erased straight away.
    dropSettled();
    return found;
}

bool PendingChanges::rebuilt(const std::function<bool(PendingKey)>& shows,
                             const std::function<bool(DisplayID)>& present) {
    bool anyShown = false;
    for (auto& change : _changes) {
        // Absence is checked first, so a requested change of a departed display is given up rather
        // than shown.
        if (!present(change.key.displayID)) {
            change.stage = nextPendingStep(change.stage, PendingEvent::leave).stage;
        } else if (change.stage == PendingStage::requested && shows(change.key)) {
            change.stage = nextPendingStep(change.stage, PendingEvent::shows).stage;
        }
        // Changes shown before this rebuild count as well, so the dialog stays up for them.
        anyShown = anyShown || change.stage == PendingStage::shown;
    }
    dropSettled();
    return anyShown;
}

std::vector<PendingKey> PendingChanges::answer(PendingEvent event) {
    std::vector<PendingKey> wayBacks;
    // Walked from the back, so wayBacks lists the latest-added changes first; on confirm no step
    // runs a way back, on revert only shown changes do, and requested ones stay requested for
    // their own question.
    for (auto change = _changes.rbegin(); change != _changes.rend(); ++change) {
        const PendingStep step = nextPendingStep(change->stage, event);
        change->stage = step.stage;
        if (step.runWayBack) wayBacks.push_back(change->key);
    }
    // Settled changes whose way back runs stay for discard; other settled ones, such as confirmed
    // changes, go now.
    std::erase_if(_changes, [&wayBacks](const PendingChange& change) {
        return isSettled(change.stage) && std::find(wayBacks.begin(), wayBacks.end(), change.key) == wayBacks.end();
    });
    renewNewest();
    return wayBacks;
}

void PendingChanges::discard(PendingKey key) {
    std::erase_if(_changes, [key](const PendingChange& change) { return change.key == key; });
    renewNewest();
}

void PendingChanges::dropSettled() {
    std::erase_if(_changes, [](const PendingChange& change) { return isSettled(change.stage); });
    renewNewest();
}

void PendingChanges::renewNewest() {
    // Moves only when the newest key is gone: to the last entry, or to none when nothing waits.
    if (_newest && !contains(*_newest)) _newest = _changes.empty() ? std::nullopt : std::optional(_changes.back().key);
}

bool PendingChanges::contains(PendingKey key) const { return stage(key).has_value(); }

bool PendingChanges::contains(DisplayID displayID) const {
    return std::any_of(_changes.begin(), _changes.end(),
                       [displayID](const PendingChange& change) { return change.key.displayID == displayID; });
}

// A linear scan; it finds the one entry, since request reuses an existing entry for a repeated
// key.
std::optional<PendingStage> PendingChanges::stage(PendingKey key) const {
    for (const auto& change : _changes)
        if (change.key == key) return change.stage;
    return std::nullopt;
}

std::optional<DisplayID> PendingChanges::newest() const {
    return _newest ? std::optional(_newest->displayID) : std::nullopt;
}

}  // namespace displays
