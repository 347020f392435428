#include "host/ScriptRunner.h"

#include "host/ArrangementCheck.h"
#include "host/HostNotices.h"
#include "host/ScreenMap.h"

#include "platform/Runtime.h"
#include "platform/halcyra/HalcyraControl.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"

#include "platform/zentra/core/Routing.h"

#include "platform/log/LogConfiguration.h"
#include "platform/log/LogSink.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host {
namespace {

struct StepFailure {
    std::string message;
};

// The lines logged at error level while a script runs, for `expect no errors`.
class ErrorLines : public ulog::Sink {
public:
    void write(const ulog::LogRecord& record) override {
        if (record.level != ulog::Level::error) return;
        std::lock_guard lock(_mutex);
        _lines.emplace_back(record.text);
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

// Registered with the log for as long as it lives.
class ErrorLinesScope {
public:
    ErrorLinesScope() : _sink(std::make_shared<ErrorLines>()) { ulog::addSink(_sink); }
    ~ErrorLinesScope() { ulog::removeSink(_sink); }
    ErrorLinesScope(const ErrorLinesScope&) = delete;
    ErrorLinesScope& operator=(const ErrorLinesScope&) = delete;
    const ErrorLines& sink() const { return *_sink; }

private:
    std::shared_ptr<ErrorLines> _sink;
};

zentra::Query queryFor(const ScriptTarget& target) {
    return target.by == ScriptTarget::By::text ? zentra::Query::text(target.value)
                                               : zentra::Query::identifier(target.value);
}

const char* kTreeHint = " (a `tree` step lists what is shown)";

// The view a step names, scrolled into view as a person would before pressing it, and the
// point they would press. Every failure is one line naming the target.
bool showsText(const zentra::Node& node) {
    if (node.as<zentra::TextContent>()) return true;
    for (const auto& child : node.children) {
        if (showsText(*child)) return true;
    }
    return false;
}

// A button drawn as a picture only (a resolution chiclet) is pressed through its label, as a
// person reads it from the size shown beside it; such a button comes before shown text.
std::optional<zentra::Identity> pictureButtonLabelled(zentra::Driver& driver, const ScriptTarget& target) {
    if (target.by != ScriptTarget::By::text) return std::nullopt;
    for (auto identity : driver.findAll(zentra::Query::label(target.value))) {
        const zentra::Node* node = driver.node(identity);
        if (node && node->kind == zentra::NodeKind::button && !showsText(*node)) return identity;
    }
    return std::nullopt;
}

zentra::Point reach(zentra::Driver& driver, const ScriptTarget& target, bool grip = false) {
    auto identity = pictureButtonLabelled(driver, target);
    if (!identity) identity = driver.find(queryFor(target));
    if (!identity || !driver.node(*identity)) throw StepFailure{"no view shows " + target.described() + kTreeHint};
    if (auto cover = driver.coveringLayer(*identity)) {
        throw StepFailure{"cannot reach " + target.described() + ": it is under " + *cover +
                          ", which takes the clicks while it is shown"};
    }
    driver.scrollIntoView(*identity);
    const zentra::Node* node = driver.node(*identity);
    if (!node) throw StepFailure{"no view shows " + target.described() + " once scrolled" + kTreeHint};
    // A drag of a slider named by its title takes hold of the slider's knob.
    if (grip) {
        if (auto knob = driver.knobPoint(*identity)) return *knob;
    }
    zentra::Rect box = node->controlFrame.isEmpty() ? node->frame : node->controlFrame;
    if (node->clip) box = box.intersection(*node->clip);
    if (box.isEmpty()) {
        throw StepFailure{target.described() + " is not visible, even scrolled into view" + kTreeHint};
    }
    return box.center();
}

// Holds modifier keys for the length of one gesture: the machine sees them pressed (so the
// pane's modifier monitor does) and the gesture's events carry them.
class HeldModifiers {
public:
    explicit HeldModifiers(std::uint64_t flags) : _flags(flags) {
        if (_flags == 0) return;
        sim::pressModifierKeys(_flags);
        runtime::runUntilIdle();
    }
    ~HeldModifiers() {
        if (_flags == 0) return;
        sim::releaseModifierKeys(_flags);
        runtime::runUntilIdle();
    }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;
    zentra::Modifiers events() const { return zentra::Modifiers(_flags); }

private:
    std::uint64_t _flags;
};

zentra::Key keyNamed(const std::string& name) {
    if (name == "return") return zentra::Key::returnKey;
    if (name == "escape") return zentra::Key::escape;
    if (name == "tab") return zentra::Key::tab;
    if (name == "space") return zentra::Key::space;
    if (name == "up") return zentra::Key::up;
    if (name == "down") return zentra::Key::down;
    if (name == "left") return zentra::Key::left;
    if (name == "backspace") return zentra::Key::backspace;
    if (name == "delete") return zentra::Key::deleteForward;
    if (name == "home") return zentra::Key::home;
    if (name == "end") return zentra::Key::end;
    if (name == "right") return zentra::Key::right;
    return zentra::Key::character;
}

// What a control shows as its value, as `expect ... is` compares it; none for other views.
std::optional<std::string> shownValue(const zentra::Node& node) {
    if (const auto* picker = node.as<zentra::PickerContent>()) return picker->selectedTitle;
    if (const auto* toggle = node.as<zentra::ToggleContent>()) return std::string(toggle->isOn ? "on" : "off");
    if (const auto* field = node.as<zentra::TextFieldContent>()) return field->text;
    char buffer[32];
    if (const auto* slider = node.as<zentra::SliderContent>()) {
        std::snprintf(buffer, sizeof buffer, "%g", slider->value);
        return std::string(buffer);
    }
    if (const auto* time = node.as<zentra::DatePickerContent>()) {
        std::snprintf(buffer, sizeof buffer, "%d:%02d", time->hour, time->minute);
        return std::string(buffer);
    }
    return std::nullopt;
}

std::optional<std::string> valueBelow(const zentra::Node& node) {
    if (auto value = shownValue(node)) return value;
    for (const auto& child : node.children) {
        if (auto value = valueBelow(*child)) return value;
    }
    return std::nullopt;
}

// The views a target may name a control by: the views labelled with its text, then the
// views that match it.
std::vector<zentra::Identity> namingViews(zentra::Driver& driver, const ScriptTarget& target) {
    std::vector<zentra::Identity> views;
    if (target.by == ScriptTarget::By::text) views = driver.findAll(zentra::Query::label(target.value));
    for (auto identity : driver.findAll(queryFor(target))) views.push_back(identity);
    return views;
}

// The value of the control a target names: a control labelled with the text, or the control
// that holds the matching view (its label) or that it holds; the first match that is one.
std::optional<std::string> valueOf(PaneSession& session, const ScriptTarget& target) {
    auto& driver = session.driver();
    for (auto identity : namingViews(driver, target)) {
        auto path = zentra::routing::pathTo(session.graph().state(), identity);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if (auto value = shownValue(**it)) return value;
        }
        if (const zentra::Node* node = driver.node(identity)) {
            if (auto value = valueBelow(*node)) return value;
        }
    }
    return std::nullopt;
}

// Whether a view the target names is selected, or sits in a selected view (a list's row).
bool shownSelected(PaneSession& session, const ScriptTarget& target) {
    for (auto identity : session.driver().findAll(queryFor(target))) {
        for (const auto* node : zentra::routing::pathTo(session.graph().state(), identity)) {
            if (node->state.isSelected) return true;
        }
    }
    return false;
}

bool contains(const zentra::Node& node, zentra::Identity identity) {
    if (node.identity == identity) return true;
    for (const auto& child : node.children) {
        if (contains(*child, identity)) return true;
    }
    return false;
}

// Whether the focused view is the control a target names: one labelled with its text, or
// one that holds the matching view or is held by it. A focusable shape (the focus ring of an
// item such as a display in the chooser) stands for the nearest view around it with an id
// of its own.
bool holdsFocus(PaneSession& session, const ScriptTarget& target) {
    auto& driver = session.driver();
    auto focused = session.graph().focusedIdentity();
    if (!focused) return false;
    if (const zentra::Node* node = driver.node(*focused); node && node->kind == zentra::NodeKind::shape) {
        const auto path = zentra::routing::pathTo(session.graph().state(), *focused);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if ((*it)->explicitId) {
                focused = (*it)->identity;
                break;
            }
        }
    }
    for (auto identity : namingViews(driver, target)) {
        for (const auto* node : zentra::routing::pathTo(session.graph().state(), identity)) {
            if (node->identity == *focused) return true;
        }
        if (const zentra::Node* node = driver.node(identity); node && contains(*node, *focused)) return true;
    }
    return false;
}

// The host's notice of a request to the world outside the pane shows its text too.
bool showsNotice(const ScriptTarget& target) {
    if (target.by != ScriptTarget::By::text) return false;
    hostNotices().follow();
    return hostNotices().current() == target.value;
}

// Why the view a target names, scrolled into view, is not shown whole: a part of it lies
// outside the window, outside the sheet or panel it stands in, or outside the scroll views
// around it. None when it is whole.
std::optional<std::string> cutShort(PaneSession& session, const ScriptTarget& target) {
    auto& driver = session.driver();
    auto identity = pictureButtonLabelled(driver, target);
    if (!identity) identity = driver.find(queryFor(target));
    if (!identity || !driver.node(*identity)) throw StepFailure{"no view shows " + target.described() + kTreeHint};
    driver.scrollIntoView(*identity);
    const zentra::Node* node = driver.node(*identity);
    if (!node) throw StepFailure{"no view shows " + target.described() + " once scrolled" + kTreeHint};
    const zentra::Size window = session.graph().size();
    std::vector<std::pair<const char*, zentra::Rect>> bounds{{"the window", {0, 0, window.width, window.height}}};
    for (const auto& layer : session.graph().state().layers) {
        if (layer->layer.root && contains(*layer->layer.root, *identity)) {
            bounds.emplace_back("its panel", layer->layer.frame);
        }
    }
    if (node->clip) bounds.emplace_back("the scroll view it stands in", *node->clip);
    // Half a point of rounding is no cut.
    constexpr double kSlack = 0.5;
    const zentra::Rect frame = node->frame;
    for (const auto& [name, box] : bounds) {
        if (frame.x < box.x - kSlack || frame.y < box.y - kSlack || frame.maxX() > box.maxX() + kSlack ||
            frame.maxY() > box.maxY() + kSlack) {
            char where[160];
            std::snprintf(where, sizeof where, " at (%g, %g) %g x %g reaches outside %s (%g, %g) %g x %g", frame.x,
                          frame.y, frame.width, frame.height, name, box.x, box.y, box.width, box.height);
            return target.described() + where;
        }
    }
    return std::nullopt;
}

void requireView(zentra::Driver& driver, const ScriptTarget& target) {
    if (!driver.exists(queryFor(target))) throw StepFailure{"no view shows " + target.described() + kTreeHint};
}

// What a person does with pointer, keyboard and file panel.
void runInputStep(const ScriptStep& step, zentra::Driver& driver) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::click: {
            const zentra::Point point = reach(driver, step.target);
            HeldModifiers held(step.modifiers);
            driver.clickAt(point, held.events());
            break;
        }
        case Kind::rightClick:
            requireView(driver, step.target);
            driver.rightClick(queryFor(step.target));
            break;
        case Kind::hover:
            requireView(driver, step.target);
            driver.hover(queryFor(step.target));
            break;
        case Kind::unhover: driver.unhover(); break;
        case Kind::press: {
            HeldModifiers held(step.modifiers);
            if (keyNamed(step.key) == zentra::Key::character)
                driver.pressCharacter(step.key, held.events());
            else
                driver.press(keyNamed(step.key), held.events());
            break;
        }
        case Kind::choose:
            if (step.hasTarget) {
                requireView(driver, step.target);
                driver.pick(queryFor(step.target), step.text);
            } else {
                // The open menu, picker or context menu is the topmost layer, searched first.
                requireView(driver, ScriptTarget{ScriptTarget::By::text, step.text});
                driver.click(zentra::Query::text(step.text));
            }
            break;
        case Kind::type:
            requireView(driver, step.target);
            driver.type(queryFor(step.target), step.text);
            break;
        case Kind::answerFile:
            if (!driver.answerFilePanel(step.text)) throw StepFailure{"no file panel is open to answer"};
            break;
        case Kind::cancelFile:
            if (!driver.cancelFilePanel()) throw StepFailure{"no file panel is open to cancel"};
            break;
        default: break;
    }
}

