#pragma once

#include "platform/zentra/core/Geometry.h"

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the pane asks of the world outside it (a help topic, the display calibrator, a file
// or a page to open, the system beep), shown by the host as a small notice at the bottom of the window, as
// the settings application's world would answer it: the machine only records such requests.
// The notice stays a few seconds of the runtime's clock. Main actor.
namespace host {

// The notice for a page or file opened ("help:anchor=..." is a help topic), or for a
// calibrator shown ("display-calibrator display=N", "projector-calibrator display=N"). Pure.
std::string noticeForURL(const std::string& url);
std::string noticeForCalibrator(const std::string& request);
// The notice for an application the workspace was asked to start ("Vantor Calibrator would
// open for display 1" for ".../Vantor%20Calibrator.app" with the arguments "displayID" "1");
// a launch of anything but an application reads as the URL's. Pure.
std::string noticeForLaunch(const std::string& url, const std::vector<std::string>& arguments);
// The system beep, which no one hears here.
inline constexpr const char* kBeepNotice = "The system beeps";

class HostNotices {
public:
    // Takes the requests the machine took since the last look; a new one replaces the
    // notice shown. Answers whether the notice changed.
    bool follow();
    // The notice shown now, if its time has not run out.
    std::optional<std::string> current() const;
    // Moves whenever what is shown changes (a new notice, or one whose time ran out).
    std::uint64_t generation() const;

private:
    std::size_t _urls = 0, _launches = 0, _calibrators = 0;
    std::uint64_t _beeps = 0;
    std::optional<std::string> _text;
    std::uint64_t _posted = 0;  // runtime clock, nanoseconds
    std::uint64_t _generation = 0;
};

// The host's notices (one per process).
HostNotices& hostNotices();

// Draws the notice centred near the bottom of a window of `window` points.
void paintNotice(cairo_t* cr, const std::string& text, zentra::Size window);

}  // namespace host
