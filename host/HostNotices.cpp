/*
 * Turns requests that the simulated machine records (opened URLs, workspace launches, calibrator
 * requests, beeps) into one short line of text shown at the bottom of a window.
 * HostNotices::follow compares the length of each record list with the length it saw last time,
 * keeps only the text of the newest unseen request and stamps it with the runtime clock. current
 * then shows that text until four seconds have passed. generation gives painters a number that
 * changes both when a notice arrives and when it expires, and paintNotice draws the text in a dark
 * rounded pill.
 */
#include "host/HostNotices.h"

#include "platform/halcyra/HalcyraControl.h"
#include "platform/runtime/Executor.h"
#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/paint/TextPainter.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

namespace host {

namespace {

// How long a notice stays, measured on runtime::now rather than on wall time.
constexpr auto kShownFor = std::chrono::seconds(4);

}  // namespace

std::string noticeForURL(const std::string& url) {
    const std::string help = "help:anchor=";
    // rfind at position 0 tests only for a prefix; help:anchor=arrangement gives Help would open
    // at “arrangement”.
    if (url.rfind(help, 0) == 0) return "Help would open at \u201c" + url.substr(help.size()) + "\u201d";
    return "Would open \u201c" + url + "\u201d";
}

std::string noticeForCalibrator(const std::string& request) {
    // The first word picks the calibrator, and anything but projector-calibrator, an empty request
    // included, reads as the display calibrator; with no space, display stays empty and no display
    // is named.
    const auto space = request.find(' ');
    const std::string what = request.substr(0, space);
    const std::string display = space == std::string::npos ? std::string() : request.substr(space + 1);
    std::string text =
        what == "projector-calibrator" ? "Projector calibrator would open" : "Display Calibrator would open";
    // substr(8) skips the eight characters of display=, so display=3 adds for display 3.
    if (display.rfind("display=", 0) == 0) text += " for display " + display.substr(8);
    return text;
}

std::string noticeForLaunch(const std::string& url, const std::vector<std::string>& arguments) {
    std::string bundle = url;
    while (!bundle.empty() && bundle.back() == '/') bundle.pop_back();
    const std::string suffix = ".app";
    // Trailing slashes are dropped first, so .../Foo.app/ still counts; a name that is only .app,
    // or anything not ending in it, falls back to the URL notice.
    if (bundle.size() <= suffix.size() || bundle.compare(bundle.size() - suffix.size(), suffix.size(), suffix) != 0)
        return noticeForURL(url);
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole string becomes the
    // file name.
    const std::string file = bundle.substr(bundle.rfind('/') + 1);
    const std::string encoded = file.substr(0, file.size() - suffix.size());
    std::string name;
    const auto hex = [&](std::size_t i) { return std::isxdigit(static_cast<unsigned char>(encoded[i])) != 0; };
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // A percent escape is decoded only when two hex digits follow, e.g. %20 becomes a space; a
        // lone % or %zz is copied as it stands.
        if (encoded[i] == '%' && i + 2 < encoded.size() && hex(i + 1) && hex(i + 2)) {
            name += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            name += encoded[i];
        }
    }
    std::string text = name + " would open";
    // Each displayID followed by a value adds its own phrase, so repeated pairs all appear; a
    // final displayID with no value is ignored.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "displayID") text += " for display " + arguments[i + 1];
    return text;
}

// Each of the four sources is read once; the members hold the counts seen at the previous call.
bool HostNotices::follow() {
    const auto urls = sim::openedURLs();
    const auto launches = sim::workspaceLaunches();
    const auto calibrators = sim::calibratorRequests();
    const auto beeps = sim::beepCount();
    // A fresh machine starts the counts again.
    if (urls.size() < _urls || launches.size() < _launches || calibrators.size() < _calibrators || beeps < _beeps) {
        _urls = _launches = _calibrators = 0;
        _beeps = 0;
    }
    std::optional<std::string> latest;
    // Later loops overwrite latest, so when several kinds arrive together a beep beats
    // calibrators, which beat launches, which beat URLs; within one kind the last request wins.
    for (std::size_t i = _urls; i < urls.size(); ++i) latest = noticeForURL(urls[i]);
    for (std::size_t i = _launches; i < launches.size(); ++i)
        latest = noticeForLaunch(launches[i].url, launches[i].arguments);
    for (std::size_t i = _calibrators; i < calibrators.size(); ++i) latest = noticeForCalibrator(calibrators[i]);
    if (beeps > _beeps) latest = kBeepNotice;
    _urls = urls.size();
    _launches = launches.size();
    _calibrators = calibrators.size();
    _beeps = beeps;
    // With nothing new, the notice already shown keeps its text and its posting time.
    if (!latest) return false;
    _text = std::move(latest);
    _posted = static_cast<std::uint64_t>(runtime::now().count());
    ++_generation;
    // Wakes the main loop when the notice's time runs out, so that a window repaints then.
    runtime::scheduleAfter(kShownFor, runtime::mainExecutor(), [] {});
    return true;
}

std::optional<std::string> HostNotices::current() const {
    if (!_text) return std::nullopt;
    // _posted keeps the clock's nanoseconds unsigned; it is cast back to signed to rebuild the
    // instant it was posted at.
    const auto shown = runtime::now() - runtime::Instant(static_cast<std::int64_t>(_posted));
    if (shown >= kShownFor) return std::nullopt;
    return _text;
}

// Doubling and adding the expired bit makes both the arrival and the expiry of a notice change the
// value: generation 3 gives 6 while shown, 7 once it times out, and the next notice gives 8.
std::uint64_t HostNotices::generation() const { return _generation * 2 + (current() ? 0 : 1); }

HostNotices& hostNotices() {
    // A function-local static, made on first use and shared by every window and snapshot in the
    // process.
    static HostNotices notices;
    return notices;
}

void paintNotice(cairo_t* cr, const std::string& text, zentra::Size window) {
    zentra::TextContent content;
    content.text = text;
    content.lineLimit = 1;
    const zentra::Font font = zentra::Font::subheadline;
    // The text gets the window width less 80 points, never under 40, on one line; the pill adds 12
    // points on each side and 6 above and below, is centred, and sits 48 points above the bottom
    // edge.
    const zentra::TextMetrics metrics = zentra::measureText(content, font, std::max(window.width - 80, 40.0));
    const double width = metrics.size.width + 24, height = metrics.size.height + 12;
    const double x = (window.width - width) / 2, y = window.height - height - 48;
    // Saving and restoring keeps the caller's source and other state unchanged after the drawing.
    cairo_save(cr);
    cairo_new_path(cr);
    const double r = height / 2;
    // Two half circles with a radius of half the height, one at each end, joined by the closing
    // path, make the rounded pill.
    cairo_arc(cr, x + r, y + r, r, 1.5708, 4.7124);
    cairo_arc(cr, x + width - r, y + r, r, 4.7124, 7.8540);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.12, 0.12, 0.13, 0.92);
    cairo_fill(cr);
    zentra::paint::drawText(cr, content, font, {x + 12, y + 6, metrics.size.width, metrics.size.height},
                            zentra::Color::white());
    cairo_restore(cr);
}

}  // namespace host