// A drag from a view to another or by an offset, done at once or held until `release`.
void runDragStep(const ScriptStep& step, PaneSession& session) {
    using Kind = ScriptStep::Kind;
    if (step.kind == Kind::release) {
        if (!session.releaseDrag()) throw StepFailure{"no drag is held to release"};
        return;
    }
    auto& driver = session.driver();
    if (session.isHoldingDrag()) throw StepFailure{"a drag is held already; release it first"};
    zentra::Point from = reach(driver, step.target, true);
    zentra::Point to = step.kind == Kind::dragTo ? reach(driver, step.destination)
                                                 : zentra::Point{from.x + step.offset.x, from.y + step.offset.y};
    zentra::Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    if (step.hold) {
        session.holdDrag({from, middle, to});
        return;
    }
    HeldModifiers keys(step.modifiers);
    driver.drag({from, middle, to}, keys.events());
}

// What the simulated machine does by itself: displays come and go, change mode, and report
// their brightness and the ambient light.
void runMachineStep(const ScriptStep& step, PaneSession& session) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::plug: {
            sim::DisplaySpec display;
            display.id = step.displayID;
            display.name = step.displayName;
            if (step.displaySize) {
                display.bounds = JvRectMake(0, 0, step.displaySize->width, step.displaySize->height);
            }
            if (auto problem = session.plug(display)) throw StepFailure{*problem};
            break;
        }
        case Kind::unplug:
            if (!session.unplug(step.displayID)) {
                throw StepFailure{"no display " + std::to_string(step.displayID) + " is connected"};
            }
            break;
        case Kind::mode:
            if (auto problem = session.changeMode(step.displayID, step.displaySize, step.level, step.modeNumber)) {
                throw StepFailure{*problem};
            }
            break;
        case Kind::brightness:
            if (auto problem = session.reportBrightness(step.displayID, *step.level)) throw StepFailure{*problem};
            break;
        case Kind::ambient:
            if (auto problem = session.reportAmbientLight(step.displayID, *step.level)) throw StepFailure{*problem};
            break;
        default: break;
    }
}

