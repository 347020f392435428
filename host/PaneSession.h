#pragma once

#include "host/Settle.h"

#include "platform/halcyra/ZqWindow.h"
#include "platform/plist/Expected.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/paint/Raster.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace displays {
class DisplaysManager;
class PanorelExtension;
}  // namespace displays

class PreferraHostProtocol;
class PreferraProtocol;

namespace host {

// The object the settings application hands to the pane as its host; the pane calls none of it.
std::shared_ptr<PreferraHostProtocol> makeHostObject();

// Sends the toolkit's links and open-URL actions to the machine's workspace, which journals
// each URL, and logs each URL opened (or not) through the pane's log.
void connectOpenURL();

// Installs a fresh machine for `scenario` as the shared one, every framework's section
// registered, with the application not yet active: the host makes it active when it starts
// the pane, as a launch does. The toolkit's open-URL handler is connected to its workspace.
plist::Expected<std::shared_ptr<sim::Machine>, sim::ScenarioError> installMachine(sim::Scenario scenario);

// A picture of the pane, drawn and not yet written: it holds nothing of the pane, which may
// be gone before it is written.
struct DrawnSnapshot {
    std::unique_ptr<zentra::paint::Raster> raster;
    std::string path;
    std::string size;  // " (720 × 900 points at scale 1)"

    // Writes the PNG file: the line to report ("wrote /abs/path.png (720 × 900 points at
    // scale 1)"), or why the file could not be written.
    plist::Expected<std::string, std::string> write() const;
};

// The settings application's side of a hosted pane, on the deterministic runtime: it starts
// the extension's entry, shows the root view in a window of `size` points, hands over its
// host object, selects the pane and makes the application active, as the application does
// when the pane opens. Then it plays the application, the person and the machine: selector
// calls (made from a thread of their own, as the application may), activation and window
// occlusion, hot-plugging, and the view driver's clicks and keys.
//
// The machine must be installed first (sim::Machine::reset) and the runtime must be the
// deterministic one; runs on its driver (main) thread.
class PaneSession {
public:
    explicit PaneSession(zentra::Size size = {720, 900});
    ~PaneSession();
    PaneSession(const PaneSession&) = delete;
    PaneSession& operator=(const PaneSession&) = delete;

    zentra::Driver& driver() { return *_driver; }
    zentra::ViewGraph& graph() { return _driver->graph(); }
    const std::shared_ptr<displays::PanorelExtension>& pane() const { return _pane; }
    // The window the host shows the pane in (the pane keeps only a weak reference).
    const ZqWindowRef& window() const { return _window; }

    // Settles the runtime (Settle.h), judging quiet by what the window shows.
    std::optional<std::string> settle(const SettleLimits& limits = {});

    // The settings application's selector calls, each from a host thread; the work they
    // start runs until idle on main.
    void willSelect();
    void didUnselect();
    void revealElement(const std::string& key);
    void handleOpenParameter(const std::vector<std::uint8_t>& bytes);

    // The machine: activation, the occlusion of the pane's window, displays coming and going.
    void activate();
    void deactivate();
    void setOccluded(bool occluded);
    // Connects a display; answers why not (a display of that ID is connected already, or the
    // machine drives as many displays as it may), or none.
    std::optional<std::string> plug(const sim::DisplaySpec& display);
    // False when no display of that ID is connected.
    bool unplug(std::int32_t displayID);
    // A display's mode changed outside the pane: to its first mode of `size` points (at
    // `hertz`, when given), or with no size to the mode numbered `number`. Answers why
    // nothing changed, or none.
    std::optional<std::string> changeMode(std::int32_t displayID, std::optional<zentra::Size> size,
                                          std::optional<double> hertz, std::int32_t number);
    // What a display reports: a new brightness, and its ambient-light sensor's level (each 0
    // to 1). Answers why nothing was reported (no such display), or none.
    std::optional<std::string> reportBrightness(std::int32_t displayID, double level);
    std::optional<std::string> reportAmbientLight(std::int32_t displayID, double level);

    // The person's mouse button held down through a drag: pressed at the first point and
    // moved through the others, each settled; false when a drag is held already. release()
    // lets go where the pointer stands; false when none is held.
    bool holdDrag(const std::vector<zentra::Point>& points);
    bool releaseDrag();
    bool isHoldingDrag() const { return _heldDrag.has_value(); }

    // Whether the display manager's map holds the display.
    bool managerKnowsDisplay(std::int32_t displayID) const;

    // The view tree as text; a picture of what the pane shows, `scale` pixels per point. A
    // picture grows taller than the window to show all the content when asked to.
    std::string tree() const;
    // Answers the line to report ("wrote /abs/path.png (720 × 900 points at scale 1)") or why
    // the file could not be written.
    plist::Expected<std::string, std::string> writeSnapshot(const std::string& path, double scale,
                                                            bool growToContent) const;
    // The same picture, drawn and left to be written (answers why it cannot be when the name
    // or the size is refused).
    plist::Expected<DrawnSnapshot, std::string> drawSnapshot(const std::string& path, double scale,
                                                             bool growToContent) const;

private:
    // The pane object as the settings application addresses it: by selector.
    std::shared_ptr<PreferraProtocol> paneProtocol() const;
    // Runs `call` on a thread other than main and waits for it, then runs main until idle.
    void callFromHostThread(const std::function<void()>& call);

    ZqWindowRef _window;
    std::shared_ptr<displays::PanorelExtension> _pane;
    std::unique_ptr<zentra::Driver> _driver;
    std::optional<zentra::Point> _heldDrag;
};

}  // namespace host
