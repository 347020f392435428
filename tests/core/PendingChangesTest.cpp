#include "core/PendingChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace displays {
namespace {

using Stage = PendingStage;
using Event = PendingEvent;

struct PendingStepCase {
    Stage from;
    Event event;
    PendingStep expected;
};

// Every stage on every event.
const PendingStepCase kStepCases[] = {
    {Stage::requested, Event::request, {Stage::requested}}, {Stage::requested, Event::shows, {Stage::shown}},
    {Stage::requested, Event::supersede, {Stage::givenUp}}, {Stage::requested, Event::confirm, {Stage::requested}},
    {Stage::requested, Event::revert, {Stage::requested}},  {Stage::requested, Event::leave, {Stage::givenUp}},
    {Stage::shown, Event::request, {Stage::requested}},     {Stage::shown, Event::shows, {Stage::shown}},
    {Stage::shown, Event::supersede, {Stage::givenUp}},     {Stage::shown, Event::confirm, {Stage::confirmed}},
    {Stage::shown, Event::revert, {Stage::reverted, true}}, {Stage::shown, Event::leave, {Stage::givenUp}},
    {Stage::givenUp, Event::shows, {Stage::givenUp}},       {Stage::givenUp, Event::revert, {Stage::givenUp}},
    {Stage::givenUp, Event::request, {Stage::requested}},   {Stage::confirmed, Event::revert, {Stage::confirmed}},
    {Stage::confirmed, Event::request, {Stage::requested}}, {Stage::reverted, Event::revert, {Stage::reverted}},
    {Stage::reverted, Event::shows, {Stage::reverted}},
};

TEST(PendingChanges, EachStageMovesOnEachEvent) {
    for (const auto& c : kStepCases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " on " << static_cast<int>(c.event));
        EXPECT_EQ(nextPendingStep(c.from, c.event), c.expected);
    }
}

// A small world played through sequences of events: two monitors A (1) and B (2) at 60 Hz
// whose 144 Hz needs confirmation and whose 120 Hz does not. The window server carries
// switches out in order, now, late (at a `land` step) or never; each landing is followed by
// a rebuild, which raises the dialog when PendingChanges says so. A revert runs the way back
// to the mode the display had before its first unconfirmed change. The person can choose
// only while the dialog is down; a sheet asked for by a deep link opens once it is.
constexpr DisplayID A = 1, B = 2, C = 3;

enum class PendingOp {
    unsafeNow,    // 144 Hz with "OK", shown at once
    unsafeLate,   // ... shown at the display's next `land`
    unsafeNever,  // ... never carried out
    cancelAlert,  // 144 Hz, then "Cancel" in the unsafe-mode alert
    safe,         // 120 Hz, after whatever is on its way
    land,         // the display carries out the oldest switch on its way
    confirm,
    revert,  // "Revert", Escape and the countdown's end alike
    unplug,
    plug,      // display C, at 60 Hz
    deepLink,  // a sheet is asked for
};

struct PendingAct {
    PendingOp op;
    DisplayID display = A;
};

class PendingWorld {
public:
    PendingWorld() {
        for (DisplayID id : {A, B}) _screens[id] = Screen{};
    }

    void play(const PendingAct& act) {
        Screen gone;
        auto& screen = _screens.contains(act.display) ? _screens.at(act.display) : gone;
        switch (act.op) {
            case PendingOp::unsafeNow:
            case PendingOp::unsafeLate:
            case PendingOp::unsafeNever:
                ASSERT_FALSE(_dialogUp) << "the dialog takes the input";
                if (!_pending.contains(act.display)) screen.wayBack = screen.shown;
                _pending.request(act.display, true);
                if (act.op == PendingOp::unsafeNow && screen.onItsWay.empty()) {
                    screen.shown = 144;
                    rebuild();
                } else if (act.op != PendingOp::unsafeNever) {
                    screen.onItsWay.push_back(144);
                }
                return;
            case PendingOp::cancelAlert: ASSERT_FALSE(_dialogUp); return;
            case PendingOp::safe:
                ASSERT_FALSE(_dialogUp);
                _pending.supersede(act.display);
                screen.chosen.insert(120);
                if (screen.onItsWay.empty()) {
                    screen.shown = 120;
                    rebuild();
                } else {
                    screen.onItsWay.push_back(120);
                }
                return;
            case PendingOp::land:
                if (screen.onItsWay.empty()) return;
                screen.shown = screen.onItsWay.front();
                screen.onItsWay.pop_front();
                rebuild();
                return;
            case PendingOp::confirm: answer(Event::confirm); return;
            case PendingOp::revert: answer(Event::revert); return;
            case PendingOp::unplug:
                _screens.erase(act.display);
                rebuild();
                return;
            case PendingOp::plug:
                _screens[C] = Screen{};
                rebuild();
                return;
            case PendingOp::deepLink:
                if (_dialogUp) {
                    _sheetHeld = true;
                } else {
                    _layers.push_back("sheet");
                }
                return;
        }
    }