// What the settings application asks of the pane and does with its window.
void runHostStep(const ScriptStep& step, PaneSession& session) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::reveal: session.revealElement(step.text); break;
        case Kind::openParameter: session.handleOpenParameter(step.bytes); break;
        case Kind::select: session.willSelect(); break;
        case Kind::unselect: session.didUnselect(); break;
        case Kind::activate: session.activate(); break;
        case Kind::deactivate: session.deactivate(); break;
        case Kind::occlude: session.setOccluded(true); break;
        case Kind::unocclude: session.setOccluded(false); break;
        default: break;
    }
}

// A picture of the pane, or its view tree, written to `out`.
void recordPane(const ScriptStep& step, PaneSession& session, std::ostream& out, const ScriptRunOptions& options) {
    if (step.kind == ScriptStep::Kind::tree) {
        out << session.tree();
        return;
    }
    auto written = session.writeSnapshot(step.text, options.snapshotScale, options.snapshotsGrowToContent);
    if (!written) throw StepFailure{written.error()};
    out << "displays-pane: " << *written << '\n';
}

// An `expect` about the views: shown or not, their value, focus and selection.
void checkViews(const ScriptStep& step, PaneSession& session) {
    using Kind = ScriptStep::Kind;
    auto& driver = session.driver();
    switch (step.kind) {
        case Kind::expectShown:
            if (!driver.exists(queryFor(step.target)) && !showsNotice(step.target)) {
                throw StepFailure{"expected a view showing " + step.target.described() + ", but none does"};
            }
            break;
        case Kind::expectNotShown:
            if (driver.exists(queryFor(step.target)) || showsNotice(step.target)) {
                throw StepFailure{"expected no view showing " + step.target.described() + ", but one does"};
            }
            break;
        case Kind::expectValue: {
            requireView(driver, step.target);
            const auto value = valueOf(session, step.target);
            if (!value) throw StepFailure{"no control is named " + step.target.described() + kTreeHint};
            if (*value != step.text) {
                throw StepFailure{"expected " + step.target.described() + " to show “" + step.text +
                                  "”, but it shows “" + *value + "”"};
            }
            break;
        }
        case Kind::expectFocused: {
            requireView(driver, step.target);
            if (!holdsFocus(session, step.target)) {
                throw StepFailure{"expected " + step.target.described() +
                                  " to hold the keyboard focus, but it does not"};
            }
            break;
        }
        case Kind::expectSelected:
            requireView(driver, step.target);
            if (!shownSelected(session, step.target)) {
                throw StepFailure{"expected " + step.target.described() + " to be shown selected, but it is not"};
            }
            break;
        case Kind::expectWhole:
            if (auto cut = cutShort(session, step.target)) throw StepFailure{"expected it shown whole, but " + *cut};
            break;
        case Kind::expectNoMenu:
            for (const auto& layer : session.graph().state().layers) {
                if (layer->layer.kind == zentra::LayerKind::menu)
                    throw StepFailure{"expected no open menu, but one is"};
            }
            break;
        case Kind::expectAt: {
            const auto identity = driver.find(queryFor(step.target));
            const zentra::Node* node = identity ? driver.node(*identity) : nullptr;
            if (!node) throw StepFailure{"no view shows " + step.target.described() + kTreeHint};
            // Half a point of rounding is no move.
            constexpr double kSlack = 0.5;
            if (std::abs(node->frame.x - step.offset.x) > kSlack || std::abs(node->frame.y - step.offset.y) > kSlack) {
                char where[120];
                std::snprintf(where, sizeof where, " at (%g, %g), but it stands at (%g, %g)", step.offset.x,
                              step.offset.y, node->frame.x, node->frame.y);
                throw StepFailure{"expected " + step.target.described() + where};
            }
            break;
        }
        default: break;
    }
}

