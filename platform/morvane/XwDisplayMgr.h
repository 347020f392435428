#pragma once

#include "platform/morvane/XwDisplay.h"

#include <memory>
#include <vector>

// The display-panel model's manager: the displays in the model's order, the main display,
// and the mirror sets. One shared instance per machine (a fresh machine gives a fresh one);
// it keeps no state of its own, so any thread may call it. Display objects it is given are
// resolved by their display IDs; mirror-set changes take effect at once and post a
// reconfiguration.
class XwDisplayMgr {
public:
    static std::shared_ptr<XwDisplayMgr> sharedMgr();

    // The display carrying the menu bar (the one at the global origin); none without displays.
    XwDisplayRef mainDisplay() const;
    std::vector<XwDisplayRef> displays() const;
    bool hasBuiltinCrisplane() const;
    // A built-in high-density panel narrower than 3000 pixels (its native mode's width).
    bool hasSmallBuiltinCrisplane() const;

    // Mirror sets.
    // The source of the display's set, or none outside any set.
    XwDisplayRef mirrorMasterForDisplay(const XwDisplayRef& display) const;
    // The display's set, source first; empty outside any set.
    std::vector<XwDisplayRef> mirrorSetForDisplay(const XwDisplayRef& display) const;
    // Makes the display the source of its set. The mode choice is accepted and not simulated.
    void setMirrorMaster(const XwDisplayRef& display, bool useBestMode) const;
    // The first display becomes the source; every other one mirrors it.
    void createMirrorSet(const std::vector<XwDisplayRef>& displays) const;
    bool isAnyDisplayMirrored() const;
    // A source ends its whole set; a member leaves it alone.
    void stopMirroringForDisplay(const XwDisplayRef& display) const;
};

// Starts the system display calibrator for a display; the machine journals the request.
void CalibrateDisplay(std::uint32_t displayID);
