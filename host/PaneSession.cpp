/*
 * Drives one instance of the pane inside a simulated machine. installMachine resets the machine
 * from a scenario with the application inactive and routes the toolkit's open-URL requests to the
 * workspace. A PaneSession then builds the pane's scene and a driver over a new window, and plays
 * the part of the settings application by selecting and activating the pane. Its methods change
 * the machine (plugging, unplugging, modes, brightness, ambient light) or feed mouse drags, and
 * most of them run the runtime until idle, so the pane has reacted before they return. tree and
 * drawSnapshot report the state, adding the screen map and any host notice.
 */
#include "host/PaneSession.h"

#include "host/HostNotices.h"
#include "host/ScreenMap.h"
#include "host/SnapshotRules.h"

#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "shell/Extension.h"
#include "shell/PanorelExtension.h"

#include "platform/Preferra.h"
#include "platform/halcyra/HalcyraControl.h"
#include "platform/halcyra/ZqWorkspace.h"
#include "platform/lucerny/LucernyPart.h"
#include "platform/lucerny/LumentisClient.h"
#include "platform/lumentis/LumentisPart.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/simsections/FrameworkSections.h"
#include "platform/zentra/core/Environment.h"
#include "platform/zentra/core/TreeDump.h"
#include "platform/zentra/paint/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace host {
namespace {

// The type code of an open parameter's descriptor: UTF-8 text. The pane reads only the bytes.
constexpr std::uint32_t kTextDescriptorType = 0x75746638;  // 'utf8'
// Points added under the lowest content when a picture grows taller.
constexpr double kPictureMargin = 20;

// A host object with no behaviour of its own, handed to the pane as its settings host.
class HostObject final : public PreferraHostProtocol {};

// The bottom of the lowest thing laid out inside `node`, scrolled content included.
double contentBottom(const zentra::Node& node) {
    // The recursion reaches every descendant, so content scrolled out of its parent's frame still
    // counts; a node with no children gives 0.
    double bottom = 0;
    for (const auto& child : node.children) bottom = std::max({bottom, child->frame.maxY(), contentBottom(*child)});
    return bottom;
}

}  // namespace

// Each request goes to the workspace and is logged as opened or not, under the openURL(_:) label.
void connectOpenURL() {
    zentra::setSystemOpenURLHandler([](const std::string& url) {
        const bool opened = ZqWorkspace::sharedWorkspace()->openURL(url);
        displays::log(opened ? ulog::Level::info : ulog::Level::error,
                      std::string(opened ? "Opened \u201c" : "Could not open \u201c") + url + "\u201d", "openURL(_:)");
    });
}

plist::Expected<std::shared_ptr<sim::Machine>, sim::ScenarioError> installMachine(sim::Scenario scenario) {
    // The scenario is taken by value, so setting applicationActive to false leaves the caller's
    // copy alone; the session's constructor activates the application later.
    scenario.input.applicationActive = false;
    sim::registerFrameworkSections();
    auto machine = sim::Machine::reset(scenario);
    // The handler is connected only when the reset succeeded.
    if (machine) connectOpenURL();
    return machine;
}

std::shared_ptr<PreferraHostProtocol> makeHostObject() { return std::make_shared<HostObject>(); }

// The pane gets its settings host before the driver builds its root view, and willSelect and then
// activate run once the view exists.
PaneSession::PaneSession(zentra::Size size) : _window(ZqWindow::make()) {
    auto scene = displays::Extension{}.body();
    _pane = scene.pane;
    paneProtocol()->setSettingsHost(makeHostObject());
    _driver = std::make_unique<zentra::Driver>(scene.makeRootView(), size, _window);
    willSelect();
    activate();
}

PaneSession::~PaneSession() = default;

std::optional<std::string> PaneSession::settle(const SettleLimits& limits) {
    // host::settle gets a callable that reads the graph's current generation; the graph is
    // captured by pointer, so it must not outlive this session.
    return host::settle(limits, [graph = &_driver->graph()] { return graph->generation(); });
}

void PaneSession::callFromHostThread(const std::function<void()>& call) {
    // The call runs on a separate thread that is joined at once, so the pane is called from a
    // thread other than the main one; runUntilIdle then runs whatever the call left queued before
    // this returns.
    std::thread thread(call);
    thread.join();
    runtime::runUntilIdle();
}

// The settings application sends an optional selector only to a pane that answers to it.
void PaneSession::willSelect() {
    callFromHostThread([pane = paneProtocol()] {
        if (pane->respondsToSelector("willSelect")) pane->willSelect();
    });
}

void PaneSession::didUnselect() {
    callFromHostThread([pane = paneProtocol()] {
        if (pane->respondsToSelector("didUnselect")) pane->didUnselect();
    });
}