    // Everything on its way lands and a dialog left up runs out.
    void settle() {
        for (auto& [id, screen] : _screens)
            while (!screen.onItsWay.empty()) play({PendingOp::land, id});
        if (_dialogUp) answer(Event::revert);
    }

    bool dialogUp() const { return _dialogUp; }
    const std::vector<std::string>& layers() const { return _layers; }
    const PendingChanges& pending() const { return _pending; }
    std::map<DisplayID, int> modes() const {
        std::map<DisplayID, int> modes;
        for (const auto& [id, screen] : _screens) modes[id] = screen.shown;
        return modes;
    }
    // Every display shows a mode it had before, one the person saw and confirmed, or one
    // chosen that needs no confirmation.
    bool everyModeWasSeenAndConfirmed() const {
        return std::all_of(_screens.begin(), _screens.end(),
                           [](const auto& entry) { return entry.second.chosen.contains(entry.second.shown); });
    }

private:
    struct Screen {
        int shown = 60;
        std::set<int> chosen{60};  // the mode it had, then those chosen safely or confirmed
        std::deque<int> onItsWay;
        int wayBack = 60;
    };

    void rebuild() {
        const bool shown = _pending.rebuilt([this](DisplayID id) { return _screens.at(id).shown == 144; },
                                            [this](DisplayID id) { return _screens.contains(id); });
        if (shown && !_dialogUp) {
            _dialogUp = true;
            _layers.push_back("dialog");
        }
    }

    void answer(Event event) {
        if (!_dialogUp) return;
        for (const auto& change : _pending.changes())
            if (change.stage == Stage::shown && event == Event::confirm)
                _screens.at(change.displayID).chosen.insert(144);
        const auto wayBacks = _pending.answer(event);
        for (DisplayID id : wayBacks) _pending.discard(id);
        _dialogUp = false;
        std::erase(_layers, std::string("dialog"));
        if (std::exchange(_sheetHeld, false)) _layers.push_back("sheet");
        // The way back is one more switch, carried out after those still on their way.
        for (DisplayID id : wayBacks) {
            if (!_screens.contains(id)) continue;
            auto& screen = _screens.at(id);
            if (screen.onItsWay.empty()) {
                screen.shown = screen.wayBack;
                rebuild();
            } else {
                screen.onItsWay.push_back(screen.wayBack);
            }
        }
    }

    std::map<DisplayID, Screen> _screens;
    PendingChanges _pending;
    bool _dialogUp = false;
    bool _sheetHeld = false;
    std::vector<std::string> _layers;
};

struct PendingSequenceCase {
    std::string_view name;
    std::vector<PendingAct> acts;
    std::map<DisplayID, int> expectedModes;
};

