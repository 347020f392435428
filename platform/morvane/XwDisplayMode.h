#pragma once

#include "platform/sim/Scenario.h"

#include <cstdint>
#include <memory>
#include <string>

class XwDisplayMode;
using XwDisplayModeRef = std::shared_ptr<const XwDisplayMode>;

// One mode of one display, as the display-panel model hands it out: a snapshot taken when
// it was asked for. Two modes are equal when they belong to the same display and have the
// same number. Immutable; any thread.
class XwDisplayMode {
public:
    XwDisplayMode(std::int32_t displayID, const sim::ModeSpec& spec) : _displayID(displayID), _spec(spec) {}

    std::int32_t modeNumber() const { return _spec.number; }
    const std::string& resolutionString() const { return _spec.resolutionString; }
    const std::string& refreshString() const { return _spec.refreshString; }
    // The refresh rate as a number object; callers read it as a 32-bit float.
    double scanRate() const { return _spec.refreshRate; }
    // The rate in 16.16 fixed point, which orders rates.
    std::int32_t fixPtRefreshRate() const;
    bool isSafeMode() const { return _spec.isSafe; }
    bool isVRR() const { return _spec.isVRR; }
    bool isVelomode() const { return _spec.isVelomode; }
    bool isDefaultMode() const { return _spec.isDefault; }
    std::int32_t width() const { return _spec.width; }
    std::int32_t height() const { return _spec.height; }
    float scale() const { return _spec.scale; }

    std::int32_t displayID() const { return _displayID; }
    bool isEqual(const XwDisplayMode& other) const {
        return _displayID == other._displayID && _spec.number == other._spec.number;
    }
    std::size_t hash() const;
    // "XwDisplayMode 7 of display 2: 1920 x 1080 @ 60 Hertz".
    std::string description() const;

private:
    std::int32_t _displayID;
    sim::ModeSpec _spec;
};