void PaneSession::revealElement(const std::string& key) {
    callFromHostThread([pane = paneProtocol(), key] {
        if (pane->respondsToSelector("revealElementForKey:")) pane->revealElementForKey(key);
    });
}

void PaneSession::handleOpenParameter(const std::vector<std::uint8_t>& bytes) {
    callFromHostThread([pane = paneProtocol(), bytes] {
        TqDescCodable parameter(TqDesc{kTextDescriptorType, bytes});
        // The bytes are wrapped as a text descriptor unchanged; the pane is asked only if it
        // answers to the selector.
        if (pane->respondsToSelector("handleOpenParameterWithTqDesc:")) pane->handleOpenParameterWithTqDesc(parameter);
    });
}

std::shared_ptr<PreferraProtocol> PaneSession::paneProtocol() const { return _pane; }

void PaneSession::activate() {
    sim::activateApplication();
    runtime::runUntilIdle();
}

void PaneSession::deactivate() {
    sim::resignApplication();
    runtime::runUntilIdle();
}

void PaneSession::setOccluded(bool occluded) {
    // Occluded sets no visibility flag (state 0); not occluded sets only the visible flag.
    sim::setOcclusionState(_window, occluded ? ZqWindowOcclusionState{0} : ZqWindowOcclusionStateVisible);
    runtime::runUntilIdle();
}

std::optional<std::string> PaneSession::plug(const sim::DisplaySpec& display) {
    const bool plugged = sim::hotPlug(display);
    runtime::runUntilIdle();
    if (plugged) return std::nullopt;
    // A failed plug is put down to the display limit when the machine is full, and otherwise to
    // the id being connected already.
    if (sim::drivesMostDisplays())
        return "display " + std::to_string(display.id) + " cannot join: the machine drives " +
               std::to_string(sim::kMaxScenarioDisplays) + " displays, the most it may";
    return "display " + std::to_string(display.id) + " is already connected";
}

bool PaneSession::unplug(std::int32_t displayID) {
    bool unplugged = sim::unplug(displayID);
    runtime::runUntilIdle();
    return unplugged;
}

namespace {

// The modes of a connected display, or none.
std::optional<std::vector<sim::ModeSpec>> modesOf(std::int32_t displayID) {
    const auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    // The display is found under the lock, and its modes are returned as a copy, so the caller
    // needs no lock afterwards.
    const auto* display = machine->world().find(displayID);
    if (!display) return std::nullopt;
    return display->modes;
}

std::string noDisplay(std::int32_t displayID) { return "no display " + std::to_string(displayID) + " is connected"; }

}  // namespace

std::optional<std::string> PaneSession::changeMode(std::int32_t displayID, std::optional<zentra::Size> size,
                                                   std::optional<double> hertz, std::int32_t number) {
    const auto modes = modesOf(displayID);
    if (!modes) return noDisplay(displayID);
    if (size) {
        // A size overrides any number given: width and height must match exactly and, when a rate
        // is given, the rate within 0.01 Hertz, so 59.94 does not match 60; the first match wins.
        const auto found = std::find_if(modes->begin(), modes->end(), [&](const sim::ModeSpec& mode) {
            return mode.width == size->width && mode.height == size->height &&
                   (!hertz || std::abs(mode.refreshRate - *hertz) < 0.01);
        });
        if (found == modes->end()) {
            // Stays empty unless a rate was asked for, giving e.g. display 2 has no mode of
            // 1280x720 points at 75 Hertz.
            char rate[32] = "";
            if (hertz) std::snprintf(rate, sizeof rate, " at %g Hertz", *hertz);
            return "display " + std::to_string(displayID) + " has no mode of " + std::to_string(int(size->width)) +
                   "x" + std::to_string(int(size->height)) + " points" + rate;
        }
        number = found->number;
    }
    // A false answer does not say which case it was, so the message names both.
    const bool changed = sim::changeMode(displayID, number);
    runtime::runUntilIdle();
    if (!changed) {
        return "display " + std::to_string(displayID) + " has no mode " + std::to_string(number) +
               ", or shows it already";
    }
    return std::nullopt;
}

std::optional<std::string> PaneSession::reportBrightness(std::int32_t displayID, double level) {
    // Brightness arrives as a property change under the brightness key, with the display id as the
    // unsigned key of the display.
    if (!modesOf(displayID)) return noDisplay(displayID);
    sim::Machine::shared()->part<sim::LucernyPart>().changeProperty(static_cast<std::uint32_t>(displayID),
                                                                    kLumentisBrightnessKey, plist::Value(level));
    runtime::runUntilIdle();
    return std::nullopt;
}

std::optional<std::string> PaneSession::reportAmbientLight(std::int32_t displayID, double level) {
    if (!modesOf(displayID)) return noDisplay(displayID);
    plist::Dictionary info;
    // The ambient level is posted wrapped in a dictionary under value.
    info.set("value", plist::Value(level));
    sim::Machine::shared()->part<sim::LumentisPart>().postAmbientBrightness(static_cast<std::uint32_t>(displayID),
                                                                            plist::Value(std::move(info)));
    runtime::runUntilIdle();
    return std::nullopt;
}

