/*
 * Implements each display query and setting of XwDisplay on top of the shared simulated machine,
 * and records every call in the machine's journal under one framework label. Reads go through
 * readDisplay, which takes the machine's lock, finds the display by ID and falls back to a default
 * when the ID is unknown. Before reading, most calls first ask the fault table whether this call
 * should fail, and answer none, empty or nothing when it should. Mode and rotation writes are not
 * applied at once: they are queued as reconfigurations after the display's switch delay.
 * Underscan, overscan and HDR preference are written straight into the display record under the
 * lock.
 */
#include "platform/morvane/XwDisplay.h"
#include "platform/morvane/EnclosureArtwork.h"

#include "platform/morvane/Reconfiguration.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/JournalText.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ModeCatalogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <functional>
#include <set>
#include <string_view>
#include <type_traits>

namespace {

constexpr const char* kFramework = "Morvane";

// Overloads that turn each kind of answer into its journal text; readDisplay picks one by the
// answer's type.
std::string resultText(std::int32_t value) { return sim::journalText(value); }
std::string resultText(const JvRect& value) { return sim::journalText(value); }
std::string resultText(const std::optional<std::string>& value) { return sim::journalText(value); }
std::string resultText(const XwDisplayModeRef& mode) {
    // A null mode is journalled as "none" instead of being dereferenced.
    return mode ? "mode " + std::to_string(mode->modeNumber()) : "none";
}
std::string resultText(const std::vector<XwDisplayModeRef>& modes) {
    std::vector<std::int32_t> numbers;
    // Each mode in the list must be non-null, since every element is dereferenced.
    for (const auto& mode : modes) numbers.push_back(mode->modeNumber());
    return "modes " + sim::journalText(numbers);
}
std::string resultText(const std::optional<std::vector<XwDisplayModeRef>>& modes) {
    return modes ? resultText(*modes) : "none";
}
std::string resultText(const std::vector<std::string>& strings) {
    std::string text = "[";
    // The size check puts a separator before every string but the first, because text is only "["
    // until the first one is appended. For example, {"a", "b"} gives "[" then the text of a, ", ",
    // the text of b, and "]".
    for (const auto& string : strings) text += (text.size() > 1 ? ", " : "") + sim::journalText(string);
    return text + "]";
}
// Only whether a preview was made is journalled, not its contents.
std::string resultText(const XwDisplayEnclosurePreviewRef& preview) { return preview ? "preview" : "none"; }

// "display=N", written in place: the reads below journal it thousands of times a frame.
class DisplayArgument {
public:
    // The buffer of 24 always fits: the prefix is 8 characters and an int32 takes at most 11, as
    // in "-2147483648", so to_chars cannot run out of room.
    explicit DisplayArgument(std::int32_t displayID) {
        constexpr std::string_view kPrefix = "display=";
        kPrefix.copy(_text.data(), kPrefix.size());
        // The size is where to_chars stopped, counted from the start of the buffer. For ID 42 that
        // is "display=42", which is 10 characters.
        _size = std::size_t(std::to_chars(_text.data() + kPrefix.size(), _text.data() + _text.size(), displayID).ptr -
                            _text.data());
    }
    // The view points into this object's own buffer, so it is valid only while the object lives.
    std::string_view view() const { return {_text.data(), _size}; }

private:
    std::array<char, 24> _text{};
    std::size_t _size = 0;
};

// Copies the text into a string for callers that append more arguments to it.
std::string displayArgument(std::int32_t displayID) { return std::string(DisplayArgument(displayID).view()); }

// Reads one answer about a display under the machine's lock and journals it; a display the
// machine does not know answers `fallback`.
template <class T, class Read>
T readDisplay(std::int32_t displayID, const char* call, T fallback, Read read, const std::string& arguments = {}) {
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    T value = fallback;
    // The lambda gets both the display and the whole display set, for answers such as mirroring
    // and menu bar that depend on other displays.
    if (const auto* display = machine->world().find(displayID)) value = read(*display, machine->world().displays());
    const DisplayArgument ownArgument(displayID);
    // An empty arguments string means "just this display", which avoids building a string on every
    // read.
    const std::string_view argumentsText = arguments.empty() ? ownArgument.view() : std::string_view(arguments);
    // bool has no resultText overload and would convert to the int32 one, which journals a number;
    // this branch journals "true" or "false" instead.
    if constexpr (std::is_same_v<T, bool>) {
        machine->journal().record(kFramework, call, argumentsText, value ? "true" : "false");
    } else {
        machine->journal().record(kFramework, call, argumentsText, resultText(value));
    }
    return value;
}

// How long the display takes to show a mode or rotation it is given; not journalled.
std::chrono::milliseconds switchDelay(std::int32_t displayID) {
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    const auto* display = machine->world().find(displayID);
    // An ID the machine does not know uses the default delay.
    return display ? display->switchDelay : sim::kDefaultSwitchDelay;
}

XwDisplayModeRef modeRef(const sim::DisplaySpec& display, std::int32_t number) {
    // This is a linear search by mode number. Every call makes a new shared object, and the answer
    // is null when the display does not list that number.
    for (const auto& mode : display.modes)
        if (mode.number == number) return std::make_shared<const XwDisplayMode>(display.id, mode);
    return nullptr;
}

// A mode lookup that a fault can make answer none.
XwDisplayModeRef faultableMode(std::int32_t displayID, const char* call,
                               const std::function<std::optional<std::int32_t>(const sim::DisplaySpec&)>& number,
                               std::string arguments = {}) {
    auto machine = sim::Machine::shared();
    // The fault is taken before any lock is held. When it fires, the call is journalled as "none"
    // and the display is never read.
    if (machine->faults().take(call, displayID)) {
        machine->journal().record(kFramework, call, arguments.empty() ? displayArgument(displayID) : arguments, "none");
        return nullptr;
    }
    return readDisplay<XwDisplayModeRef>(
        displayID, call, nullptr,
        [&](const sim::DisplaySpec& display, const sim::Displays&) {
            // The callback may name no mode, which answers null just like a number the display
            // does not list.
            auto wanted = number(display);
            return wanted ? modeRef(display, *wanted) : nullptr;
        },
        std::move(arguments));
}

bool hasKind(const sim::ModeSpec& mode, std::int32_t kind) {
    // A mode can belong to several numbered kinds at once.
    return std::find(mode.kinds.begin(), mode.kinds.end(), kind) != mode.kinds.end();
}

// Changes a setting of a display at once (no reconfiguration).
// Whether a fault makes a list answer empty; the empty answer is journalled.
bool emptyAnswer(const char* call, std::int32_t displayID, const std::string& arguments) {
    auto machine = sim::Machine::shared();
    // When there is no fault, nothing is journalled here; the caller's read journals its own
    // answer.
    if (!machine->faults().take(call, displayID)) return false;
    machine->journal().record(kFramework, call, arguments, "[]");
    return true;
}

void writeSetting(std::int32_t displayID, const char* call, const std::string& value,
                  const std::function<void(sim::DisplaySpec&)>& write) {
    auto machine = sim::Machine::shared();
    // A fault makes the write report nothing and change nothing.
    if (!machine->faults().take(call, displayID)) {
        auto guard = machine->lock();
        if (auto* display = machine->world().find(displayID)) write(*display);
    }
    // The call is journalled with an empty result whether or not a fault fired or the display was
    // known.
    machine->journal().record(kFramework, call, displayArgument(displayID) + ", value=" + value, "");
}

XwDisplayEnclosurePreviewRef catalogued(const char* call, std::optional<std::int64_t> subject, bool present,
                                        XwDisplayEnclosurePreviewSize size,
                                        XwDisplayEnclosurePreviewOrientation orientation, std::string arguments,
                                        sim::EnclosureKind kind) {
    auto machine = sim::Machine::shared();
    XwDisplayEnclosurePreviewRef preview;
    // Short-circuit evaluation means a fault is only used up when a preview would otherwise exist.
    // The fault is keyed by the subject display, or by no display for the static lookups.
    if (present && !machine->faults().take("displayEnclosurePreview", subject)) {
        int representations;
        {
            auto guard = machine->lock();
            // Only the representation count is read under the lock. The picture is built after the
            // lock is released.
            representations = machine->world().previewRepresentations();
        }
        preview = sim::makeEnclosurePreview(size, orientation, representations, kind);
    }
    machine->journal().record(kFramework, call,
                              "size=" + std::to_string(static_cast<int>(size)) + ", " + std::move(arguments) +
                                  ", orientation=" + std::to_string(orientation),
                              resultText(preview));
    return preview;
}

// The device a local display is drawn as in its enclosure preview.
sim::EnclosureKind enclosureKindOf(const sim::DisplaySpec& display) {
    // Earlier checks win. For example, a display flagged both Tandel and built-in is drawn as a
    // tablet, and one with none of the flags as a monitor.
    if (display.isTandel) return sim::EnclosureKind::tablet;
    if (display.isBeamora) return sim::EnclosureKind::streamed;
    if (display.isBuiltIn) return sim::EnclosureKind::laptop;
    if (display.isProjector) return sim::EnclosureKind::projector;
    if (display.isTV) return sim::EnclosureKind::tv;
    return sim::EnclosureKind::monitor;
}

}  // namespace