// An `expect` about what lies outside the views: the window system, the display manager,
// the arrangement and the log.
void checkSystem(const ScriptStep& step, PaneSession& session, const ErrorLines& errors) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::expectWindows: {
            const auto map = currentScreenMap();
            const std::size_t shown = map ? map->windows.size() : 0;
            if (shown != std::size_t(step.displayID)) {
                throw StepFailure{"expected the window system to show " + std::to_string(step.displayID) +
                                  " windows of its own, but it shows " + std::to_string(shown)};
            }
            break;
        }
        case Kind::expectDisplay:
            if (!session.managerKnowsDisplay(step.displayID)) {
                throw StepFailure{"expected the display manager to know display " + std::to_string(step.displayID) +
                                  ", but it does not"};
            }
            break;
        case Kind::expectNoDisplay:
            if (session.managerKnowsDisplay(step.displayID)) {
                throw StepFailure{"expected the display manager not to know display " + std::to_string(step.displayID) +
                                  ", but it does"};
            }
            break;
        case Kind::expectArrangement:
            if (auto problem = arrangementProblem()) throw StepFailure{"expected a sound arrangement, but " + *problem};
            break;
        case Kind::expectNoErrors:
            if (const auto lines = errors.lines(); !lines.empty()) {
                throw StepFailure{"expected no line logged at error level, but there are " +
                                  std::to_string(lines.size()) + ", the first: " + lines.front()};
            }
            break;
        default: break;
    }
}