bool PaneSession::holdDrag(const std::vector<zentra::Point>& points) {
    // Only one drag is held at a time, and an empty path holds nothing; the driver settles after
    // the press and after each move, so the pane sees every step as its own event.
    if (_heldDrag || points.empty()) return false;
    auto& graph = _driver->graph();
    graph.mouseDown(zentra::MouseEvent{points.front(), zentra::MouseButton::left, zentra::Modifiers::none, 1});
    _driver->settle();
    for (std::size_t i = 1; i < points.size(); ++i) {
        graph.mouseDragged(zentra::MouseEvent{points[i], zentra::MouseButton::left, zentra::Modifiers::none, 1});
        _driver->settle();
    }
    // The last point is kept, so releaseDrag lifts the button where the drag stopped.
    _heldDrag = points.back();
    return true;
}

bool PaneSession::releaseDrag() {
    if (!_heldDrag) return false;
    // The held point is cleared before the driver settles, so holdDrag can start a new drag
    // afterwards.
    _driver->graph().mouseUp(zentra::MouseEvent{*_heldDrag, zentra::MouseButton::left, zentra::Modifiers::none, 1});
    _heldDrag.reset();
    _driver->settle();
    return true;
}

bool PaneSession::managerKnowsDisplay(std::int32_t displayID) const {
    return displays::DisplaysManager::shared()->allDisplaysMap().contains(displayID);
}

std::string PaneSession::tree() const {
    auto text = zentra::dumpGraph(_driver->graph());
    if (const auto map = currentScreenMap()) text += describeScreenMap(*map);
    // follow picks up requests made since the last look before current is read, so a notice
    // recorded just now still appears in the tree.
    hostNotices().follow();
    if (const auto notice = hostNotices().current()) text += "host notice: " + *notice + "\n";
    return text;
}

plist::Expected<DrawnSnapshot, std::string> PaneSession::drawSnapshot(const std::string& path, double scale,
                                                                      bool growToContent) const {
    auto& graph = _driver->graph();
    const zentra::Size windowSize = graph.size();
    // The graph is brought up to date first so the frames are current, and it only grows: content
    // ending at 1234.2 in a 900-point window gives a picture 1255 points tall.
    if (growToContent) {
        graph.update();
        double bottom = contentBottom(graph.root());
        if (bottom > windowSize.height) graph.setSize({windowSize.width, std::ceil(bottom + kPictureMargin)});
    }
    const zentra::Size pictured = graph.size();
    auto problem = snapshotNameProblem(path);
    // A bad name is reported before the size is checked; with either problem nothing is drawn, but
    // the window size is still put back.
    if (!problem) problem = snapshotSizeProblem(pictured, scale);
    DrawnSnapshot drawn;
    if (!problem) {
        drawn.raster = zentra::paint::renderGraph(graph, scale, zentra::paint::FrameUse::once);
        cairo_t* cr = drawn.raster->context();
        // The screen map and the notice are laid out against the window size, not the grown
        // picture, so they sit where they would in the window.
        if (const auto map = currentScreenMap()) paintScreenMap(cr, *map, windowSize, scale);
        hostNotices().follow();
        if (const auto notice = hostNotices().current()) paintNotice(cr, *notice, windowSize);
        // The context lets go of the last thing it drew from: the picture is the pixels alone.
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_new_path(cr);
    }
    // A grown picture is undone by restoring the window's size and updating again, so the live
    // pane is left as it was.
    if (pictured != windowSize) {
        graph.setSize(windowSize);
        graph.update();
    }
    if (problem) return plist::unexpected(*problem);
    drawn.path = path;
    char size[96];
    // The pictured size, e.g. (720 × 1255 points at scale 1), is appended to the path in the
    // message write gives.
    std::snprintf(size, sizeof size, " (%g × %g points at scale %g)", pictured.width, pictured.height, scale);
    drawn.size = size;
    return drawn;
}

plist::Expected<std::string, std::string> DrawnSnapshot::write() const {
    // The PNG is written only here, so a snapshot can be drawn without touching any file.
    if (auto error = raster->writePng(path)) return plist::unexpected(*error);
    std::error_code ignored;
    // With an error code, absolute gives an empty path on failure, and the message then names no
    // path.
    auto shown = std::filesystem::absolute(path, ignored);
    return "wrote " + shown.string() + size;
}

plist::Expected<std::string, std::string> PaneSession::writeSnapshot(const std::string& path, double scale,
                                                                     bool growToContent) const {
    auto drawn = drawSnapshot(path, scale, growToContent);
    if (!drawn) return plist::unexpected(drawn.error());
    return drawn->write();
}

}  // namespace host
