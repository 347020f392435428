/*
 * Generates random sequences of pane steps from a seed, or replays given ones, against a fresh
 * simulated machine, and checks named rules after each step and at the end. StepMaker reads what
 * the pane shows (open menus, modal layers, pressable controls, arrangement tiles) and the
 * machine's displays to write the next script line. Bench parses and runs that line through
 * runScriptStep, then Rules harvests the machine's journal and the captured error log and answers
 * the first finding whose rule is not skipped. A run stops at its first finding; otherwise
 * Bench::finish releases drags, lets time pass and settles before the end checks. shortestFailing
 * shrinks a failing list of steps, and sequenceScriptText writes it out as a script.
 */
#include "host/Sequences.h"

#include "host/ArrangementCheck.h"
#include "host/PaneSession.h"
#include "host/ScenarioLookup.h"
#include "host/ScreenMap.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"

#include "core/DisplaysManager.h"

#include "platform/Runtime.h"
#include "platform/log/LogConfiguration.h"
#include "platform/log/LogSink.h"
#include "platform/preferences/PreferencesControl.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Journal.h"
#include "platform/sim/Machine.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/Layer.h"
#include "platform/zentra/core/Node.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <system_error>

namespace host {
namespace {

using namespace std::chrono_literals;

// confirmationsShown counts a layer only when one of its texts equals this exactly, not when it
// merely contains it.
constexpr const char* kConfirmTitle = "Confirm new display setting";

// A text as a script writes it, in double quotes.
std::string inQuotes(const std::string& text) {
    // Quote and backslash get a backslash, newline and tab become \n and \t, and other bytes below
    // 0x20 become \xHH; for example a"b becomes "a\"b". Bytes are read as unsigned, so those at
    // 0x80 and above pass through unchanged instead of testing below 0x20.
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            // Room for the four characters of \xHH and the terminating null.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// The seeded choices of one script; the same seed gives the same choices in every build.
class Chooser {
public:
    // mt19937_64's output for a seed is fixed by the C++ standard, and the reductions below are
    // plain modulo arithmetic rather than a library distribution, whose results could differ
    // between standard libraries.
    explicit Chooser(std::uint64_t seed) : _engine(seed) {}
    // Gives a value in [0, count); with count 0 it answers 0 without drawing, so the engine does
    // not advance.
    std::size_t below(std::size_t count) { return count == 0 ? 0 : std::size_t(_engine() % count); }
    // True when a draw modulo 100 falls below percent: chance(40) covers 0..39, chance(0) is never
    // true and chance(100) always is.
    bool chance(int percent) { return int(_engine() % 100) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        // The vector must not be empty, since below(0) gives 0; every caller here checks for that
        // or passes a fixed non-empty list.
        return items[below(items.size())];
    }

private:
    std::mt19937_64 _engine;
};

// --- What the pane shows -------------------------------------------------------------------

void collectTexts(const zentra::Node& node, std::vector<std::string>& texts) {
    // Pre-order and depth-first; unlike collectKind it also enters hidden nodes.
    if (const auto* text = node.as<zentra::TextContent>(); text && !text->text.empty()) texts.push_back(text->text);
    for (const auto& child : node.children) collectTexts(*child, texts);
}

using zentra::firstText;

void collectKind(const zentra::Node& node, zentra::NodeKind kind, std::vector<const zentra::Node*>& found) {
    // A hidden node hides its whole subtree, so rows inside a hidden container are never
    // collected.
    if (node.state.isHidden) return;
    if (node.kind == kind) found.push_back(&node);
    for (const auto& child : node.children) collectKind(*child, kind, found);
}

// Whether a menu item's text names the display: its name stands whole there ("Display 1"
// is not named by "Mirror for Display 10").
bool namesDisplay(const std::string& item, const std::string& name) {
    // Only letters and digits count as word characters, so spaces and punctuation mark a boundary.
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // Each occurrence is tried in turn from one past the last one, so a failed boundary at one
    // place does not stop a later match.
    for (auto at = item.find(name); at != std::string::npos; at = item.find(name, at + 1)) {
        const auto end = at + name.size();
        // A side needs a boundary only when the name itself begins or ends with a word character;
        // "Display 1" in "Mirror for Display 10" fails here at the end because both '1' and the
        // following '0' are digits.
        const bool starts = at == 0 || !isWordChar(item[at - 1]) || !isWordChar(name.front());
        const bool ends = end == item.size() || !isWordChar(item[end]) || !isWordChar(name.back());
        if (starts && ends) return true;
    }
    return false;
}

// One open menu: what presented it and the items it lists, in order.
struct OpenMenu {
    // Compared with the menus remembered from the previous step to tell one menu from another
    // across steps.
    zentra::Identity presenter;
    std::vector<std::string> items;      // every row's text, dividers as "-"
    std::vector<std::string> choosable;  // the enabled items a click chooses
};

// Each menu layer with a root gives one OpenMenu, in layer order. Visible menu items are gathered
// before visible picker options, each group in tree order. Rows without text are dropped; section
// headers and disabled rows are listed in items but left out of choosable.
std::vector<OpenMenu> openMenus(PaneSession& session) {
    std::vector<OpenMenu> menus;
    for (const auto* layer : session.graph().layers()) {
        if (layer->kind != zentra::LayerKind::menu || !layer->root) continue;
        OpenMenu menu;
        menu.presenter = layer->presenter;
        std::vector<const zentra::Node*> rows;
        collectKind(*layer->root, zentra::NodeKind::menuItem, rows);
        collectKind(*layer->root, zentra::NodeKind::pickerOption, rows);
        for (const auto* row : rows) {
            const auto* item = row->as<zentra::MenuItemContent>();
            if (item && item->role == zentra::MenuItemContent::Role::divider) {
                menu.items.push_back("-");
                continue;
            }
            std::string text = firstText(*row);
            if (text.empty()) continue;
            menu.items.push_back(text);
            const bool header = item && item->role == zentra::MenuItemContent::Role::sectionHeader;
            if (!header && row->state.isEnabled) menu.choosable.push_back(text);
        }
        menus.push_back(std::move(menu));
    }
    return menus;
}

// The last layer in the graph's order is taken as the one on top; null when there are no layers.
const zentra::Layer* topLayer(PaneSession& session) {
    const auto layers = session.graph().layers();
    return layers.empty() ? nullptr : layers.back();
}

// Counted per layer, so two layers that each show the title give 2, which afterStep reports under
// "one dialog".
std::size_t confirmationsShown(PaneSession& session) {
    std::size_t count = 0;
    for (const auto* layer : session.graph().layers()) {
        if (!layer->root) continue;
        std::vector<std::string> texts;
        collectTexts(*layer->root, texts);
        if (std::find(texts.begin(), texts.end(), kConfirmTitle) != texts.end()) ++count;
    }
    return count;
}

// A control a person can press, named as a script names it.
struct Pressable {
    std::string target;  // "text" or #identifier, ready for a step
    zentra::NodeKind kind;
};

// Kinds are walked in the listed order, and seen drops a target already taken, so a control found
// first under an earlier kind keeps its target. Disabled, hidden and covered controls are skipped.
std::vector<Pressable> pressables(PaneSession& session) {
    auto& driver = session.driver();
    std::vector<Pressable> found;
    std::set<std::string> seen;
    for (auto kind :
         {zentra::NodeKind::button, zentra::NodeKind::toggle, zentra::NodeKind::picker, zentra::NodeKind::pickerOption,
          zentra::NodeKind::link, zentra::NodeKind::menu, zentra::NodeKind::listRow}) {
        for (auto identity : driver.findAll(zentra::Query::kind(kind))) {
            const zentra::Node* node = driver.node(identity);
            if (!node || !node->state.isEnabled || node->state.isHidden) continue;
            if (driver.coveringLayer(identity)) continue;
            std::string target;
            // Target preference: the identifier, then a menu-style picker's selected title, then
            // the first text, then the accessibility label.
            if (!node->accessibility->identifier.empty()) {
                target = "#" + node->accessibility->identifier;
            } else if (const auto* picker = node->as<zentra::PickerContent>();
                       picker && picker->style == zentra::PickerStyleKind::menu) {
                // A menu-style picker with no selected title gets no target at all, even if it has
                // text or a label, and is skipped.
                if (!picker->selectedTitle.empty()) target = inQuotes(picker->selectedTitle);
            } else if (auto text = firstText(*node); !text.empty()) {
                target = inQuotes(text);
            } else if (!node->accessibility->label.empty()) {
                target = inQuotes(node->accessibility->label);
            }
            if (target.empty() || !seen.insert(target).second) continue;
            found.push_back({target, kind});
        }
    }
    return found;
}

// The arrangement sheet's tiles: #display-N.
std::vector<std::string> tiles(PaneSession& session) {
    // Every layer is searched, hidden nodes included; a tile found in several layers is listed
    // once, in the order first seen.
    std::vector<std::string> found;
    for (const auto* layer : session.graph().layers()) {
        if (!layer->root) continue;
        std::vector<const zentra::Node*> nodes;
        // std::function lets the lambda call itself; a plain lambda cannot name itself.
        std::function<void(const zentra::Node&)> walk = [&](const zentra::Node& node) {
            const auto& id = node.accessibility->identifier;
            if (id.starts_with("display-")) nodes.push_back(&node);
            for (const auto& child : node.children) walk(*child);
        };
        walk(*layer->root);
        for (const auto* node : nodes) {
            std::string target = "#" + node->accessibility->identifier;
            if (std::find(found.begin(), found.end(), target) == found.end()) found.push_back(target);
        }
    }
    return found;
}

// --- What the machine has ------------------------------------------------------------------

struct MachineDisplay {
    std::int32_t id = 0;
    std::string name;
    std::int32_t mode = 0;
    std::int32_t orientation = 0;
    // Stays true when the current mode is not among the spec's modes.
    bool modeIsSafe = true;
    // A linked device's display (a tablet, a streamed screen): no home for the menu bar.
    bool isLinked = false;
    std::vector<std::int32_t> modes;
};

// Everything is copied while the machine's lock is held, so the caller works on a snapshot after
// the guard releases it.
std::vector<MachineDisplay> machineDisplays() {
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    std::vector<MachineDisplay> displays;
    for (const auto& spec : machine->world().displays()) {
        MachineDisplay display;
        display.id = spec.id;
        display.name = spec.name.value_or("");
        display.mode = spec.currentMode;
        display.orientation = spec.orientation;
        display.isLinked = spec.isTandel || spec.isBeamora;
        for (const auto& mode : spec.modes) {
            display.modes.push_back(mode.number);
            if (mode.number == spec.currentMode) display.modeIsSafe = mode.isSafe;
        }
        displays.push_back(std::move(display));
    }
    return displays;
}

const MachineDisplay* displayWithID(const std::vector<MachineDisplay>& displays, std::int32_t id) {
    for (const auto& display : displays) {
        if (display.id == id) return &display;
    }
    return nullptr;
}

// "display=3, mode=7": the number after `key`.
std::optional<std::int32_t> argumentNumber(const std::string& arguments, const std::string& key) {
    // The first occurrence of the key followed by '=' is used, wherever it sits in the text.
    const auto at = arguments.find(key + "=");
    if (at == std::string::npos) return std::nullopt;
    try {
        // stoi reads the leading digits after '=' and stops at the comma; with "display=3, mode=7"
        // and key "mode" it gives 7.
        return std::stoi(arguments.substr(at + key.size() + 1));
    } catch (...) {
        // stoi throws on text that is not a number and on a value out of int range; either case
        // answers none.
        return std::nullopt;
    }
}

// --- The log -------------------------------------------------------------------------------

class ErrorSink : public ulog::Sink {
public:
    void write(const ulog::LogRecord& record) override {
        // Only error-level records are kept; all others are ignored.
        if (record.level != ulog::Level::error) return;
        // The mutex makes write and take exclusive, so take never sees a vector halfway through an
        // append.
        std::lock_guard lock(_mutex);
        _lines.emplace_back(record.text);
    }
    std::vector<std::string> take() {
        std::lock_guard lock(_mutex);
        // Swapping in an empty vector hands each line out exactly once.
        return std::exchange(_lines, {});
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

// --- The rules -----------------------------------------------------------------------------

// What the rules remember from step to step, and the checks themselves.
class Rules {
public:
    // Each fault call the scenario names is watched in the journal, and each display present at
    // the start is met, so its current mode and orientation count as accepted.
    Rules(const sim::Scenario& scenario, std::shared_ptr<ErrorSink> errors, std::set<std::string> skipped)
        : _errors(std::move(errors)), _skipped(std::move(skipped)) {
        for (const auto& fault : scenario.faults) _faultCalls.insert(fault.call);
        for (const auto& display : machineDisplays()) meet(display);
    }

    // After step `index` (its line `step`) ran.
    std::optional<SequenceFinding> afterStep(std::size_t index, const std::string& step, PaneSession& session) {
        // The order matters: the journal is read first so the given modes are current when
        // confirmations are noted, then displays that came or went are tracked, then the checks
        // run in a fixed order; a skipped rule's finding falls through to the next check.
        const auto displays = machineDisplays();
        const auto now = runtime::now();
        harvestJournal(index);
        for (const auto& display : displays) {
            // A display first seen now is met at its current mode and orientation; one seen again
            // leaves _goneSince, so a display that comes back is not reported as gone.
            if (!_known.contains(display.id)) meet(display);
            _goneSince.erase(display.id);
        }
        for (const auto& [id, name] : _known) {
            // The time is recorded only the first step a display is missing, so the one-second
            // grace in menus counts from then.
            if (!displayWithID(displays, id) && !_goneSince.contains(id)) _goneSince[id] = now;
        }
        noteConfirmations(step, displays, session);
        if (step.starts_with("mode ")) {
            // A change from outside the pane is the machine's, not the person's to confirm.
            for (const auto& display : displays) acceptShown(display);
        }

        // Each check is passed through kept, so skipping one rule still lets the checks after it
        // run.
        if (auto finding = kept(errorLines(index))) return finding;
        if (confirmationsShown(session) > 1) {
            if (auto finding = kept(SequenceFinding{"one dialog", "more than one confirmation dialog is shown", index}))
                return finding;
        }
        if (auto finding = kept(menus(index, step, displays, session))) return finding;
        if (auto problem = machineArrangementProblem()) {
            return kept(
                SequenceFinding{"arrangement", "the window server's arrangement is broken: " + *problem, index});
        }
        return std::nullopt;
    }

    // Once the pane has settled after the last step.
    std::optional<SequenceFinding> atEnd(std::size_t steps, PaneSession& session) {
        // Harvested once more so calls made during finish's settle count, with the step count as
        // the index for the fault window.
        harvestJournal(steps);
        return kept(endFinding(steps, session));
    }

private:
    // A finding, unless its rule is skipped.
    std::optional<SequenceFinding> kept(std::optional<SequenceFinding> finding) const {
        // The finding is dropped, not replaced; the caller goes on to its next check.
        if (finding && _skipped.contains(finding->rule)) return std::nullopt;
        return finding;
    }

    std::optional<SequenceFinding> endFinding(std::size_t steps, PaneSession& session) {
        // Only this first check goes through kept here; the others are filtered by atEnd's kept,
        // which returns none for a skipped rule rather than trying the next check.
        if (auto finding = kept(errorLines(steps))) return finding;
        const auto displays = machineDisplays();
        // The confirmation checks run only when no confirmation dialog remains shown.
        if (confirmationsShown(session) == 0) {
            for (const auto& display : displays) {
                // operator[] adds an empty entry for a display without one, which would leave its
                // orientation unconfirmed.
                const auto& accepted = _accepted[display.id];
                // A safe mode needs no confirmation, but an orientation always does: a display
                // left at unsafe mode 7 that was never accepted gives this finding.
                if (!display.modeIsSafe && !accepted.modes.contains(display.mode)) {
                    return SequenceFinding{"confirmed modes",
                                           "display " + std::to_string(display.id) + " stays at mode " +
                                               std::to_string(display.mode) +
                                               ", which is not safe and was never confirmed",
                                           steps};
                }
                if (!accepted.orientations.contains(display.orientation)) {
                    return SequenceFinding{"confirmed modes",
                                           "display " + std::to_string(display.id) + " stays turned to " +
                                               std::to_string(display.orientation) + "°, which was never confirmed",
                                           steps};
                }
            }
        }
        // Every machine display must have an entry in the manager's map, and no display that has
        // gone may keep one.
        const auto& map = displays::DisplaysManager::shared()->allDisplaysMap();
        for (const auto& display : displays) {
            if (!map.contains(display.id)) {
                return SequenceFinding{"page", "the pane does not show display " + std::to_string(display.id), steps};
            }
        }
        for (const auto& [id, since] : _goneSince) {
            if (map.contains(id)) {
                return SequenceFinding{
                    "page", "the pane still shows display " + std::to_string(id) + ", which has gone", steps};
            }
        }
        if (auto problem = arrangementProblem()) {
            return SequenceFinding{"arrangement", "the arrangement is broken: " + *problem, steps};
        }
        return std::nullopt;
    }

    // Per display, the modes and orientations confirmed by the person, shown when the display was
    // met, or set from outside.
    struct Accepted {
        std::set<std::int32_t> modes;
        std::set<std::int32_t> orientations;
    };

    void meet(const MachineDisplay& display) {
        // The name is kept so that menus can look for it after the display has gone.
        _known[display.id] = display.name;
        acceptShown(display);
    }
    void acceptShown(const MachineDisplay& display) {
        _accepted[display.id].modes.insert(display.mode);
        _accepted[display.id].orientations.insert(display.orientation);
    }

    // The modes and rotations the pane gave each display, and the faulted calls made.
    void harvestJournal(std::size_t index) {
        auto machine = sim::Machine::shared();
        auto& journal = machine->journal();
        for (const auto& entry : journal.entriesFor("setMode")) {
            auto id = argumentNumber(entry.arguments, "display");
            auto mode = argumentNumber(entry.arguments, "mode");
            if (id && mode) _given[*id].mode = *mode;
        }
        for (const auto& entry : journal.entriesFor("setOrientation")) {
            auto id = argumentNumber(entry.arguments, "display");
            auto degrees = argumentNumber(entry.arguments, "orientation");
            if (id && degrees) _given[*id].orientation = *degrees;
        }
        for (const auto& call : _faultCalls) {
            // Any call to a watched name marks this step as faulted, whether or not that call
            // actually failed.
            if (journal.count(call) > 0) _lastFaultedStep = index;
        }
        journal.clear();
    }

    // "Confirm" keeps what each display was given and shows.
    void noteConfirmations(const std::string& step, const std::vector<MachineDisplay>& displays, PaneSession& session) {
        const bool dialogWasShown = _dialogShown;
        // Updated every step, so a dialog closed without confirming does not count as shown at the
        // next step.
        _dialogShown = confirmationsShown(session) > 0;
        // Confirmation needs a dialog shown after the previous step, none now, and one of three
        // lines: a dialog up after step 4 and closed by "press escape" at step 5 leaves the given
        // mode unaccepted.
        const bool confirmed = dialogWasShown && !_dialogShown &&
                               (step == "click \"Confirm\"" || step == "press return" || step == "press space");
        if (!confirmed) return;
        for (const auto& display : displays) {
            // Once confirmed, each display's current state and the last mode and orientation given
            // to it are all accepted.
            acceptShown(display);
            auto& accepted = _accepted[display.id];
            if (auto given = _given.find(display.id); given != _given.end()) {
                if (given->second.mode) accepted.modes.insert(*given->second.mode);
                if (given->second.orientation) accepted.orientations.insert(*given->second.orientation);
            }
        }
    }

    std::optional<SequenceFinding> errorLines(std::size_t index) {
        // Lines the pane logs at error level by design, about what it found rather than what
        // it did: a preset saved, both kinds of device chosen, a profile tag of another size,
        // a calibrator the machine does not have, a device linked while linking is turned off
        // in the advanced settings (the refusal is shown in an alert).
        static const std::vector<std::string> kByDesign{
            "SUCESS installed a new preset", "Have both Beamora and Tandel devices selected?", "mmodData size != 40",
            "Failed to locate Clinora Calibrator", "\"Linking keyboard and pointer is turned off.\""};
        // take empties the sink, so lines after the first reported one are discarded with it.
        for (const auto& line : _errors->take()) {
            if (std::any_of(kByDesign.begin(), kByDesign.end(),
                            [&](const std::string& known) { return line.find(known) != std::string::npos; }))
                continue;
            // A fault the scenario injects logs its own error, in its step or the next two.
            if (_lastFaultedStep && index <= *_lastFaultedStep + 2) continue;
            return SequenceFinding{"no errors", "a line was logged at error level: " + line, index};
        }
        return std::nullopt;
    }

    std::optional<SequenceFinding> menus(std::size_t index, const std::string& step,
                                         const std::vector<MachineDisplay>& displays, PaneSession& session) {
        // A modal layer that comes up closes the menus beneath it.
        bool menuBelow = false;
        // In layer order, a modal layer other than a menu anywhere after a menu layer is a
        // finding.
        for (const auto* layer : session.graph().layers()) {
            if (layer->kind == zentra::LayerKind::menu) menuBelow = true;
            if (menuBelow && layer->isModal && layer->kind != zentra::LayerKind::menu) {
                return SequenceFinding{"menus", "a menu stays open under a modal layer", index};
            }
        }
        auto menus = openMenus(session);
        // Names of displays gone for longer than the pane takes to read the list again, that
        // no display the machine has shares.
        const auto now = runtime::now();
        std::vector<std::string> goneNames;
        for (const auto& [id, since] : _goneSince) {
            const auto& name = _known[id];
            // Names that are empty or gone for less than a second are left out.
            if (name.empty() || now - since < 1s) continue;
            bool shared = false;
            for (const auto& display : displays) shared = shared || display.name == name;
            if (!shared) goneNames.push_back(name);
        }
        for (const auto& menu : menus) {
            for (const auto& item : menu.items) {
                for (const auto& name : goneNames) {
                    // namesDisplay needs the name to stand whole, so a remaining "Display 10" does
                    // not hit a gone "Display 1".
                    if (namesDisplay(item, name)) {
                        return SequenceFinding{"menus", "an open menu offers “" + item + "” of a display that has gone",
                                               index};
                    }
                }
            }
            for (const auto& before : _menus) {
                // Menus from the same presenter must keep their items between steps, except on
                // steps starting with choose, click or right-click.
                if (before.presenter == menu.presenter && before.items != menu.items && !step.starts_with("choose") &&
                    !step.starts_with("click") && !step.starts_with("right-click")) {
                    return SequenceFinding{"menus",
                                           "an open menu changed its items while open, from “" +
                                               describe(before.items) + "” to “" + describe(menu.items) + "”",
                                           index};
                }
            }
        }
        // Remembered only when no finding is returned; after a finding the run stops anyway.
        _menus = std::move(menus);
        return std::nullopt;
    }

    static std::string describe(const std::vector<std::string>& items) {
        std::string text;
        // Items are joined with " / ", so {"A", "-", "B"} gives "A / - / B".
        for (const auto& item : items) text += (text.empty() ? "" : " / ") + item;
        return text;
    }

    struct Given {
        // Each stays empty until the journal shows the pane asking for that value.
        std::optional<std::int32_t> mode;
        std::optional<std::int32_t> orientation;
    };

    std::shared_ptr<ErrorSink> _errors;
    std::set<std::string> _skipped;
    std::set<std::string> _faultCalls;
    // The latest harvest index at which a watched fault call appeared; starts the two-step window
    // in errorLines.
    std::optional<std::size_t> _lastFaultedStep;
    std::map<std::int32_t, std::string> _known;
    // When each known display was first found missing; removed when it returns.
    std::map<std::int32_t, runtime::Instant> _goneSince;
    std::map<std::int32_t, Accepted> _accepted;
    std::map<std::int32_t, Given> _given;
    // The menus open after the previous step, for the changed-items check.
    std::vector<OpenMenu> _menus;
    // Whether a confirmation dialog was shown after the previous step.
    bool _dialogShown = false;
};

// --- Choosing the next step ----------------------------------------------------------------

const std::vector<std::string> kDeepLinks{"advancedSection",   "arrangementSection", "dusklumeSection",
                                          "resolutionSection", "profileSection",     "displaysSection"};
// "wait 1s" is listed twice so it is drawn twice as often as each other entry; "settle" is one of
// the nine.
const std::vector<std::string> kWaits{"wait 100ms", "wait 300ms", "wait 600ms", "wait 1s", "wait 1s",
                                      "wait 2s",    "wait 5s",    "wait 16s",   "settle"};
const std::vector<std::string> kKeys{"press escape", "press return",         "press space",
                                     "press tab",    "press tab with shift", "press up",
                                     "press down",   "press left",           "press right"};

class StepMaker {
public:
    StepMaker(std::uint64_t seed) : _choose(seed) {}

    // Precedence: a held drag is released 40% of the time; a file panel on top is always
    // cancelled; an open menu is acted on 65% of the time; a modal top layer other than a sheet is
    // answered 60% of the time; only then is a weighted kind drawn.
    std::string next(PaneSession& session) {
        const auto displays = machineDisplays();
        if (session.isHoldingDrag() && _choose.chance(40)) return "release";
        const zentra::Layer* top = topLayer(session);
        if (top && top->kind == zentra::LayerKind::filePanel) return "cancel-file";
        // An open menu is mostly chosen in or dismissed.
        auto menus = openMenus(session);
        if (!menus.empty() && _choose.chance(65)) {
            // The last menu in layer order is the one chosen in; 85% of the time an enabled item,
            // otherwise escape.
            const auto& items = menus.back().choosable;
            if (!items.empty() && _choose.chance(85)) return "choose " + inQuotes(_choose.pick(items));
            return "press escape";
        }
        // An alert or dialog is mostly answered.
        if (top && top->isModal && top->kind != zentra::LayerKind::sheet && _choose.chance(60)) {
            std::vector<const zentra::Node*> buttons;
            if (top->root) collectKind(*top->root, zentra::NodeKind::button, buttons);
            // Escape, return and a long wait are always among the answers, so the pick never sees
            // an empty list.
            std::vector<std::string> answers{"press escape", "press return", "wait 16s"};
            for (const auto* button : buttons) {
                if (auto text = firstText(*button); !text.empty()) answers.push_back("click " + inQuotes(text));
            }
            return _choose.pick(answers);
        }
        // Each kind of step by its weight; a kind that has nothing to act on waits instead.
        enum Kind { picker, button, toggle, drag, tileMenu, key, wait, unplug, plug, outside, deepLink, release };
        static const std::vector<std::pair<Kind, int>> kWeights{
            {picker, 5}, {button, 4}, {toggle, 1}, {drag, 4},    {tileMenu, 2}, {key, 3},
            {wait, 3},   {unplug, 2}, {plug, 1},   {outside, 1}, {deepLink, 1}, {release, 1}};
        // The weights sum to 28; with a roll of 10, picker takes 5 leaving 5, button takes 4
        // leaving 1, toggle takes 1 leaving 0, and drag is chosen.
        int total = 0;
        for (const auto& [kind, weight] : kWeights) total += weight;
        int roll = int(_choose.below(std::size_t(total)));
        // Only a starting value; since the roll is below the total, the loop always assigns a
        // kind.
        Kind kind = wait;
        for (const auto& [candidate, weight] : kWeights) {
            if (roll < weight) {
                kind = candidate;
                break;
            }
            roll -= weight;
        }
        switch (kind) {
            case picker:
            case button:
            case toggle: {
                const auto wanted = kind == picker   ? zentra::NodeKind::picker
                                    : kind == toggle ? zentra::NodeKind::toggle
                                                     : zentra::NodeKind::button;
                std::vector<std::string> targets;
                for (const auto& control : pressables(session)) {
                    // A button step also takes picker options, links, menus and list rows, so
                    // those are clicked only through it.
                    const bool matches =
                        control.kind == wanted ||
                        (kind == button &&
                         (control.kind == zentra::NodeKind::pickerOption || control.kind == zentra::NodeKind::link ||
                          control.kind == zentra::NodeKind::menu || control.kind == zentra::NodeKind::listRow));
                    if (matches) targets.push_back(control.target);
                }
                // Break leads to the wait picked after the switch.
                if (targets.empty()) break;
                return "click " + _choose.pick(targets);
            }
            case drag: {
                auto shown = tiles(session);
                if (shown.empty()) break;
                const auto& tile = _choose.pick(shown);
                // below(9) gives 0..8, so each offset is one of -200, -150, ..., 200; a draw of 3
                // gives -50.
                const int dx = int(_choose.below(9)) * 50 - 200;
                const int dy = int(_choose.below(9)) * 50 - 200;
                std::string step = "drag " + tile + " by " + std::to_string(dx) + " " + std::to_string(dy);
                if (_choose.chance(15)) return step + " with option";
                // The chance is drawn before the check, and a second hold is not started while one
                // is held.
                if (_choose.chance(25) && !session.isHoldingDrag()) return step + " hold";
                return step;
            }
            case tileMenu: {
                auto shown = tiles(session);
                // With no tiles shown, the step brings the arrangement section up so later drag
                // and tile-menu steps have targets.
                if (shown.empty()) return "reveal arrangementSection";
                return "right-click " + _choose.pick(shown);
            }
            case key: return _choose.pick(kKeys);
            case wait: return _choose.pick(kWaits);
            case unplug: {
                // The machine keeps a display of its own: with none, no display has the menu
                // bar, which the pane reports as an error by design.
                std::vector<std::int32_t> own;
                for (const auto& display : displays) {
                    if (!display.isLinked) own.push_back(display.id);
                }
                // Linked displays are not counted, and at least two of the machine's own must
                // exist so one remains after the unplug.
                if (own.size() <= 1) break;
                return "unplug " + std::to_string(_choose.pick(own));
            }
            case plug: {
                // Mostly a display comes back after one has gone.
                if (displays.size() >= 16 || (_unplugged == 0 && _choose.chance(50))) break;
                // Ids start at 40 and grow with each plug written, so the first gives plug 40
                // "Extra Monitor 40" with one of four sizes.
                const std::int32_t id = 40 + std::int32_t(_plugged++);
                const std::vector<std::string> sizes{"1920x1080", "2560x1440", "1280x800", "3840x2160"};
                return "plug " + std::to_string(id) + " " + inQuotes("Extra Monitor " + std::to_string(id)) + " " +
                       _choose.pick(sizes);
            }
            case outside: {
                if (displays.empty()) break;
                const auto& display = _choose.pick(displays);
                if (display.modes.empty()) break;
                // Any of the display's modes may be picked, the current one included.
                return "mode " + std::to_string(display.id) + " " + std::to_string(_choose.pick(display.modes));
            }
            case deepLink: return "reveal " + _choose.pick(kDeepLinks);
            case release:
                if (!session.isHoldingDrag()) break;
                return "release";
        }
        return _choose.pick(kWaits);
    }

    // generateSequence calls this for each line starting with "unplug", whether or not the step
    // then runs.
    void unplugged() { ++_unplugged; }

private:
    Chooser _choose;
    std::size_t _plugged = 0;
    std::size_t _unplugged = 0;
};

// --- Running -------------------------------------------------------------------------------

// A fresh pane over the scenario, with its own preferences, the log's errors captured, the
// journal kept for the rules; torn down with the runtime when it goes.
class Bench {
public:
    Bench(const SequenceScenario& scenario, const std::filesystem::path& preferences,
          const std::set<std::string>& skippedRules)
        : _errors(std::make_shared<ErrorSink>()) {
        // The steps are ordered: runtime reset, preferences folder wiped and recreated with errors
        // ignored, preferences pointed there, sink added, then the machine installed.
        runtime::reset(runtime::Mode::deterministic);
        std::error_code ignored;
        std::filesystem::remove_all(preferences, ignored);
        std::filesystem::create_directories(preferences, ignored);
        kernova::setPreferencesRoot(preferences);
        ulog::addSink(_errors);
        auto machine = installMachine(scenario.scenario);
        if (!machine) {
            // On failure no session or rules are made, so callers check problem() before session()
            // or rules().
            _problem = machine.error().text();
            return;
        }
        (*machine)->journal().setCapacity(1u << 16);
        _session = std::make_unique<PaneSession>();
        // A settle error is recorded, yet the rules are still built.
        if (auto error = _session->settle()) _problem = *error;
        (*machine)->journal().clear();
        _errors->take();
        _rules.emplace(scenario.scenario, _errors, skippedRules);
    }
    ~Bench() {
        // The session goes before the runtime is reset, then the sink and the preferences root are
        // undone.
        _session.reset();
        runtime::reset(runtime::Mode::deterministic);
        ulog::removeSink(_errors);
        kernova::resetPreferences();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    const std::optional<std::string>& problem() const { return _problem; }
    PaneSession& session() { return *_session; }
    Rules& rules() { return *_rules; }

    // Runs one line; false when it did not run (its view, display or drag was not there).
    bool run(const std::string& line) {
        // One line is parsed as a script named "sequence"; a line that does not parse, or gives no
        // step, does not run.
        auto script = parseScript(line, "sequence");
        if (!script || script->steps.empty()) return false;
        std::ostringstream ignored;
        // runScriptStep answers an error text on failure; its output is discarded, and _options
        // carries a resize on to later steps.
        return !runScriptStep(script->steps.front(), *_session, ignored, _options);
    }

    std::optional<SequenceFinding> finish(std::size_t steps) {
        if (_session->isHoldingDrag()) _session->releaseDrag();
        // A tile the keyboard still holds (its display framed on screen) is dropped, as the
        // pointer's held drag is released.
        if (const auto map = currentScreenMap(); map && !map->windows.empty()) run("press space");
        // Long enough for what is on its way to land: a slow display's switch, a countdown
        // and the switch back after it, each of which outlasts a settle's quiet spell.
        runtime::advance(40s);
        // This finding bypasses kept, so skipping "settles" does not drop it.
        if (auto error = _session->settle()) return SequenceFinding{"settles", *error, steps};
        return _rules->atEnd(steps, *_session);
    }

private:
    std::shared_ptr<ErrorSink> _errors;
    std::optional<std::string> _problem;
    std::unique_ptr<PaneSession> _session;
    std::optional<Rules> _rules;
    ScriptRunOptions _options;
};

SequenceRun failedToStart(const std::string& problem) {
    SequenceRun run;
    // A "starts" finding at index 0 with no steps run.
    run.finding = SequenceFinding{"starts", problem, 0};
    return run;
}

}  // namespace

// Thirteen named scenarios are looked up in the folders in a fixed order; the first one not found
// ends the search with its error.
plist::Expected<std::vector<SequenceScenario>, std::string> sequenceScenarios(
    const std::vector<std::filesystem::path>& folders) {
    std::vector<SequenceScenario> scenarios;
    for (const char* name : {"default", "slow-monitor", "slow-and-quick-monitors", "slow-rotatable-monitor",
                             "two-unsafe-monitors", "unsafe-resolution", "linkable-tablet", "mirrored-pair", "l-shape",
                             "eight-displays", "refused-origin", "switch-never-carried-out", "mode-without-effect"}) {
        auto scenario = findScenario(name, folders);
        if (!scenario) return plist::unexpected(scenario.error());
        scenarios.push_back({name, std::move(*scenario)});
    }
    auto sixteen = sim::rowOfDisplays(16);
    // The built row's first display is marked built-in before it is added as "sixteen-displays".
    sixteen.displays.front().isBuiltIn = true;
    scenarios.push_back({"sixteen-displays", std::move(sixteen)});
    return scenarios;
}

SequenceRun generateSequence(const SequenceScenario& scenario, std::uint64_t seed, const SequenceOptions& options,
                             const std::filesystem::path& preferences) {
    Bench bench(scenario, preferences, options.skippedRules);
    if (bench.problem()) return failedToStart(*bench.problem());
    // A separate chooser with a seed derived from the same seed decides the length, so drawing it
    // does not shift the step choices.
    Chooser length(seed ^ 0x5eed5eedULL);
    const std::size_t steps =
        options.fewestSteps + length.below(options.mostSteps - std::min(options.mostSteps, options.fewestSteps) + 1);
    StepMaker maker(seed);
    SequenceRun run;
    for (std::size_t index = 0; index < steps; ++index) {
        std::string line = maker.next(bench.session());
        // Counted before the step runs, so an unplug that fails still counts toward later plug
        // draws.
        if (line.starts_with("unplug")) maker.unplugged();
        // A line that did not run is still kept in steps and followed by the rule checks.
        run.ran.push_back(bench.run(line));
        run.steps.push_back(std::move(line));
        if (auto finding = bench.rules().afterStep(index, run.steps.back(), bench.session())) {
            run.finding = finding;
            return run;
        }
    }
    run.finding = bench.finish(run.steps.size());
    return run;
}

SequenceRun replaySequence(const SequenceScenario& scenario, const std::vector<std::string>& steps,
                           const std::filesystem::path& preferences, const std::set<std::string>& skippedRules) {
    // Runs the given lines as generateSequence runs its own, in a fresh Bench over the same
    // scenario.
    Bench bench(scenario, preferences, skippedRules);
    if (bench.problem()) return failedToStart(*bench.problem());
    SequenceRun run;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        run.ran.push_back(bench.run(steps[index]));
        run.steps.push_back(steps[index]);
        if (auto finding = bench.rules().afterStep(index, steps[index], bench.session())) {
            run.finding = finding;
            return run;
        }
    }
    run.finding = bench.finish(run.steps.size());
    return run;
}

// Drops chunks of halving size while the rest still fails: with 8 steps chunk 4 first tries
// without steps 0..3, then without 4..7, then chunk 2 and chunk 1. At least one step always
// remains. Once mostTries calls are used, attempt answers false and the steps stay as they are.
std::vector<std::string> shortestFailing(std::vector<std::string> steps,
                                         const std::function<bool(const std::vector<std::string>&)>& fails,
                                         std::size_t mostTries) {
    std::size_t tries = 0;
    auto attempt = [&](const std::vector<std::string>& candidate) {
        if (tries >= mostTries) return false;
        ++tries;
        return fails(candidate);
    };
    // Chunks of halving size: drop a chunk whenever the rest still fails.
    for (std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2); chunk >= 1; chunk /= 2) {
        bool dropped = true;
        // A whole pass repeats at the same chunk size until it drops nothing.
        while (dropped && steps.size() > 1) {
            dropped = false;
            for (std::size_t start = 0; start < steps.size() && steps.size() > 1;) {
                std::vector<std::string> rest(steps.begin(), steps.begin() + std::ptrdiff_t(start));
                const std::size_t end = std::min(steps.size(), start + chunk);
                rest.insert(rest.end(), steps.begin() + std::ptrdiff_t(end), steps.end());
                // After a drop, start stays put, so the steps that moved into that place are tried
                // next.
                if (!rest.empty() && attempt(rest)) {
                    steps = std::move(rest);
                    dropped = true;
                } else {
                    start += chunk;
                }
            }
        }
        if (chunk == 1) break;
    }
    return steps;
}

std::string sequenceScriptText(const std::string& scenario, const std::vector<std::string>& steps,
                               const SequenceFinding& finding) {
    std::string text = "# scenario: " + scenario + "\n# The sequence checker's rule \"" + finding.rule +
                       "\" broke: " + finding.message + "\n";
    for (const auto& step : steps) text += step + "\n";
    // The closing lines let the written script check the log and the arrangement on its own after
    // the steps.
    text += "settle\nexpect no errors\nexpect arrangement\n";
    return text;
}

}  // namespace host
