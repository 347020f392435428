#include "core/PendingChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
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

constexpr PendingStep kAgain{Stage::requested, false, true};

// Every stage on every event.
const PendingStepCase kStepCases[] = {
    {Stage::requested, Event::request, kAgain},
    {Stage::requested, Event::shows, {Stage::shown}},
    {Stage::requested, Event::supersede, {Stage::givenUp}},
    {Stage::requested, Event::lapse, {Stage::givenUp}},
    {Stage::requested, Event::confirm, {Stage::requested}},
    {Stage::requested, Event::revert, {Stage::requested}},
    {Stage::requested, Event::leave, {Stage::givenUp}},
    {Stage::shown, Event::request, kAgain},
    {Stage::shown, Event::shows, {Stage::shown}},
    {Stage::shown, Event::supersede, {Stage::givenUp}},
    {Stage::shown, Event::lapse, {Stage::shown}},
    {Stage::shown, Event::confirm, {Stage::confirmed}},
    {Stage::shown, Event::revert, {Stage::reverted, true}},
    {Stage::shown, Event::leave, {Stage::givenUp}},
    {Stage::givenUp, Event::request, kFirstRequest},
    {Stage::givenUp, Event::shows, {Stage::givenUp}},
    {Stage::givenUp, Event::revert, {Stage::givenUp}},
    {Stage::givenUp, Event::lapse, {Stage::givenUp}},
    {Stage::confirmed, Event::request, kFirstRequest},
    {Stage::confirmed, Event::revert, {Stage::confirmed}},
    {Stage::confirmed, Event::supersede, {Stage::confirmed}},
    {Stage::reverted, Event::request, kFirstRequest},
    {Stage::reverted, Event::revert, {Stage::reverted}},
    {Stage::reverted, Event::shows, {Stage::reverted}},
};

TEST(PendingChanges, EachStageMovesOnEachEvent) {
    for (const auto& c : kStepCases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " on " << static_cast<int>(c.event));
        EXPECT_EQ(nextPendingStep(c.from, c.event), c.expected);
    }
}

// A small world played through sequences of events: monitors A (1) and B (2), each with a
// display mode (60 Hz at first; 120 Hz needs no confirmation, 144 Hz does) and a rotation (0 at
// first; 90 and 270 need confirmation unless confirmed before). A display carries out the
// values it is sent in order: at once, late (at a `land` step), or never; a `lapse` step is
// the take-up deadline, when a value not shown did not happen: its change is given up and the
// value the display has is sent again, so that a late show of it does not stay. Each landing
// is followed by a rebuild, which raises the dialog when PendingChanges says so. A setting's
// way back is the value the person last accepted (had, chose safely, confirmed, or went back
// to), kept while a change of the setting waits. The person can choose only while the dialog
// is down; a sheet asked for by a deep link opens once it is.
constexpr DisplayID A = 1, B = 2, C = 3;
constexpr ModuleType M = ModuleType::displayModes, R = ModuleType::rotation;

enum class Speed { now, late, never };

enum class PendingOp {
    choose,       // a value of a setting, carried out at `speed`; "OK" given for one that needs it
    cancelAlert,  // 144 Hz, then "Cancel" in the unsafe-mode alert
    land,         // the display carries out the oldest value on its way
    lapse,        // the take-up deadline of what the display was sent
    confirm,
    revert,
    escape,
    zero,  // the countdown reaches zero
    unplug,
    plug,      // display C, as A and B were at first
    deepLink,  // a sheet is asked for
};

struct PendingAct {
    PendingOp op;
    DisplayID display = A;
    ModuleType setting = M;
    int value = 0;
    Speed speed = Speed::now;
};

PendingAct choose(ModuleType setting, int value, Speed speed = Speed::now, DisplayID display = A) {
    return {PendingOp::choose, display, setting, value, speed};
}
PendingAct act(PendingOp op, DisplayID display = A) { return {op, display}; }

class PendingWorld {
public:
    PendingWorld() {
        for (DisplayID id : {A, B}) _screens[id] = Screen{};
    }