XwDisplayRef XwDisplay::initWithJvsDisplayID(std::int32_t displayID) {
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    // The configuration is captured under the same lock as the lookup. The ID and configuration
    // pair is what isEqual compares, so objects handed out after a reconfiguration do not equal
    // earlier ones.
    return std::make_shared<const XwDisplay>(displayID, machine->world().configuration());
}

std::optional<std::string> XwDisplay::displayName() const {
    auto machine = sim::Machine::shared();
    // A fault makes the name answer none and skips the read entirely.
    if (machine->faults().take("displayName", _displayID)) {
        machine->journal().record(kFramework, "displayName", displayArgument(_displayID), "none");
        return std::nullopt;
    }
    return readDisplay<std::optional<std::string>>(_displayID, "displayName", std::nullopt,
                                                   [](const auto& display, const auto&) { return display.name; });
}

JvRect XwDisplay::displayBounds() const {
    // An unknown display answers a default-constructed rectangle.
    return readDisplay<JvRect>(_displayID, "displayBounds", JvRect{},
                               [](const auto& display, const auto&) { return display.bounds; });
}

// Each flag read is journalled under the method's own name, made by stringizing it, while the
// value comes from the named field. For example, isTandelDisplay reads the field isTandel. An
// unknown display answers false.
#define SIM_FLAG(member, field)                                                                   \
    bool XwDisplay::member() const {                                                              \
        return readDisplay<bool>(_displayID, #member, false,                                      \
                                 [](const auto& display, const auto&) { return display.field; }); \
    }
