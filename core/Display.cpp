/*
 * Builds and maintains one Display model. make() constructs the object and then runs setUp(),
 * which reads the bounds, installs a desktop snapshot provider for a local display, reads the
 * thermal flag and, for a panel with presets, starts a task that rereads that flag on every
 * screen-parameters notification. Stored fields are observed values whose equality rules are
 * defined here, so writing an equal value is judged by these rules. localizedName() caches the
 * name until setRepresentedDisplay() installs a new panel object. monitorDesktopImage() sets the
 * provider's capture interval after a delay, and provider results replace the desktop picture or
 * fall back to the OS hero image.
 */
#include "core/Display.h"

#include "core/DisplayModule.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/Basilon.h"
#include "platform/Morvane.h"
#include "platform/Nimbrel.h"
#include "platform/Sysconfa.h"
#include "platform/Tandel.h"
#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/halcyra/ZqImage.h"
#include "platform/windowserver/Jvs.h"

#include <chrono>
#include <string>

namespace displays {

using namespace std::chrono_literals;

namespace {

// Desktop-picture capture starts or stops this long after it is asked for, so that a page
// flicking past a display does not start a capture loop for it.
constexpr runtime::Duration kMonitoringDelay = 500ms;
// The interval handed to the snapshotter when monitoring starts, in seconds.
constexpr double kCaptureIntervalSeconds = 5.0;

// Same curly quoting as the module file uses in its log messages.
std::string quoted(const std::string& name) { return "\u201C" + name + "\u201D"; }

// Whether `shown` is the image made of `bitmap` at the bitmap's own size.
bool showsBitmap(const std::shared_ptr<const ZqImage>& shown, const std::shared_ptr<const JvImage>& bitmap) {
    // A null on either side, or an image with other than one representation, never counts as
    // showing the bitmap.
    if (!shown || !bitmap || shown->representations().size() != 1) return false;
    const auto& rep = shown->representations().front();
    // The bitmap must be the same object, compared by pointer, and the image size must equal its
    // pixel count. For example, a 2880×1800 bitmap shown at 1440×900 counts as a change.
    return rep.bitmap == bitmap && shown->size().width == JvFloat(rep.pixelsWide) &&
           shown->size().height == JvFloat(rep.pixelsHigh);
}

}  // namespace

// Panel objects compare by isEqualDisplay, not by pointer.
bool SameXwDisplay::operator()(const XwDisplayPtr& a, const XwDisplayPtr& b) const { return isEqualDisplay(a, b); }

bool SameImage::operator()(const std::shared_ptr<const ZqImage>& a, const std::shared_ptr<const ZqImage>& b) const {
    // Two nulls are equal, and a null never equals a non-null image.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

bool SameModules::operator()(const ModuleMap& a, const ModuleMap& b) const {
    // Maps are equal when their keys match and each pair of modules satisfies SameModuleDisplay.
    return notara::MapEqual<SameModuleDisplay>{}(a, b);
}

DisplayRef Display::make(XwDisplayPtr display) {
    // A local subclass gives make_shared a public constructor, because Display's own constructor
    // is protected.
    struct Made final : Display {
        explicit Made(XwDisplayPtr display) : Display(std::move(display)) {}
    };
    auto made = std::make_shared<Made>(std::move(display));
    // setUp() runs only after the shared_ptr exists, because it calls shared_from_this(), which
    // cannot work inside the constructor.
    made->setUp();
    return made;
}

// _displayID is read from _representedDisplay, so it relies on _representedDisplay being declared,
// and so initialised, before it.
Display::Display(XwDisplayPtr display)
    // A model without displays has no main display; an object for ID 0 answers defaults.
    : _representedDisplay(*this, "representedDisplay", display ? display : XwDisplay::initWithJvsDisplayID(0)),
      _desktopImage(*this, "desktopImage", ZqImage::make()),
      _snapshotter(*this, "snapshotter", nullptr),
      _displayID(_representedDisplay.peek()->displayID()),
      _screenRect(*this, "screenRect"),
      _typeToModule(*this, "typeToModule"),
      _isThermallyLimited(*this, "isThermallyLimited", false),
      _savedScreenRect(*this, "_savedScreenRect") {}

void Display::setUp() {
    // A linked device's display is listed under a synthetic ID that the window server never
    // knows, so asking it for the bounds could only fail; the rebuild gives such a display
    // the rectangle its device reports.
    if (!remoteDisplay()) readBounds("JvsGetDisplayBounds failed for display id ", "init(_:)");
    if (!remoteDisplay()) {
        // The provider holds a shared reference to this display, so it must be made after
        // construction.
        setSnapshotter(DesktopSnapshotProviderSlot::make(shared_from_this()));
        if (const auto snapshotter = this->snapshotter()) {
            // With this display as the delegate, capture results arrive at desktopSnapshotProvider
            // below.
            snapshotter->setDelegate(std::static_pointer_cast<DesktopSnapshotProviderDelegate>(shared_from_this()));
        } else {
            // No provider maker is registered: the display keeps its empty picture. (The
            // manager's own first display is made here too, so the manager is not asked.)
            log(ulog::Level::error, "No desktop snapshot provider for display ID " + std::to_string(_displayID),
                "init(_:)");
        }
    } else {
        // A linked-device display shows the OS hero image from the start and never captures its
        // own.
        setDesktopImage(DisplaysManager::shared()->osHeroImage());
    }
    // The flag is read once here. Afterwards only the screen-parameters task rereads it, and that
    // task exists only for panels with presets.
    setIsThermallyLimited(WqsDisplayIsThermallyLimited(_displayID));
    if (representedDisplay()->hasPresets()) startScreenParametersTask();
}

Display::~Display() {
    // The task is cancelled so that its loop stops waiting for notifications once the display is
    // gone.
    if (_notificationTasks) _notificationTasks->cancel();
    _notificationTasks.reset();
    _typeToModule.mutate([](ModuleMap& modules) { modules.clear(); });
}

std::string Display::description() const {
    // Produces the module name, a dot, then typeName(), so a plain Display ends in ".Display".
    std::string text(kProgramModuleName);
    text += '.';
    text += typeName();
    return text;
}

void Display::readBounds(std::string_view failureText, const char* function) {
    JvsError error = kJvsErrorSuccess;
    // The bounds are written straight into the stored rectangle. On failure, the error is logged
    // with the caller's text and function name, and the rectangle is not restored.
    _screenRect.mutate([&](JvRect& rect) { error = JvsGetDisplayBounds(_displayID, &rect); });
    if (error != kJvsErrorSuccess) {
        log(ulog::Level::error,
            std::string(failureText) + quoted(localizedName()) + ", error = " + std::to_string(error), function);
    }
}

void Display::startScreenParametersTask() {
    auto sequence =
        ZqNotificationCenter::defaultCenter().notifications(ZqApplicationDidChangeScreenParametersNotification);
    std::weak_ptr<Display> weakDisplay = shared_from_this();
    const DisplayID displayID = _displayID;
    // Any earlier task is cancelled first, so each display runs at most one notification loop.
    if (_notificationTasks) _notificationTasks->cancel();
    // The task holds only a weak reference and a copy of the ID, so it never keeps the display
    // alive.
    _notificationTasks = runtime::Task<>::onMain([sequence, weakDisplay, displayID]() -> runtime::Async<void> {
        // The loop ends when the notification sequence ends.
        while (co_await sequence.next()) {
            // Each notification starts its own main-actor task. That task does nothing once the
            // display has been released.
            runtime::Task<>::onMain([weakDisplay, displayID]() -> runtime::Async<void> {
                if (const auto display = weakDisplay.lock()) {
                    display->setIsThermallyLimited(WqsDisplayIsThermallyLimited(displayID));
                }
                co_return;
            });
        }
    });
}

// Stored state.

XwDisplayPtr Display::representedDisplay() const { return _representedDisplay.get(); }
void Display::setRepresentedDisplay(XwDisplayPtr display) {
    // The name cache is dropped before the new object is installed, so the next localizedName()
    // reads from the new object.
    _cachedName.reset();
    _representedDisplay.set(std::move(display));
}
std::shared_ptr<const ZqImage> Display::desktopImage() const { return _desktopImage.get(); }
void Display::setDesktopImage(std::shared_ptr<const ZqImage> image) { _desktopImage.set(std::move(image)); }
std::shared_ptr<DesktopSnapshotProviding> Display::snapshotter() const { return _snapshotter.get(); }
void Display::setSnapshotter(std::shared_ptr<DesktopSnapshotProviding> snapshotter) {
    _snapshotter.set(std::move(snapshotter));
}
JvRect Display::screenRect() const { return _screenRect.get(); }
void Display::setScreenRect(JvRect rect) { _screenRect.set(rect); }
const ModuleMap& Display::typeToModule() const { return _typeToModule.get(); }
void Display::setTypeToModule(ModuleMap modules) { _typeToModule.set(std::move(modules)); }
bool Display::isThermallyLimited() const { return _isThermallyLimited.get(); }
void Display::setIsThermallyLimited(bool limited) { _isThermallyLimited.set(limited); }
JvRect Display::savedScreenRect() const { return _savedScreenRect.get(); }
void Display::setSavedScreenRect(JvRect rect) { _savedScreenRect.set(rect); }

// Questions forwarded to the display-panel object, read through the observed getter so
// that a new object installed by update() refreshes their readers.

std::shared_ptr<const CrossdeckDisplay> Display::remoteDisplay() const { return nullptr; }

std::string Display::localizedName() const {
    // Read through the observed getter even when cached, so that readers follow a new
    // display-panel object; the cache lasts until the next one is installed.
    const auto represented = representedDisplay();
    if (_cachedName) return *_cachedName;
    // Tandel and built-in displays both get the localized "Built-in Display" label. Other displays
    // take the panel's name, or an empty string when it has none.
    if (isTandelDisplay() || isBuiltIn())
        _cachedName = ZqLocalizedString("Built-in Display", "Label.");
    else
        _cachedName = represented->displayName().value_or("");
    return *_cachedName;
}

std::string Display::deviceName() const {
    if (isTandelDisplay()) {
        if (const auto device = tandelDevice()) {
            // A Tandel device with an empty name is reported as "Unknown".
            return device->name().empty() ? ZqLocalizedString("Unknown", "Unknown device name") : device->name();
        }
    }
    // Other displays, and Tandel displays with no connected device, use the computer name, or
    // "Unknown" when that cannot be read.
    if (auto name = YcDynamicStoreCopyComputerName()) return *name;
    return ZqLocalizedString("Unknown", "Unknown device name");
}

bool Display::isBuiltIn() const { return representedDisplay()->isBuiltIn(); }
bool Display::isTV() const { return representedDisplay()->isTV(); }
bool Display::isProjector() const { return representedDisplay()->isProjector(); }
bool Display::isMirrored() const { return representedDisplay()->isMirrored(); }
bool Display::isMirrorMaster() const { return representedDisplay()->isMirrorMaster(); }
bool Display::isForcedToMirror() const { return representedDisplay()->isForcedToMirror(); }
bool Display::hasMenuBar() const { return representedDisplay()->hasMenuBar(); }
bool Display::isTandelDisplay() const { return representedDisplay()->isTandelDisplay(); }
// Answers from the same panel query as isTandelDisplay().
bool Display::isPellin() const { return representedDisplay()->isTandelDisplay(); }
bool Display::isBeamoraDisplay() const { return representedDisplay()->isBeamoraDisplay(); }
bool Display::isBuiltInCrisplane() const { return representedDisplay()->isBuiltInCrisplane(); }
bool Display::is4K() const { return representedDisplay()->is4K(); }

DisplayRef Display::mirrorMaster() {
    if (isMirrored()) {
        const auto manager = DisplaysManager::shared();
        // The master's panel object is matched against every display in the manager's map by
        // isEqualDisplay. The method falls back to this display when it does not mirror, when
        // there is no master, or when the master is not in the map.
        if (const auto master = manager->displayManager()->mirrorMasterForDisplay(representedDisplay())) {
            for (const auto& [id, display] : manager->allDisplaysMap()) {
                if (isEqualDisplay(display->representedDisplay(), master)) return display;
            }
        }
    }
    return shared_from_this();
}

DisplayID Display::mirrorMasterDisplayID() const {
    // A mirror source answers 0 here without asking the panel.
    return isMirrorMaster() ? 0 : representedDisplay()->mirrorMasterDisplayID();
}

std::shared_ptr<const TandelDevice> Display::tandelDevice() const {
    if (!isTandelDisplay()) return nullptr;
    const auto devices = TandelDisplayManager::sharedManager()->connectedDevices();
    // The first device the manager lists is taken; an empty list gives null.
    return devices.empty() ? nullptr : devices.front();
}

std::shared_ptr<const TandelDeviceConfig> Display::tandelConfig() const {
    const auto device = tandelDevice();
    if (!device) return nullptr;
    // Null when the display has no Tandel device.
    return TandelDisplayManager::sharedManager()->configForDevice(*device);
}

// Refresh and desktop picture.

void Display::update(XwDisplayPtr display) {
    // setRepresentedDisplay() resets the name cache before the bounds are read again. The saved
    // rectangle is left as it was.
    setRepresentedDisplay(std::move(display));
    readBounds("JvsGetDisplayBounds failed for display ", "update(_:)");
}

void Display::monitorDesktopImage(bool start) {
    log(ulog::Level::debug,
        std::string(start ? "Start" : "Stop") + " desktop image monitoring for " + quoted(localizedName()),
        "monitorDesktopImage(_:)");
    // The display is held until the delayed block runs, and the block uses whichever snapshotter
    // is installed at that time.
    runtime::mainQueueAsyncAfter(kMonitoringDelay, [display = shared_from_this(), start] {
        if (const auto snapshotter = display->snapshotter()) {
            // Starting sets a 5-second capture interval, and stopping clears it.
            snapshotter->setCaptureInterval(start ? std::optional<double>(kCaptureIntervalSeconds) : std::nullopt);
        }
    });
}

void Display::desktopSnapshotProvider(DesktopSnapshotProviding&, const DesktopSnapshotResult& result) {
    log(ulog::Level::debug, "Received desktop image from provider", "desktopSnapshotProvider(_:didCapture:)");
    // The result holds either a captured bitmap or a provider error.
    if (const auto* image = std::get_if<std::shared_ptr<const JvImage>>(&result)) {
        // The bitmap already shown, at its own size, is no change.
        if (!showsBitmap(desktopImage(), *image)) setDesktopImage(ZqImage::initWithJvImage(*image, JvSize{0, 0}));
        return;
    }
    const auto error = std::get<DesktopSnapshotProviderError>(result);
    logConstant(ulog::Level::error,
                "Could not fetch wallpaper snapshot for display ID " + std::to_string(_displayID) + ": " +
                    std::string(caseName(error)),
                "desktopSnapshotProvider(_:didCapture:)");
    logConstant(ulog::Level::defaultLevel, "Fall back to OS hero wallpaper.", "desktopSnapshotProvider(_:didCapture:)");
    // After a failed capture, the display shows the manager's OS hero image instead of keeping its
    // old picture.
    setDesktopImage(DisplaysManager::shared()->osHeroImage());
}

}  // namespace displays