    void play(const PendingAct& a) {
        if (a.op == PendingOp::plug) {
            _screens[C] = Screen{};
            rebuild();
            return;
        }
        if (!_screens.contains(a.display) && a.op != PendingOp::confirm && a.op != PendingOp::revert &&
            a.op != PendingOp::escape && a.op != PendingOp::zero && a.op != PendingOp::deepLink)
            return;
        switch (a.op) {
            case PendingOp::choose: chooseValue(a); return;
            case PendingOp::cancelAlert: ASSERT_FALSE(_dialogUp); return;
            case PendingOp::land: land(a.display); return;
            case PendingOp::lapse: lapse(a.display); return;
            case PendingOp::confirm: answer(Event::confirm); return;
            case PendingOp::revert:
            case PendingOp::escape:
            case PendingOp::zero: answer(Event::revert); return;
            case PendingOp::unplug:
                _screens.erase(a.display);
                rebuild();
                return;
            case PendingOp::plug: return;
            case PendingOp::deepLink:
                if (_dialogUp) {
                    _sheetHeld = true;
                } else {
                    _layers.push_back("sheet");
                }
                return;
        }
    }

    // Everything on its way lands, every deadline passes, and a dialog left up runs out.
    void settle() {
        for (int round = 0; round < 4; ++round) {
            for (auto& [id, screen] : _screens)
                while (!screen.onItsWay.empty()) play(act(PendingOp::land, id));
            std::vector<DisplayID> ids;
            for (const auto& [id, screen] : _screens) ids.push_back(id);
            for (DisplayID id : ids) play(act(PendingOp::lapse, id));
            if (_dialogUp) answer(Event::revert);
        }
    }

    bool dialogUp() const { return _dialogUp; }
    const std::vector<std::string>& layers() const { return _layers; }
    const PendingChanges& pending() const { return _pending; }
    // What each display shows, mode and rotation.
    std::map<DisplayID, std::pair<int, int>> shown() const {
        std::map<DisplayID, std::pair<int, int>> values;
        for (const auto& [id, screen] : _screens) values[id] = {screen.setting(M).shown, screen.setting(R).shown};
        return values;
    }
    // The end-state rule: every setting of every display is at a value the person confirmed
    // (or chose needing no confirmation) or at the value it had before the unconfirmed change.
    bool everySettingAccepted() const {
        return std::all_of(_screens.begin(), _screens.end(), [](const auto& entry) {
            return std::all_of(entry.second.settings.begin(), entry.second.settings.end(),
                               [](const auto& setting) { return setting.second.shown == setting.second.accepted; });
        });
    }
    // A value that needs confirmation shown for good (nothing else on its way to the display)
    // while no dialog asks about it.
    bool unsafeValueLeftUnasked() const {
        if (_dialogUp) return false;
        return std::any_of(_screens.begin(), _screens.end(), [](const auto& entry) {
            if (!entry.second.onItsWay.empty()) return false;
            return std::any_of(entry.second.settings.begin(), entry.second.settings.end(), [](const auto& setting) {
                return setting.second.shown != setting.second.accepted &&
                       !setting.second.confirmed.contains(setting.second.shown) &&
                       needsConfirmation(setting.first, setting.second.shown);
            });
        });
    }

private:
    struct Setting {
        int shown = 0;
        int accepted = 0;              // the value to go back to: had, chosen safely, confirmed
        std::set<int> confirmed;       // values confirmed once, which need no confirmation again
        std::vector<int> underWay;     // sent, not yet seen by a rebuild
        std::optional<int> requested;  // the value a waiting change asks about
        int wayBack = 0;
    };
    struct Screen {
        Screen() {
            settings[M].shown = settings[M].accepted = 60;
            settings[R].shown = settings[R].accepted = 0;
        }
        Setting& setting(ModuleType type) { return settings.at(type); }
        const Setting& setting(ModuleType type) const { return settings.at(type); }
        std::map<ModuleType, Setting> settings;
        std::deque<std::pair<ModuleType, int>> onItsWay;
    };

    static bool needsConfirmation(ModuleType setting, int value) {
        return setting == M ? value == 144 : value == 90 || value == 270;
    }