SIM_FLAG(isBuiltIn, isBuiltIn)
SIM_FLAG(isTV, isTV)
SIM_FLAG(isProjector, isProjector)
SIM_FLAG(isForcedToMirror, isForcedToMirror)
SIM_FLAG(isTandelDisplay, isTandel)
SIM_FLAG(isBeamoraDisplay, isBeamora)
SIM_FLAG(isBuiltInCrisplane, isBuiltInCrisplane)
SIM_FLAG(is4K, is4K)
SIM_FLAG(hasPresets, hasPresets)
SIM_FLAG(hasHDRModes, hasHDRModes)
SIM_FLAG(canChangeOrientation, canChangeOrientation)
SIM_FLAG(hasRotationSensor, hasRotationSensor)
SIM_FLAG(supportsOverscan, supportsOverscan)
SIM_FLAG(overscanEnabled, overscanEnabled)
SIM_FLAG(preferHDRModes, preferHDRModes)
#undef SIM_FLAG

bool XwDisplay::supportsUnderscan() const {
    // The underscan reads answer false or 0 for an unknown display, the same as a display without
    // underscan.
    return readDisplay<bool>(_displayID, "supportsUnderscan", false,
                             [](const auto& display, const auto&) { return display.underscan.supported; });
}
std::int32_t XwDisplay::minUnderscan() const {
    return readDisplay<std::int32_t>(_displayID, "minUnderscan", 0,
                                     [](const auto& display, const auto&) { return display.underscan.minimum; });
}
std::int32_t XwDisplay::maxUnderscan() const {
    return readDisplay<std::int32_t>(_displayID, "maxUnderscan", 0,
                                     [](const auto& display, const auto&) { return display.underscan.maximum; });
}
std::int32_t XwDisplay::underscan() const {
    return readDisplay<std::int32_t>(_displayID, "underscan", 0,
                                     [](const auto& display, const auto&) { return display.underscan.value; });
}