// Runs one step: time passes, or the step goes to its family's runner above.
void runStep(const ScriptStep& step, PaneSession& session, std::ostream& out, ScriptRunOptions& options,
             const ErrorLines& errors) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::wait: runtime::advance(step.duration); break;
        case Kind::settle:
            if (auto error = session.settle(options.settleLimits)) throw StepFailure{*error};
            break;
        case Kind::click:
        case Kind::rightClick:
        case Kind::hover:
        case Kind::unhover:
        case Kind::press:
        case Kind::choose:
        case Kind::type:
        case Kind::answerFile:
        case Kind::cancelFile: runInputStep(step, session.driver()); break;
        case Kind::dragTo:
        case Kind::dragBy:
        case Kind::release: runDragStep(step, session); break;
        case Kind::plug:
        case Kind::unplug:
        case Kind::mode:
        case Kind::brightness:
        case Kind::ambient: runMachineStep(step, session); break;
        case Kind::reveal:
        case Kind::openParameter:
        case Kind::select:
        case Kind::unselect:
        case Kind::activate:
        case Kind::deactivate:
        case Kind::occlude:
        case Kind::unocclude: runHostStep(step, session); break;
        case Kind::resize:
            session.graph().setSize(*step.displaySize);
            session.driver().settle();
            // The pictures show the window as the person sized it.
            options.snapshotsGrowToContent = false;
            break;
        case Kind::snapshot:
        case Kind::tree: recordPane(step, session, out, options); break;
        case Kind::expectShown:
        case Kind::expectNotShown:
        case Kind::expectValue:
        case Kind::expectFocused:
        case Kind::expectSelected:
        case Kind::expectWhole:
        case Kind::expectAt:
        case Kind::expectNoMenu: checkViews(step, session); break;
        case Kind::expectWindows:
        case Kind::expectDisplay:
        case Kind::expectNoDisplay:
        case Kind::expectArrangement:
        case Kind::expectNoErrors: checkSystem(step, session, errors); break;
    }
}