const PendingSequenceCase kSequences[] = {
    {"one unsafe change, confirmed", {{PendingOp::unsafeNow}, {PendingOp::confirm}}, {{A, 144}, {B, 60}}},
    {"one unsafe change, reverted", {{PendingOp::unsafeNow}, {PendingOp::revert}}, {{A, 60}, {B, 60}}},
    {"one unsafe change, left to run out", {{PendingOp::unsafeNow}}, {{A, 60}, {B, 60}}},
    {"Cancel in the alert changes nothing",
     {{PendingOp::cancelAlert}, {PendingOp::unsafeNow, B}, {PendingOp::confirm}},
     {{A, 60}, {B, 144}}},
    {"both at once: one dialog, one answer for both",
     {{PendingOp::unsafeLate},
      {PendingOp::unsafeLate, B},
      {PendingOp::land},
      {PendingOp::land, B},
      {PendingOp::confirm}},
     {{A, 144}, {B, 144}}},
    // A slow A escapes neither Revert nor Confirm about B: it is asked about once it shows.
    {"slow A, B reverted, A left to run out",
     {{PendingOp::unsafeLate}, {PendingOp::unsafeNow, B}, {PendingOp::revert}, {PendingOp::land}},
     {{A, 60}, {B, 60}}},
    {"slow A, B reverted, A confirmed once shown",
     {{PendingOp::unsafeLate}, {PendingOp::unsafeNow, B}, {PendingOp::revert}, {PendingOp::land}, {PendingOp::confirm}},
     {{A, 144}, {B, 60}}},
    {"slow A, B confirmed, A reverted once shown",
     {{PendingOp::unsafeLate}, {PendingOp::unsafeNow, B}, {PendingOp::confirm}, {PendingOp::land}, {PendingOp::revert}},
     {{A, 60}, {B, 144}}},
    {"slow A, B confirmed, A lands and runs out",
     {{PendingOp::unsafeLate}, {PendingOp::unsafeNow, B}, {PendingOp::confirm}, {PendingOp::land}},
     {{A, 60}, {B, 144}}},
    {"both slow, A lands first and is reverted, B asked about once it lands",
     {{PendingOp::unsafeLate},
      {PendingOp::unsafeLate, B},
      {PendingOp::land},
      {PendingOp::revert},
      {PendingOp::land, B},
      {PendingOp::confirm}},
     {{A, 60}, {B, 144}}},
    // A switch never carried out keeps no way back once a newer choice replaces it.
    {"A never changes, then 120 Hz, B reverted",
     {{PendingOp::unsafeNever}, {PendingOp::safe}, {PendingOp::unsafeNow, B}, {PendingOp::revert}},
     {{A, 120}, {B, 60}}},
    {"A never changes, B reverted",
     {{PendingOp::unsafeNever}, {PendingOp::unsafeNow, B}, {PendingOp::revert}},
     {{A, 60}, {B, 60}}},
    // The newest choice on a display supersedes what it had pending.
    {"slow A: 144 then 120 before it shows",
     {{PendingOp::unsafeLate}, {PendingOp::safe}, {PendingOp::land}, {PendingOp::land}},
     {{A, 120}, {B, 60}}},
    {"slow A: 144 twice, reverted once shown",
     {{PendingOp::unsafeLate}, {PendingOp::unsafeLate}, {PendingOp::land}, {PendingOp::revert}},
     {{A, 60}, {B, 60}}},
    {"A unplugged while counting", {{PendingOp::unsafeNow}, {PendingOp::unplug}, {PendingOp::revert}}, {{B, 60}}},
    {"slow A unplugged before it shows, B confirmed",
     {{PendingOp::unsafeLate}, {PendingOp::unplug}, {PendingOp::unsafeNow, B}, {PendingOp::confirm}},
     {{B, 144}}},
    {"a display plugged while counting",
     {{PendingOp::unsafeNow}, {PendingOp::plug}, {PendingOp::revert}},
     {{A, 60}, {B, 60}, {C, 60}}},
    {"a deep link while counting",
     {{PendingOp::unsafeNow}, {PendingOp::deepLink}, {PendingOp::confirm}},
     {{A, 144}, {B, 60}}},
};

TEST(PendingChanges, EverySequenceEndsInAModeSeenAndConfirmedOrTheOneBefore) {
    for (const auto& c : kSequences) {
        SCOPED_TRACE(c.name);
        PendingWorld world;
        for (const auto& act : c.acts) {
            world.play(act);
            // One dialog at a time, in front of everything else while it is up.
            const auto& layers = world.layers();
            EXPECT_LE(std::count(layers.begin(), layers.end(), "dialog"), 1);
            if (world.dialogUp()) {
                EXPECT_EQ(layers.back(), "dialog");
            }
        }
        world.settle();
        EXPECT_EQ(world.modes(), c.expectedModes);
        EXPECT_TRUE(world.everyModeWasSeenAndConfirmed());
        EXPECT_FALSE(world.dialogUp());
    }
}

TEST(PendingChanges, ASheetAskedForWhileTheDialogIsUpOpensAfterIt) {
    PendingWorld world;
    world.play({PendingOp::unsafeNow});
    world.play({PendingOp::deepLink});
    EXPECT_EQ(world.layers(), (std::vector<std::string>{"dialog"}));
    world.play({PendingOp::revert});
    EXPECT_EQ(world.layers(), (std::vector<std::string>{"sheet"}));
}

TEST(PendingChanges, TheNewestRequestNamesTheRestoreDisplayUntilItGoes) {
    PendingChanges pending;
    pending.request(A, true);
    pending.request(B, false);
    EXPECT_EQ(pending.newest(), B);
    EXPECT_EQ(pending.stage(B), Stage::shown) << "nothing to wait for";
    EXPECT_TRUE(pending.supersede(B));
    EXPECT_EQ(pending.newest(), A);
    EXPECT_FALSE(pending.supersede(B));
    // A confirmation leaves the change its display does not show yet.
    EXPECT_TRUE(pending.answer(Event::confirm).empty());
    EXPECT_EQ(pending.stage(A), Stage::requested);
}

}  // namespace
}  // namespace displays