bool XwDisplay::isMirrored() const {
    return readDisplay<bool>(_displayID, "isMirrored", false, [](const auto& display, const auto& displays) {
        // True for any display that the mirror rule gives a source, which the header says includes
        // the source itself.
        return sim::mirrorSource(displays, display).has_value();
    });
}

bool XwDisplay::isMirrorMaster() const {
    return readDisplay<bool>(_displayID, "isMirrorMaster", false, [this](const auto& display, const auto& displays) {
        // An optional compared with a plain ID: no source compares unequal, so this answers false.
        return sim::mirrorSource(displays, display) == _displayID;
    });
}

std::int32_t XwDisplay::mirrorMasterDisplayID() const {
    // This reads the display's own mirrors field, with 0 when it is empty, instead of going
    // through sim::mirrorSource as the two reads above do.
    return readDisplay<std::int32_t>(_displayID, "mirrorMasterDisplayID", 0,
                                     [](const auto& display, const auto&) { return display.mirrors.value_or(0); });
}

bool XwDisplay::hasMenuBar() const {
    return readDisplay<bool>(_displayID, "hasMenuBar", false, [this](const auto&, const auto& displays) {
        // The display itself is ignored; the menu bar belongs to whichever display the whole set
        // picks.
        return sim::menuBarDisplay(displays) == _displayID;
    });
}

std::int32_t XwDisplay::orientation() const {
    return readDisplay<std::int32_t>(_displayID, "orientation", 0,
                                     [](const auto& display, const auto&) { return display.orientation; });
}

void XwDisplay::setOrientation(std::int32_t degrees) const {
    auto machine = sim::Machine::shared();
    // The fault is taken before journalling, so a faulted call is still journalled and then
    // changes nothing.
    auto fault = machine->faults().take("setOrientation", _displayID);
    machine->journal().record(kFramework, "setOrientation",
                              displayArgument(_displayID) + ", orientation=" + std::to_string(degrees), "");
    if (fault) return;
    auto id = _displayID;
    // The delay is read under its own lock. The callback captures the ID and degrees by value, not
    // this, because it runs after the delay on whatever display set is current then.
    sim::reconfigureLater(*machine, switchDelay(_displayID), [id, degrees](sim::Displays displays) {
        return sim::withOrientation(std::move(displays), id, degrees);
    });
}

XwDisplayModeRef XwDisplay::currentMode() const {
    // A display with no current mode, or one whose current number is not in its list, answers
    // null.
    return faultableMode(_displayID, "currentMode", [](const auto& display) { return display.currentMode; });
}

XwDisplayModeRef XwDisplay::defaultMode() const {
    return faultableMode(_displayID, "defaultMode", [](const auto& display) { return display.defaultMode; });
}

XwDisplayModeRef XwDisplay::modeWithNumber(std::int32_t modeNumber) const {
    // The callback ignores the display and always names the requested number, so modeRef decides
    // whether the display lists it.
    return faultableMode(
        _displayID, "modeWithNumber", [modeNumber](const auto&) { return std::optional(modeNumber); },
        displayArgument(_displayID) + ", mode=" + std::to_string(modeNumber));
}

