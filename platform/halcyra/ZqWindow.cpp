/*
 * Implements the toolkit window against the simulated machine. Each setter first updates the
 * window's own fields, then tellWindowSystem records the call in the machine's journal and applies
 * the change to the toolkit part while holding the machine's lock. The setters that use lock_guard
 * release the window's mutex before that machine lock is taken. Windows hold the machine weakly,
 * so once it is gone setters still change local state, but nothing is journalled or applied.
 */
#include "platform/halcyra/ZqWindow.h"

#include "platform/halcyra/HalcyraPart.h"
#include "platform/sim/JournalText.h"
#include "platform/sim/Machine.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kFramework = "Halcyra";

// Journal text for a colour: known system colours appear by their toolkit name, others as "system
// colour" followed by their enum number.
std::string colorName(const ZqColor& color) {
    using zentra::SystemColor;
    switch (color.systemColor()) {
        case SystemColor::red: return "systemRedColor";
        case SystemColor::windowBackground: return "windowBackgroundColor";
        case SystemColor::quinaryLabel: return "quinaryLabelColor";
        case SystemColor::label: return "labelColor";
        case SystemColor::secondaryLabel: return "secondaryLabelColor";
        case SystemColor::separator: return "separatorColor";
        case SystemColor::accent: return "controlAccentColor";
        default: return "system colour " + std::to_string(static_cast<int>(color.systemColor()));
    }
}

std::string hexText(std::uint64_t value) {
    char text[24];
    // Example: a collection behaviour of 129 is written as "0x81".
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

ZqWindowRef ZqWindow::make() {
    auto window = std::make_shared<ZqWindow>(ZqWindowOcclusionStateVisible);
    sim::Machine::shared()->journal().record(kFramework, "ZqWindow.make", "", "window");
    return window;
}

ZqWindowRef ZqWindow::make(JvRect contentRect, ZqWindowStyleMask styleMask, ZqBackingStoreType backing, bool defer) {
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    // The window number is taken under the machine lock, so two windows made at the same time
    // cannot draw the same number. The journal records it as the call's result.
    const auto number = sim::halcyraPart(*machine).nextWindowNumber();
    auto window = std::make_shared<ZqWindow>(Private{}, number, machine, contentRect, styleMask, backing);
    machine->journal().record(kFramework, "ZqWindow.initWithContentRect",
                              "frame=" + sim::journalText(contentRect) + ", styleMask=" + std::to_string(styleMask) +
                                  ", backing=" + std::to_string(backing) + ", defer=" + (defer ? "true" : "false"),
                              "window " + std::to_string(number));
    return window;
}

ZqWindow::ZqWindow(Private, std::int64_t number, std::weak_ptr<sim::Machine> machine, JvRect frame,
                   ZqWindowStyleMask styleMask, ZqBackingStoreType backing)
    : _number(number), _machine(std::move(machine)), _styleMask(styleMask), _backing(backing), _frame(frame) {}

// Occlusion is kept in an atomic rather than under _mutex, so the machine can set it without
// taking the window's lock.
ZqWindowOcclusionState ZqWindow::occlusionState() const { return _state.load(); }

void ZqWindow::setOcclusionStateFromMachine(ZqWindowOcclusionState state) { _state.store(state); }

template <class Change>
void ZqWindow::tellWindowSystem(const char* call, const std::string& arguments, Change change) {
    auto machine = _machine.lock();
    // With the machine gone, the local change already made stays, but the window system never
    // hears of it.
    if (!machine) return;
    auto guard = machine->lock();
    machine->journal().record(kFramework, call,
                              "window=" + std::to_string(_number) + (arguments.empty() ? "" : ", " + arguments), "");
    change(sim::halcyraPart(*machine));
}

JvRect ZqWindow::frame() const { return read(_frame); }

void ZqWindow::setFrame(JvRect frame, bool display) {
    {
        std::lock_guard lock(_mutex);
        _frame = frame;
        // A redisplay is counted only when display is requested and the window is visible; frame
        // changes on a hidden window are not counted.
        if (display && _visible) ++_displayCount;
    }
    tellWindowSystem(
        "ZqWindow.setFrame:display:", "frame=" + sim::journalText(frame) + ", display=" + sim::journalText(display),
        [this](sim::HalcyraPart& part) { part.windowChanged(*this); });
}

ZqWindowLevel ZqWindow::level() const { return read(_level); }

void ZqWindow::setLevel(ZqWindowLevel level) {
    bool visible;
    {
        std::lock_guard lock(_mutex);
        _level = level;
        // Visibility is copied while the lock is held because the lambda runs later, under the
        // machine lock only. A hidden window takes the new level without being ordered front.
        visible = _visible;
    }
    tellWindowSystem("ZqWindow.setLevel", "level=" + std::to_string(level), [this, visible](sim::HalcyraPart& part) {
        if (visible) part.orderFront(shared_from_this());
    });
}

double ZqWindow::alphaValue() const { return read(_alpha); }

void ZqWindow::setAlphaValue(double alpha) {
    store(_alpha, alpha);
    tellWindowSystem("ZqWindow.setAlphaValue", "alpha=" + sim::journalText(alpha),
                     [this](sim::HalcyraPart& part) { part.windowChanged(*this); });
}

ZqColor ZqWindow::backgroundColor() const { return read(_background); }

void ZqWindow::setBackgroundColor(ZqColor color) {
    store(_background, color);
    tellWindowSystem("ZqWindow.setBackgroundColor", "color=" + colorName(color),
                     [this](sim::HalcyraPart& part) { part.windowChanged(*this); });
}

ZqWindowCollectionBehavior ZqWindow::collectionBehavior() const { return read(_collectionBehavior); }

void ZqWindow::setCollectionBehavior(ZqWindowCollectionBehavior behavior) {
    store(_collectionBehavior, behavior);
    // The toolkit part is not changed by the collection behaviour or by the release flag; these
    // calls are only journalled.
    tellWindowSystem("ZqWindow.setCollectionBehavior", "behavior=" + hexText(behavior), [](sim::HalcyraPart&) {});
}

bool ZqWindow::isReleasedWhenClosed() const { return read(_releasedWhenClosed); }

void ZqWindow::setReleasedWhenClosed(bool released) {
    store(_releasedWhenClosed, released);
    tellWindowSystem("ZqWindow.setReleasedWhenClosed", released ? "released=true" : "released=false",
                     [](sim::HalcyraPart&) {});
}

void ZqWindow::makeKeyAndOrderFront(const void* sender) {
    {
        std::lock_guard lock(_mutex);
        _visible = true;
        _orderedFrontBy = sender;
        // Ordering front always counts as one display, whether or not the window was already
        // visible.
        ++_displayCount;
    }
    tellWindowSystem("ZqWindow.makeKeyAndOrderFront", sender ? "sender=object" : "sender=none",
                     [this](sim::HalcyraPart& part) { part.orderFront(shared_from_this()); });
}

void ZqWindow::close() {
    store(_visible, false);
    // Keeps the window alive until the window system has let go of it.
    const auto self = shared_from_this();
    // Visibility is cleared before the window system orders the window out.
    tellWindowSystem("ZqWindow.close", "", [this](sim::HalcyraPart& part) { part.orderOut(*this); });
}

bool ZqWindow::isVisible() const { return read(_visible); }

std::uint64_t ZqWindow::displayCount() const { return read(_displayCount); }

const void* ZqWindow::orderedFrontBy() const {
    std::lock_guard lock(_mutex);
    return _orderedFrontBy;
}