    void chooseValue(const PendingAct& a) {
        ASSERT_FALSE(_dialogUp) << "the dialog takes the input";
        auto& screen = _screens.at(a.display);
        auto& setting = screen.setting(a.setting);
        const PendingKey key{a.display, a.setting};
        if (needsConfirmation(a.setting, a.value) && !setting.confirmed.contains(a.value)) {
            if (!_pending.request(key, true)) setting.wayBack = setting.accepted;
            setting.requested = a.value;
        } else {
            _pending.giveUp(key, Event::supersede);
            setting.requested.reset();
            setting.accepted = a.value;
        }
        send(a.display, a.setting, a.value, a.speed);
    }

    // Sent unless the display will end up showing it anyway.
    void send(DisplayID id, ModuleType type, int value, Speed speed) {
        auto& screen = _screens.at(id);
        auto& setting = screen.setting(type);
        if ((setting.underWay.empty() ? setting.shown : setting.underWay.back()) == value) return;
        setting.underWay.push_back(value);
        if (speed == Speed::never) return;
        screen.onItsWay.emplace_back(type, value);
        if (speed == Speed::now && screen.onItsWay.size() == 1) land(id);
    }

    void land(DisplayID id) {
        auto& screen = _screens.at(id);
        if (screen.onItsWay.empty()) return;
        const auto [type, value] = screen.onItsWay.front();
        screen.onItsWay.pop_front();
        screen.setting(type).shown = value;
        rebuild();
    }

    void lapse(DisplayID id) {
        auto& screen = _screens.at(id);
        for (auto& [type, setting] : screen.settings) {
            if (setting.underWay.empty()) continue;
            const int last = setting.underWay.back();
            setting.underWay.clear();
            if (setting.shown == last) continue;
            const PendingKey key{id, type};
            const bool waited = _pending.contains(key);
            _pending.giveUp(key, Event::lapse);
            if (waited && !_pending.contains(key)) {
                setting.requested.reset();
                // Should the value still land, the one the display has follows it.
                screen.onItsWay.emplace_back(type, setting.shown);
            }
            setting.accepted = setting.shown;
        }
    }

    void rebuild() {
        for (auto& [id, screen] : _screens) {
            for (auto& [type, setting] : screen.settings) {
                const auto found = std::find(setting.underWay.begin(), setting.underWay.end(), setting.shown);
                if (found != setting.underWay.end()) setting.underWay.erase(setting.underWay.begin(), found + 1);
            }
        }
        const bool shown = _pending.rebuilt(
            [this](PendingKey key) {
                const auto& setting = _screens.at(key.displayID).setting(key.setting);
                return setting.requested && setting.shown == *setting.requested && setting.underWay.empty();
            },
            [this](DisplayID id) { return _screens.contains(id); });
        if (shown && !_dialogUp) {
            _dialogUp = true;
            _layers.push_back("dialog");
        }
    }

