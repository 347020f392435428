/*
 * Parses the optional "dock" section and keeps the window system's on-screen list. orderFront and
 * orderOut keep the list sorted by level. A generation counter advances on each change, or on a
 * change to a window that is on screen. windowsOnScreen and windowsOnScreenGeneration read through
 * the shared machine under its lock, copying what they return.
 */
#include "platform/halcyra/HalcyraPart.h"

#include "platform/sim/JsonReader.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <cmath>

namespace sim {

std::unique_ptr<HalcyraPart> HalcyraPart::fromScenario(const JsonNode& section, Machine&) {
    double dock = 0;
    if (section.isPresent()) {
        // A string or any other non-number is refused before it is read as a double.
        if (!section.raw()->is_number()) section.fail("the dock is a height in points, e.g. 70");
        dock = section.asDouble();
        // NaN, infinity and negative heights are refused.
        if (!std::isfinite(dock) || dock < 0) section.fail("the dock's height must be 0 or more points");
    }
    return std::make_unique<HalcyraPart>(dock);
}

void HalcyraPart::orderFront(const ZqWindowRef& window) {
    // Removed first, so a window already on screen moves instead of appearing twice.
    std::erase(_onScreen, window);
    const auto level = window->level();
    // Inserts before the first higher-level window, so the window is frontmost of its level. With
    // levels [0, 0, 3], a level-0 window goes to index 2.
    const auto above = std::find_if(_onScreen.begin(), _onScreen.end(),
                                    [level](const ZqWindowRef& other) { return other->level() > level; });
    _onScreen.insert(above, window);
    ++_generation;
}

void HalcyraPart::orderOut(const ZqWindow& window) {
    // Matched by identity. Only an actual removal counts as a change.
    const auto removed = std::erase_if(_onScreen, [&](const ZqWindowRef& other) { return other.get() == &window; });
    if (removed > 0) ++_generation;
}

void HalcyraPart::windowChanged(const ZqWindow& window) {
    const auto found = std::find_if(_onScreen.begin(), _onScreen.end(),
                                    [&](const ZqWindowRef& other) { return other.get() == &window; });
    // Changes to windows that are not on screen leave the generation as it is.
    if (found != _onScreen.end()) ++_generation;
}

HalcyraPart& halcyraPart(Machine& machine) { return machine.part<HalcyraPart>(); }

std::vector<WindowOnScreen> windowsOnScreen() {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    std::vector<WindowOnScreen> shown;
    // Each window's properties are copied under the lock, so the caller gets a consistent
    // snapshot.
    for (const auto& window : halcyraPart(*machine).windowsOnScreen()) {
        WindowOnScreen entry;
        entry.window = window;
        entry.number = window->windowNumber();
        entry.frame = window->frame();
        entry.level = window->level();
        entry.alphaValue = window->alphaValue();
        entry.backgroundColor = window->backgroundColor();
        entry.collectionBehavior = window->collectionBehavior();
        entry.styleMask = window->styleMask();
        entry.backingType = window->backingType();
        entry.releasedWhenClosed = window->isReleasedWhenClosed();
        shown.push_back(std::move(entry));
    }
    return shown;
}

std::uint64_t windowsOnScreenGeneration() {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    return halcyraPart(*machine).generation();
}

}  // namespace sim
