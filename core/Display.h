#pragma once

#include "core/DesktopSnapshotProviding.h"
#include "core/Forward.h"
#include "core/ModuleType.h"

#include "platform/Confluxa.h"
#include "platform/Notara.h"
#include "platform/Runtime.h"
#include "platform/lattica/Geometry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TandelDevice;
class TandelDeviceConfig;

namespace displays {

// Equality rules of the display's observed fields (platform objects by object equality).
struct SameXwDisplay {
    bool operator()(const XwDisplayPtr& a, const XwDisplayPtr& b) const;
};
struct SameImage {
    bool operator()(const std::shared_ptr<const ZqImage>& a, const std::shared_ptr<const ZqImage>& b) const;
};
struct SameModules {
    bool operator()(const ModuleMap& a, const ModuleMap& b) const;
};

// The observable model of one display the pane shows: it wraps the display-panel model's
// XwDisplay and answers every question about the display from it, holds the display's
// global rectangle and the one last applied, its desktop picture and the provider that
// captures it, and its setting modules by kind. The manager's map owns it (made by make(),
// always shared); it owns its snapshot provider, its task and its modules. Main actor only;
// it ends there too.
class Display : public notara::Observable,
                public confluxa::ObservableObject,
                public DesktopSnapshotProviderDelegate,
                public std::enable_shared_from_this<Display> {
public:
    // Builds a display for a display-panel object: reads its bounds and thermal flag, and
    // for a local display starts a snapshot provider from the registered maker.
    static DisplayRef make(XwDisplayPtr display);
    ~Display() override;

    // Identity: by display ID.
    DisplayID displayID() const { return _displayID; }
    DisplayID id() const { return _displayID; }
    friend bool operator==(const Display& a, const Display& b) { return a._displayID == b._displayID; }

    // Stored, observed state.
    virtual XwDisplayPtr representedDisplay() const;
    virtual void setRepresentedDisplay(XwDisplayPtr display);
    virtual std::shared_ptr<const ZqImage> desktopImage() const;
    virtual void setDesktopImage(std::shared_ptr<const ZqImage> image);
    virtual std::shared_ptr<DesktopSnapshotProviding> snapshotter() const;
    virtual void setSnapshotter(std::shared_ptr<DesktopSnapshotProviding> snapshotter);
    virtual JvRect screenRect() const;
    virtual void setScreenRect(JvRect rect);
    virtual const ModuleMap& typeToModule() const;
    virtual void setTypeToModule(ModuleMap modules);
    virtual bool isThermallyLimited() const;
    virtual void setIsThermallyLimited(bool limited);
    // The rectangle last applied; the origin transaction moves only displays whose
    // screenRect differs from it. update() leaves it alone.
    virtual JvRect savedScreenRect() const;
    virtual void setSavedScreenRect(JvRect rect);
    // The display-panel object and the rectangle as stored, read without registering the
    // reader (for the manager's bookkeeping).
    const XwDisplayPtr& representedDisplayUnobserved() const { return _representedDisplay.peek(); }
    JvRect screenRectUnobserved() const { return _screenRect.peek(); }
    // The screen-parameters task of a display with presets (not observed).
    std::optional<runtime::Task<>> notificationTasks() const { return _notificationTasks; }

    // Questions answered from the display-panel object (a linked-device display answers
    // them from its linked display).
    virtual std::shared_ptr<const CrossdeckDisplay> remoteDisplay() const;  // null: a local display
    virtual std::string localizedName() const;
    virtual std::string deviceName() const;
    virtual bool isBuiltIn() const;
    virtual bool isTV() const;
    virtual bool isProjector() const;
    virtual bool isMirrored() const;
    virtual bool isMirrorMaster() const;
    virtual bool isForcedToMirror() const;
    virtual bool hasMenuBar() const;
    virtual bool isTandelDisplay() const;
    virtual bool isPellin() const;
    virtual bool isBeamoraDisplay() const;
    virtual bool isBuiltInCrisplane() const;
    virtual bool is4K() const;
    // The source of this display's mirror set as a display of the manager's map, or this
    // display itself when there is none.
    virtual DisplayRef mirrorMaster();
    // 0 for the source of a mirror set and for a display that mirrors nothing.
    virtual DisplayID mirrorMasterDisplayID() const;
    std::shared_ptr<const TandelDevice> tandelDevice() const;
    std::shared_ptr<const TandelDeviceConfig> tandelConfig() const;

    // Refreshes the display from a new display-panel object for the same ID.
    void update(XwDisplayPtr display);
    // Starts (true) or stops (false) periodic capture of the desktop picture, 0.5 s later.
    void monitorDesktopImage(bool start);
    void desktopSnapshotProvider(DesktopSnapshotProviding& provider, const DesktopSnapshotResult& result) override;

    // Setting modules: which kinds the display wants, making one, and bringing the map in
    // line with the wants after a rebuild.
    bool wantsModule(ModuleType type);
    DisplayModuleRef makeModule(ModuleType type);
    void updateModules();
    void activateModules();
    void deactivateModules();
    virtual bool wantsColorProfile() const;
    virtual bool wantsAmbitintUI() const;
    // Whether the display can be rotated, told whether Option alone was held at launch.
    bool isRotationSupported(bool optionHeldAtLaunch) const;
    bool supportsUnderscan() const;
    bool supportsOverscan() const;

    // Operations on the display's state in the window server.
    void setOrientation(std::int32_t orientation);
    bool isHDREnabled() const;
    void setIsHDREnabled(bool enabled);
    // Switches HDR system-wide and keeps this display's brightness; the brightness is
    // written back only when it could be read.
    void setHDREnabled(bool enabled);
    bool overscanEnabled() const;
    void setOverscanEnabled(bool enabled);
    virtual bool isDynamicGeometryEnabled() const;
    void setDynamicGeometryEnabled(bool enabled);
    void stopBeamora();
    // Moves the origin by (dx, dy) in points: two observed writes, even for (0, 0).
    void offsetScreenRect(double dx, double dy);

protected:
    explicit Display(XwDisplayPtr display);
    // The construction steps that call overridable members; make() runs them once the
    // object, and any subclass part of it, is complete.
    void setUp();

    // The class name ("Display"); a subclass answers its own.
    virtual std::string_view typeName() const { return "Display"; }
    // The default textual description: the class name qualified by the program's module name.
    std::string description() const;

private:
    void readBounds(std::string_view failureText, const char* function);
    void startScreenParametersTask();

    notara::Observed<XwDisplayPtr, SameXwDisplay> _representedDisplay;
    // localizedName() as read from the current display-panel object (main actor).
    mutable std::optional<std::string> _cachedName;
    notara::Observed<std::shared_ptr<const ZqImage>, SameImage> _desktopImage;
    notara::Observed<std::shared_ptr<DesktopSnapshotProviding>, notara::ByIdentity> _snapshotter;
    const DisplayID _displayID;
    notara::Observed<JvRect> _screenRect;
    notara::Observed<ModuleMap, SameModules> _typeToModule;
    notara::Observed<bool> _isThermallyLimited;
    std::optional<runtime::Task<>> _notificationTasks;
    notara::Observed<JvRect> _savedScreenRect;
};

}  // namespace displays

template <>
struct std::hash<displays::Display> {
    std::size_t operator()(const displays::Display& display) const noexcept {
        return std::hash<displays::DisplayID>{}(display.displayID());
    }
};
