#pragma once

#include "platform/kindrel/KrType.h"
#include "platform/lattica/Geometry.h"
#include "platform/morvane/XwDisplayEnclosurePreview.h"
#include "platform/morvane/XwDisplayMode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class XwDisplay;
class XwDisplayPreset;
using XwDisplayRef = std::shared_ptr<const XwDisplay>;

// The display-panel model's object for one display: a display ID and the configuration it
// was handed out in. Every read asks the machine afresh for that display ID (an ID the
// machine does not know, such as a linked display's negative ID, answers defaults), and
// every write acts on the display of that ID. Objects of one display handed out within one
// configuration compare equal; a reconfiguration hands out objects that do not. Reads are
// safe from any thread (the Parts read on main while a write runs on the WindowServerActor).
class XwDisplay {
public:
    // An object for any display ID, known or not.
    static XwDisplayRef initWithJvsDisplayID(std::int32_t displayID);

    // Identity and names.
    std::int32_t displayID() const { return _displayID; }
    std::optional<std::string> displayName() const;
    JvRect displayBounds() const;

    // Kind flags.
    bool isBuiltIn() const;
    bool isTV() const;
    bool isProjector() const;
    bool isMirrored() const;  // every member of a mirror set, the source included
    bool isMirrorMaster() const;
    bool isForcedToMirror() const;
    std::int32_t mirrorMasterDisplayID() const;  // the source's ID for a mirror; 0 otherwise
    bool hasMenuBar() const;
    bool isTandelDisplay() const;
    bool isBeamoraDisplay() const;
    bool isBuiltInCrisplane() const;
    bool is4K() const;
    bool hasPresets() const;
    bool hasHDRModes() const;

    // Rotation. The write takes effect after a short delay, then the display reconfigures.
    bool canChangeOrientation() const;
    bool hasRotationSensor() const;
    std::int32_t orientation() const;
    void setOrientation(std::int32_t degrees) const;

    // Modes (see the mode catalogue for what each numbered kind lists).
    XwDisplayModeRef currentMode() const;
    XwDisplayModeRef defaultMode() const;
    XwDisplayModeRef modeWithNumber(std::int32_t modeNumber) const;
    // None for a resolution the display does not have.
    std::optional<std::vector<XwDisplayModeRef>> modesForResolution(const std::string& resolution) const;
    std::vector<XwDisplayModeRef> modesMatchingResolutionOfMode(const XwDisplayModeRef& mode) const;
    // One mode per resolution of the kind (its highest rate), in the catalogue's order.
    std::vector<XwDisplayModeRef> modesOfType(std::int32_t kind) const;
    std::vector<std::string> resolutionsOfType(std::int32_t kind) const;
    bool hasMultipleRates() const;
    bool isModeNative(const XwDisplayModeRef& mode) const;
    // Takes effect after a short delay, then the display reconfigures. The answer is not used.
    bool setMode(const XwDisplayModeRef& mode) const;

    // Scan.
    bool supportsUnderscan() const;
    bool supportsOverscan() const;
    std::int32_t minUnderscan() const;
    std::int32_t maxUnderscan() const;
    std::int32_t underscan() const;
    void setUnderscan(std::int32_t value) const;
    bool overscanEnabled() const;
    void setOverscanEnabled(bool enabled) const;

    // HDR modes.
    bool preferHDRModes() const;
    void setPreferHDRModes(bool prefer) const;

    // Presets (defined with the display-preset framework, platform/DisplayPresets.h): the
    // slots in index order, the same objects on every read; the active and the default slot,
    // each among them or null; making a slot the active preset, false when refused.
    std::vector<std::shared_ptr<const XwDisplayPreset>> presets() const;
    std::shared_ptr<const XwDisplayPreset> activePreset() const;
    std::shared_ptr<const XwDisplayPreset> defaultPreset() const;
    bool setActivePreset(const std::shared_ptr<const XwDisplayPreset>& preset) const;

    // Enclosure previews: by type, by vendor and product, and of this display.
    static XwDisplayEnclosurePreviewRef displayEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                                const KrType& typeIdentifier,
                                                                XwDisplayEnclosurePreviewOrientation orientation,
                                                                bool fallback);
    static XwDisplayEnclosurePreviewRef displayEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                                std::uint32_t vendorID, std::uint32_t productID,
                                                                XwDisplayEnclosurePreviewOrientation orientation,
                                                                bool fallback);
    static XwDisplayEnclosurePreviewRef displayEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                                const KrType& typeIdentifier,
                                                                XwDisplayEnclosurePreviewOrientation orientation);
    XwDisplayEnclosurePreviewRef displayEnclosurePreview(XwDisplayEnclosurePreviewSize size, bool fallback) const;
    XwDisplayEnclosurePreviewRef displayEnclosurePreview(XwDisplayEnclosurePreviewSize size) const;

    // Object equality: the same display in the same configuration.
    bool isEqual(const XwDisplay& other) const {
        return _displayID == other._displayID && _configuration == other._configuration;
    }
    std::size_t hash() const;
    std::string description() const;

    XwDisplay(std::int32_t displayID, std::uint64_t configuration)
        : _displayID(displayID), _configuration(configuration) {}

private:
    std::int32_t _displayID;
    std::uint64_t _configuration;
};

// Equality of optional platform objects, as the pane's observed writes compare them.
inline bool isEqualDisplay(const XwDisplayRef& a, const XwDisplayRef& b) {
    return a == b || (a && b && a->isEqual(*b));
}