    void answer(Event event) {
        if (!_dialogUp) return;
        for (const auto& change : _pending.changes()) {
            if (change.stage != Stage::shown || event != Event::confirm) continue;
            auto& setting = _screens.at(change.key.displayID).setting(change.key.setting);
            setting.accepted = *setting.requested;
            setting.confirmed.insert(*setting.requested);
            setting.requested.reset();
        }
        const auto wayBacks = _pending.answer(event);
        _dialogUp = false;
        std::erase(_layers, std::string("dialog"));
        if (std::exchange(_sheetHeld, false)) _layers.push_back("sheet");
        // The way back writes the setting's last accepted value, one more switch carried out
        // after those still on their way.
        for (const PendingKey key : wayBacks) {
            _pending.discard(key);
            if (!_screens.contains(key.displayID)) continue;
            auto& setting = _screens.at(key.displayID).setting(key.setting);
            setting.requested.reset();
            setting.accepted = setting.wayBack;
            send(key.displayID, key.setting, setting.wayBack, Speed::late);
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
    // Mode and rotation of each display at the end.
    std::map<DisplayID, std::pair<int, int>> expected;
};

const PendingAct kLandA = act(PendingOp::land), kLapseA = act(PendingOp::lapse);
const PendingAct kConfirm = act(PendingOp::confirm), kRevert = act(PendingOp::revert);

const PendingSequenceCase kSequences[] = {
    {"one unsafe mode, confirmed", {choose(M, 144), kConfirm}, {{A, {144, 0}}, {B, {60, 0}}}},
    {"one unsafe mode, reverted", {choose(M, 144), kRevert}, {{A, {60, 0}}, {B, {60, 0}}}},
    {"one unsafe mode, Escape", {choose(M, 144), act(PendingOp::escape)}, {{A, {60, 0}}, {B, {60, 0}}}},
    {"one unsafe mode, the countdown reaches zero",
     {choose(M, 144), act(PendingOp::zero)},
     {{A, {60, 0}}, {B, {60, 0}}}},
    {"one unsafe mode, left to run out", {choose(M, 144)}, {{A, {60, 0}}, {B, {60, 0}}}},
    {"Cancel in the alert changes nothing",
     {act(PendingOp::cancelAlert), choose(M, 144, Speed::now, B), kConfirm},
     {{A, {60, 0}}, {B, {144, 0}}}},
    // Two settings of one display: a newer choice supersedes only its own setting.
    {"slow 90, then a safe rate: the rotation is still asked about",
     {choose(R, 90, Speed::late), choose(M, 120, Speed::late), kLandA, kLandA, kRevert},
     {{A, {120, 0}}, {B, {60, 0}}}},
    {"slow 144, then 90 and Standard: the rate is still asked about",
     {choose(M, 144, Speed::late), choose(R, 90, Speed::late), choose(R, 0, Speed::late), kLandA, kLandA, kLandA,
      kRevert},
     {{A, {60, 0}}, {B, {60, 0}}}},
    {"144 and 90 both shown: one answer for both",
     {choose(M, 144, Speed::late), choose(R, 90, Speed::late), kLandA, kLandA, kConfirm},
     {{A, {144, 90}}, {B, {60, 0}}}},
    {"144 confirmed, then 90 reverted: the rate stays",
     {choose(M, 144), kConfirm, choose(R, 90), kRevert},
     {{A, {144, 0}}, {B, {60, 0}}}},
    {"90 confirmed, 144 then the approved 90 again: the rate is still asked about",
     {choose(R, 90), kConfirm, choose(R, 0), choose(M, 144, Speed::late), choose(R, 90, Speed::late), kLandA, kLandA},
     {{A, {60, 90}}, {B, {60, 0}}}},
    {"270 twice before it shows",
     {choose(R, 270, Speed::late), choose(R, 270, Speed::late), kLandA},
     {{A, {60, 0}}, {B, {60, 0}}}},
    {"270, then 90, then confirmed",
     {choose(R, 270, Speed::late), choose(R, 90, Speed::late), kLandA, kLandA, kConfirm},
     {{A, {60, 90}}, {B, {60, 0}}}},
    {"270, then 90, reverted to what was accepted before both",
     {choose(R, 270, Speed::late), choose(R, 90, Speed::late), kLandA, kLandA, kRevert},
     {{A, {60, 0}}, {B, {60, 0}}}},
    {"90 confirmed, then 270 reverted to 90",
     {choose(R, 90), kConfirm, choose(R, 270), kRevert},
     {{A, {60, 90}}, {B, {60, 0}}}},
    // Slow, never, late shows.
    {"a rotation never carried out, tried again",
     {choose(R, 270, Speed::never), kLapseA, choose(R, 270), kRevert},
     {{A, {60, 0}}, {B, {60, 0}}}},
    {"a rate never carried out leaves nothing pending",
     {choose(M, 144, Speed::never), kLapseA},
     {{A, {60, 0}}, {B, {60, 0}}}},
    {"a rate shown after its deadline does not stay",
     {choose(M, 144, Speed::late), kLapseA, kLandA},
     {{A, {60, 0}}, {B, {60, 0}}}},
    {"a safe choice back to the rate still shown is sent",
     {choose(M, 120, Speed::late), choose(M, 60, Speed::late), kLandA},
     {{A, {60, 0}}, {B, {60, 0}}}},
    {"slow 144 then 120 before it shows",
     {choose(M, 144, Speed::late), choose(M, 120, Speed::late), kLandA, kLandA},
     {{A, {120, 0}}, {B, {60, 0}}}},
    // A choice while a revert travels.
    {"144 reverted, then 120 and 144 while the revert travels: back to 120",
     {choose(M, 144), kRevert, choose(M, 120, Speed::late), choose(M, 144, Speed::late), kLandA, kLandA, kLandA,
      kRevert},
     {{A, {120, 0}}, {B, {60, 0}}}},
    {"144 reverted, then 144 again while the revert travels, confirmed",
     {choose(M, 144), kRevert, choose(M, 144, Speed::late), kLandA, kLandA, kConfirm},
     {{A, {144, 0}}, {B, {60, 0}}}},
    // Two displays.
    {"slow A, B reverted, A confirmed once shown",
     {choose(M, 144, Speed::late), choose(M, 144, Speed::now, B), kRevert, kLandA, kConfirm},
     {{A, {144, 0}}, {B, {60, 0}}}},
    {"slow A, B confirmed, A runs out",
     {choose(M, 144, Speed::late), choose(M, 144, Speed::now, B), kConfirm, kLandA},
     {{A, {60, 0}}, {B, {144, 0}}}},
    // Unplug, hot-plug, deep link.
    {"A unplugged while counting", {choose(M, 144), act(PendingOp::unplug), kRevert}, {{B, {60, 0}}}},
    {"slow A unplugged before it shows, B confirmed",
     {choose(R, 90, Speed::late), act(PendingOp::unplug), choose(M, 144, Speed::now, B), kConfirm},
     {{B, {144, 0}}}},
    {"a display plugged while counting",
     {choose(M, 144), act(PendingOp::plug), kRevert},
     {{A, {60, 0}}, {B, {60, 0}}, {C, {60, 0}}}},
    {"a deep link while counting",
     {choose(R, 270), act(PendingOp::deepLink), kConfirm},
     {{A, {60, 270}}, {B, {60, 0}}}},
};

TEST(PendingChanges, EverySequenceEndsWithEachSettingAtAnAcceptedValue) {
    for (const auto& c : kSequences) {
        SCOPED_TRACE(c.name);
        PendingWorld world;
        for (const auto& a : c.acts) {
            world.play(a);
            // One dialog at a time, in front of everything else while it is up, and no value
            // that needs confirmation left on a display without it.
            const auto& layers = world.layers();
            EXPECT_LE(std::count(layers.begin(), layers.end(), "dialog"), 1);
            if (world.dialogUp()) {
                EXPECT_EQ(layers.back(), "dialog");
            }
            EXPECT_FALSE(world.unsafeValueLeftUnasked());
        }
        world.settle();
        EXPECT_EQ(world.shown(), c.expected);
        EXPECT_TRUE(world.everySettingAccepted());
        EXPECT_FALSE(world.dialogUp());
        EXPECT_TRUE(world.pending().empty());
    }
}

TEST(PendingChanges, ASheetAskedForWhileTheDialogIsUpOpensAfterIt) {
    PendingWorld world;
    world.play(choose(M, 144));
    world.play(act(PendingOp::deepLink));
    EXPECT_EQ(world.layers(), (std::vector<std::string>{"dialog"}));
    world.play(kRevert);
    EXPECT_EQ(world.layers(), (std::vector<std::string>{"sheet"}));
}

TEST(PendingChanges, EachSettingKeepsItsOwnChange) {
    PendingChanges pending;
    EXPECT_FALSE(pending.request({A, M}, true));
    EXPECT_FALSE(pending.request({A, R}, true));
    // A newer change of the mode keeps the mode's way back.
    EXPECT_TRUE(pending.request({A, M}, true));
    EXPECT_TRUE(pending.giveUp({A, R}, Event::supersede));
    EXPECT_TRUE(pending.contains({A, M}));
    EXPECT_FALSE(pending.contains({A, R}));
    EXPECT_TRUE(pending.contains(A));
    EXPECT_FALSE(pending.giveUp({A, R}, Event::supersede));
}

TEST(PendingChanges, TheNewestRequestNamesTheRestoreDisplayUntilItGoes) {
    PendingChanges pending;
    pending.request({A, M}, true);
    pending.request({B, R}, false);
    EXPECT_EQ(pending.newest(), B);
    EXPECT_EQ(pending.stage({B, R}), Stage::shown) << "nothing to wait for";
    EXPECT_TRUE(pending.giveUp({B, R}, Event::supersede));
    EXPECT_EQ(pending.newest(), A);
    // A confirmation leaves the change its display does not show yet.
    EXPECT_TRUE(pending.answer(Event::confirm).empty());
    EXPECT_EQ(pending.stage({A, M}), Stage::requested);
}

}  // namespace
}  // namespace displays