std::optional<std::vector<XwDisplayModeRef>> XwDisplay::modesForResolution(const std::string& resolution) const {
    using Answer = std::optional<std::vector<XwDisplayModeRef>>;
    auto arguments = displayArgument(_displayID) + ", resolution=" + sim::journalText(resolution);
    auto machine = sim::Machine::shared();
    if (auto fault = machine->faults().take("modesForResolution", _displayID)) {
        // An empty-kind fault answers an empty list, which is journalled as "modes" followed by an
        // empty list. Any other fault kind answers none.
        Answer answer = fault->kind == sim::FaultKind::empty ? Answer(std::vector<XwDisplayModeRef>{}) : Answer();
        machine->journal().record(kFramework, "modesForResolution", arguments, resultText(answer));
        return answer;
    }
    return readDisplay<Answer>(
        _displayID, "modesForResolution", std::nullopt,
        [&](const sim::DisplaySpec& display, const auto&) -> Answer {
            std::vector<XwDisplayModeRef> modes;
            for (const auto& mode : display.modes)
                if (mode.resolutionString == resolution)
                    modes.push_back(std::make_shared<const XwDisplayMode>(display.id, mode));
            // No match answers none rather than an empty list. That keeps it apart from the empty
            // answer an empty-kind fault gives.
            if (modes.empty()) return std::nullopt;
            return modes;
        },
        arguments);
}

std::vector<XwDisplayModeRef> XwDisplay::modesMatchingResolutionOfMode(const XwDisplayModeRef& mode) const {
    // A null mode answers empty without journalling or checking faults.
    if (!mode) return {};
    auto number = mode->modeNumber();
    if (emptyAnswer("modesMatchingResolutionOfMode", _displayID,
                    displayArgument(_displayID) + ", mode=" + std::to_string(number)))
        return {};
    return readDisplay<std::vector<XwDisplayModeRef>>(
        _displayID, "modesMatchingResolutionOfMode", {},
        [number](const sim::DisplaySpec& display, const auto&) {
            std::vector<XwDisplayModeRef> modes;
            auto reference = std::find_if(display.modes.begin(), display.modes.end(),
                                          [number](const auto& candidate) { return candidate.number == number; });
            // The reference is found by number among this display's own modes. A mode number this
            // display does not list answers an empty list.
            if (reference == display.modes.end()) return modes;
            // Width, height and scale must all match. The reference mode itself always matches, so
            // a found reference gives at least one mode.
            for (const auto& candidate : display.modes)
                if (candidate.width == reference->width && candidate.height == reference->height &&
                    candidate.scale == reference->scale)
                    modes.push_back(std::make_shared<const XwDisplayMode>(display.id, candidate));
            return modes;
        },
        displayArgument(_displayID) + ", mode=" + std::to_string(number));
}

std::vector<XwDisplayModeRef> XwDisplay::modesOfType(std::int32_t kind) const {
    if (emptyAnswer("modesOfType", _displayID, displayArgument(_displayID) + ", kind=" + std::to_string(kind)))
        return {};
    return readDisplay<std::vector<XwDisplayModeRef>>(
        _displayID, "modesOfType", {},
        [kind](const sim::DisplaySpec& display, const auto&) {
            std::vector<XwDisplayModeRef> modes;
            std::set<std::string> seen;
            // The first mode of each resolution string wins, in catalogue order. For example, kind
            // modes 1920x1080 at 60, 1920x1080 at 30 and 1280x720 give the first and the third.
            for (const auto& mode : display.modes)
                if (hasKind(mode, kind) && seen.insert(mode.resolutionString).second)
                    modes.push_back(std::make_shared<const XwDisplayMode>(display.id, mode));
            return modes;
        },
        displayArgument(_displayID) + ", kind=" + std::to_string(kind));
}