// Runs one step: why it failed, or none.
std::optional<std::string> runCaught(const ScriptStep& step, PaneSession& session, std::ostream& out,
                                     ScriptRunOptions& options, const ErrorLines& errors) {
    try {
        runStep(step, session, out, options, errors);
    } catch (const StepFailure& failure) {
        return failure.message;
    } catch (const std::exception& error) {
        // The toolkit's errors may carry the whole view tree; the step's line keeps only
        // their first line.
        std::string message = error.what();
        message = message.substr(0, message.find('\n'));
        if (message.ends_with(":")) message.pop_back();
        return message;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScriptError> runScript(const Script& script, PaneSession& session, std::ostream& out,
                                     const ScriptRunOptions& options) {
    const ErrorLinesScope errors;
    ScriptRunOptions running = options;
    for (const auto& step : script.steps) {
        if (auto failure = runCaught(step, session, out, running, errors.sink())) {
            return ScriptError{script.file, step.line, *failure};
        }
    }
    // Whatever a script did, it leaves the displays in one piece: no overlap, every mirror on
    // its source, every display sharing an edge with another.
    if (auto problem = machineArrangementProblem(); problem && !script.steps.empty()) {
        return ScriptError{script.file, script.steps.back().line,
                           "the script ends with a broken arrangement: " + *problem};
    }
    return std::nullopt;
}

std::optional<std::string> runScriptStep(const ScriptStep& step, PaneSession& session, std::ostream& out,
                                         ScriptRunOptions& options) {
    const ErrorLinesScope errors;
    return runCaught(step, session, out, options, errors.sink());
}

}  // namespace host