std::vector<std::string> XwDisplay::resolutionsOfType(std::int32_t kind) const {
    if (emptyAnswer("resolutionsOfType", _displayID, displayArgument(_displayID) + ", kind=" + std::to_string(kind)))
        return {};
    return readDisplay<std::vector<std::string>>(
        _displayID, "resolutionsOfType", {},
        [kind](const sim::DisplaySpec& display, const auto&) {
            // Largest first, as the window server lists sizes: a kind that holds more sizes
            // than another (all of them) has the others' in among its own, not after them.
            std::vector<const sim::ModeSpec*> sizes;
            for (const auto& mode : display.modes) {
                if (!hasKind(mode, kind)) continue;
                // Deduplication is by resolution string and keeps the first mode of each. A linear
                // scan is used because the pointers must stay in catalogue order for the stable
                // sort.
                const bool seen = std::any_of(sizes.begin(), sizes.end(), [&](const sim::ModeSpec* other) {
                    return other->resolutionString == mode.resolutionString;
                });
                // The pointers point into display.modes. They stay valid because readDisplay holds
                // the machine's lock for the whole callback.
                if (!seen) sizes.push_back(&mode);
            }
            std::stable_sort(sizes.begin(), sizes.end(), [](const sim::ModeSpec* a, const sim::ModeSpec* b) {
                // Sizes are compared by area in 64 bits so the product cannot overflow. For
                // example, 1920x1080 (2073600) sorts before 1280x720 (921600), and equal areas
                // keep catalogue order.
                return std::int64_t(a->width) * a->height > std::int64_t(b->width) * b->height;
            });
            std::vector<std::string> resolutions;
            for (const auto* mode : sizes) resolutions.push_back(mode->resolutionString);
            return resolutions;
        },
        displayArgument(_displayID) + ", kind=" + std::to_string(kind));
}

bool XwDisplay::hasMultipleRates() const {
    return readDisplay<bool>(_displayID, "hasMultipleRates", false, [](const sim::DisplaySpec& display, const auto&) {
        // Rates are compared exactly as doubles, so 59.94 and 60 count as two rates. A display
        // with one rate or no modes answers false.
        std::set<double> rates;
        for (const auto& mode : display.modes) rates.insert(mode.refreshRate);
        return rates.size() > 1;
    });
}

bool XwDisplay::isModeNative(const XwDisplayModeRef& mode) const {
    // A null mode answers false without journalling.
    if (!mode) return false;
    auto number = mode->modeNumber();
    return readDisplay<bool>(
        _displayID, "isModeNative", false,
        [number](const sim::DisplaySpec& display, const auto&) {
            for (const auto& candidate : display.modes)
                if (candidate.number == number) return candidate.isNative;
            // A mode number the display does not list is not native.
            return false;
        },
        displayArgument(_displayID) + ", mode=" + std::to_string(number));
}

bool XwDisplay::setMode(const XwDisplayModeRef& mode) const {
    auto machine = sim::Machine::shared();
    // A null mode is journalled as mode 0 and queues no reconfiguration.
    auto number = mode ? mode->modeNumber() : 0;
    auto fault = machine->faults().take("setMode", _displayID);
    // The journal always records "true", and the method returns true even when a fault or a null
    // mode stops the change.
    machine->journal().record(kFramework, "setMode", displayArgument(_displayID) + ", mode=" + std::to_string(number),
                              "true");
    if (!fault && mode) {
        auto id = _displayID;
        // The mode number is checked only when the reconfiguration runs, by sim::withMode, not
        // here.
        sim::reconfigureLater(*machine, switchDelay(_displayID), [id, number](sim::Displays displays) {
            return sim::withMode(std::move(displays), id, number);
        });
    }
    return true;
}

void XwDisplay::setUnderscan(std::int32_t value) const {
    writeSetting(_displayID, "setUnderscan", std::to_string(value), [value](sim::DisplaySpec& display) {
        // Writes to a display without underscan are dropped. Otherwise the value is clamped to the
        // range: with a range of 0 to 10, a request of 15 stores 10 and -3 stores 0.
        if (display.underscan.supported)
            display.underscan.value = std::clamp(value, display.underscan.minimum, display.underscan.maximum);
    });
}

void XwDisplay::setOverscanEnabled(bool enabled) const {
    writeSetting(_displayID, "setOverscanEnabled", sim::journalText(enabled), [enabled](sim::DisplaySpec& display) {
        // Only displays that support overscan take the change; others keep their setting silently.
        if (display.supportsOverscan) display.overscanEnabled = enabled;
    });
}

void XwDisplay::setPreferHDRModes(bool prefer) const {
    writeSetting(_displayID, "setPreferHDRModes", sim::journalText(prefer), [prefer](sim::DisplaySpec& display) {
        // The preference is stored only on displays that have HDR modes.
        if (display.hasHDRModes) display.preferHDRModes = prefer;
    });
}

XwDisplayEnclosurePreviewRef XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                                const KrType& typeIdentifier,
                                                                XwDisplayEnclosurePreviewOrientation orientation,
                                                                bool fallback) {
    // fallback is only journalled here; it does not change whether a preview is made. The
    // preview's kind comes from the type identifier.
    return catalogued(
        "displayEnclosurePreview", std::nullopt, sim::hasTypePreview(typeIdentifier.identifier()), size, orientation,
        "type=" + sim::journalText(typeIdentifier.identifier()) + ", fallback=" + sim::journalText(fallback),
        sim::enclosureKindForType(typeIdentifier.identifier()));
}

XwDisplayEnclosurePreviewRef XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                                std::uint32_t vendorID, std::uint32_t productID,
                                                                XwDisplayEnclosurePreviewOrientation orientation,
                                                                bool fallback) {
    // A vendor and product lookup is always drawn as a monitor.
    return catalogued("displayEnclosurePreview", std::nullopt, sim::hasVendorPreview(vendorID, productID), size,
                      orientation,
                      "vendor=" + std::to_string(vendorID) + ", product=" + std::to_string(productID) +
                          ", fallback=" + sim::journalText(fallback),
                      sim::EnclosureKind::monitor);
}

XwDisplayEnclosurePreviewRef XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                                const KrType& typeIdentifier,
                                                                XwDisplayEnclosurePreviewOrientation orientation) {
    return catalogued("displayEnclosurePreview", std::nullopt, sim::hasTypePreview(typeIdentifier.identifier()), size,
                      orientation, "type=" + sim::journalText(typeIdentifier.identifier()),
                      sim::enclosureKindForType(typeIdentifier.identifier()));
}

XwDisplayEnclosurePreviewRef XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                                bool fallback) const {
    auto machine = sim::Machine::shared();
    bool present;
    // These defaults stay when the display is unknown, but then present is false and no preview is
    // made anyway.
    XwDisplayEnclosurePreviewOrientation orientation = 0;
    sim::EnclosureKind kind = sim::EnclosureKind::monitor;
    {
        auto guard = machine->lock();
        const auto* display = machine->world().find(_displayID);
        // A known display has no preview when a large one is asked for and the world marks it as
        // lacking one. Small previews are not affected by that mark.
        present = display != nullptr &&
                  !(size == XwDisplayEnclosurePreviewSize::large && machine->world().lacksLargePreview(_displayID));
        if (display) {
            // The preview takes the display's current rotation, so a quarter turn draws it turned.
            orientation = display->orientation;
            kind = enclosureKindOf(*display);
        }
    }
    return catalogued("displayEnclosurePreview", _displayID, present, size, orientation,
                      displayArgument(_displayID) + ", fallback=" + sim::journalText(fallback), kind);
}

XwDisplayEnclosurePreviewRef XwDisplay::displayEnclosurePreview(XwDisplayEnclosurePreviewSize size) const {
    // Delegates with fallback false, so this journals the same way as the two-argument call.
    return displayEnclosurePreview(size, false);
}

// The hash uses only the display ID. Objects that isEqual treats as equal therefore hash alike,
// and objects from different configurations collide without comparing equal.
std::size_t XwDisplay::hash() const { return std::hash<std::int32_t>{}(_displayID); }

std::string XwDisplay::description() const {
    // For example, display 3 handed out in configuration 7 reads "XwDisplay 3 (configuration 7)".
    return "XwDisplay " + std::to_string(_displayID) + " (configuration " + std::to_string(_configuration) + ")";
}
