/*
 * Answers the window-server calls from the shared machine. Each call copies the state it needs
 * while holding the machine's lock. Where injected faults apply, they are checked before any state
 * is read. Output pointers are written and the call is journalled only after the lock is released;
 * most calls journal under the window-server framework, while JvDisplayIsOnline journals under
 * "Lattica".
 */
#include "platform/windowserver/Jvs.h"

#include "platform/sim/JournalText.h"
#include "platform/sim/ModeCatalogue.h"
#include "platform/windowserver/WindowServerCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using sim::displayArgument;
using sim::journalled;

// A display without its own service number gets this base plus its ID: display 3 answers 0x2003.
constexpr JvsService kFirstService = 0x2000;

// Writes little-endian: 0x01020304 becomes the bytes 04 03 02 01 at offset through offset+3.
void putInt32(std::uint8_t* bytes, std::size_t offset, std::int32_t value) {
    auto raw = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(raw >> (8 * i));
}

}  // namespace

JvsConnectionID JvsMainConnectionID() {
    auto machine = sim::Machine::shared();
    JvsConnectionID connection;
    {
        auto guard = machine->lock();
        connection = machine->system().windowServer.mainConnectionID;
    }
    return journalled(*machine, "JvsMainConnectionID", "", connection);
}

// Only the safe-boot state is answered. Any other state answers 0 without taking the lock.
std::int32_t JvsServerOperationState(std::uint32_t state) {
    auto machine = sim::Machine::shared();
    std::int32_t answer = 0;
    if (state == kJvsServerOperationStateSafeBoot) {
        auto guard = machine->lock();
        answer = machine->system().windowServer.safeBoot ? 1 : 0;
    }
    return journalled(*machine, "JvsServerOperationState", "state=" + std::to_string(state), answer);
}

// The connection only appears in the journal; it plays no part in finding the mode.
std::int32_t JvsGetSpaceManagementMode(JvsConnectionID connection) {
    auto machine = sim::Machine::shared();
    std::int32_t mode;
    {
        auto guard = machine->lock();
        mode = machine->system().windowServer.spaceManagementMode;
    }
    return journalled(*machine, "JvsGetSpaceManagementMode", "connection=" + std::to_string(connection), mode);
}

// An injected status takes precedence even over a null count. A null displays pointer is allowed
// and only the count is written, so a caller can ask for the count alone.
JvsError JvsGetDisplayList(std::uint32_t maxDisplays, JvsDirectDisplayID* displays, std::uint32_t* count) {
    auto machine = sim::Machine::shared();
    auto arguments = "max=" + std::to_string(maxDisplays);
    if (auto status = sim::injectedStatus(*machine, "JvsGetDisplayList", std::nullopt))
        return journalled(*machine, "JvsGetDisplayList", arguments, status);
    if (count == nullptr) return journalled(*machine, "JvsGetDisplayList", arguments, kJvsErrorIllegalArgument);
    std::vector<std::int32_t> listed;
    {
        auto guard = machine->lock();
        for (const auto& display : machine->world().displays()) {
            // Stops at maxDisplays in world order. With a maximum of 0, the check succeeds before
            // the first push, and the count is 0.
            if (listed.size() == maxDisplays) break;
            listed.push_back(display.id);
        }
    }
    if (displays != nullptr) std::copy(listed.begin(), listed.end(), displays);
    *count = static_cast<std::uint32_t>(listed.size());
    machine->journal().record(sim::kWindowServerFramework, "JvsGetDisplayList", arguments,
                              "0 " + sim::journalText(listed));
    return kJvsErrorSuccess;
}

JvsService JvsServiceForDisplayNumber(JvsDirectDisplayID display) {
    auto machine = sim::Machine::shared();
    JvsService service = 0;
    // An injected fault or an unknown display both answer service 0, and the journal shows 0
    // either way.
    if (!machine->faults().take("JvsServiceForDisplayNumber", display)) {
        auto guard = machine->lock();
        if (const auto* found = machine->world().find(display))
            service = found->service.value_or(kFirstService + static_cast<JvsService>(found->id));
    }
    machine->journal().record(sim::kWindowServerFramework, "JvsServiceForDisplayNumber", displayArgument(display),
                              std::to_string(service));
    return service;
}

JvsError JvsGetDisplayBounds(JvsDirectDisplayID display, JvRect* bounds) {
    auto machine = sim::Machine::shared();
    if (auto status = sim::injectedStatus(*machine, "JvsGetDisplayBounds", display))
        return journalled(*machine, "JvsGetDisplayBounds", displayArgument(display), status);
    std::optional<JvRect> found;
    {
        auto guard = machine->lock();
        if (const auto* spec = machine->world().find(display)) found = spec->bounds;
    }
    // An unknown display and a null bounds pointer both answer illegal argument; the world is not
    // asked again.
    if (!found || bounds == nullptr)
        return journalled(*machine, "JvsGetDisplayBounds", displayArgument(display), kJvsErrorIllegalArgument);
    *bounds = *found;
    machine->journal().record(sim::kWindowServerFramework, "JvsGetDisplayBounds", displayArgument(display),
                              "0 " + sim::journalText(*found));
    return kJvsErrorSuccess;
}

JvsError JvsGetCurrentDisplayMode(JvsDirectDisplayID display, std::int32_t* modeNumber) {
    auto machine = sim::Machine::shared();
    if (auto status = sim::injectedStatus(*machine, "JvsGetCurrentDisplayMode", display))
        return journalled(*machine, "JvsGetCurrentDisplayMode", displayArgument(display), status);
    std::optional<std::int32_t> current;
    {
        auto guard = machine->lock();
        if (const auto* spec = machine->world().find(display)) current = spec->currentMode;
    }
    // As with bounds, an unknown display and a null output pointer share the illegal-argument
    // answer.
    if (!current || modeNumber == nullptr)
        return journalled(*machine, "JvsGetCurrentDisplayMode", displayArgument(display), kJvsErrorIllegalArgument);
    *modeNumber = *current;
    machine->journal().record(sim::kWindowServerFramework, "JvsGetCurrentDisplayMode", displayArgument(display),
                              "0 mode " + std::to_string(*current));
    return kJvsErrorSuccess;
}

JvsError JvsGetDisplayModeDescriptionOfLength(JvsDirectDisplayID display, std::int32_t modeNumber, void* buffer,
                                              std::size_t length) {
    auto machine = sim::Machine::shared();
    auto arguments =
        displayArgument(display) + ", mode=" + std::to_string(modeNumber) + ", length=" + std::to_string(length);
    if (auto status = sim::injectedStatus(*machine, "JvsGetDisplayModeDescriptionOfLength", display))
        return journalled(*machine, "JvsGetDisplayModeDescriptionOfLength", arguments, status);
    std::optional<sim::ModeSpec> mode;
    {
        auto guard = machine->lock();
        // The loop does not stop at the first match, so if a display listed a mode number twice,
        // the last match would win.
        if (const auto* spec = machine->world().find(display))
            for (const auto& candidate : spec->modes)
                if (candidate.number == modeNumber) mode = candidate;
    }
    // A buffer shorter than kJvsModeDescriptionLength is refused. A longer one has only its first
    // kJvsModeDescriptionLength bytes written.
    if (!mode || buffer == nullptr || length < kJvsModeDescriptionLength)
        return journalled(*machine, "JvsGetDisplayModeDescriptionOfLength", arguments, kJvsErrorIllegalArgument);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    // Zeroing first leaves bytes 4 to 7, and everything after byte 23, as zero.
    std::memset(bytes, 0, kJvsModeDescriptionLength);
    putInt32(bytes, 0, mode->number);
    putInt32(bytes, 8, mode->width);
    putInt32(bytes, 12, mode->height);
    putInt32(bytes, 16, sim::fixedPointRate(mode->refreshRate));
    // The scale is stored in thousandths, rounded: 2.0 becomes 2000.
    putInt32(bytes, 20, static_cast<std::int32_t>(std::lround(mode->scale * 1000)));
    return journalled(*machine, "JvsGetDisplayModeDescriptionOfLength", arguments, kJvsErrorSuccess);
}

bool JvsIsHDRSupported() {
    auto machine = sim::Machine::shared();
    bool supported;
    {
        auto guard = machine->lock();
        supported = machine->system().windowServer.hdrSupported;
    }
    machine->journal().record(sim::kWindowServerFramework, "JvsIsHDRSupported", "", sim::journalText(supported));
    return supported;
}

bool JvsIsHDREnabled() {
    auto machine = sim::Machine::shared();
    bool enabled;
    {
        auto guard = machine->lock();
        enabled = machine->system().windowServer.hdrEnabled;
    }
    machine->journal().record(sim::kWindowServerFramework, "JvsIsHDREnabled", "", sim::journalText(enabled));
    return enabled;
}

// An injected failure leaves the HDR state untouched. Without HDR support the enabled flag keeps
// its value, and the call answers kJvsErrorNoneAvailable.
JvsError JvsEnableHDR(bool enabled) {
    auto machine = sim::Machine::shared();
    JvsError status = sim::injectedStatus(*machine, "JvsEnableHDR", std::nullopt);
    if (status == kJvsErrorSuccess) {
        auto guard = machine->lock();
        auto& server = machine->system().windowServer;
        if (server.hdrSupported) {
            server.hdrEnabled = enabled;
        } else {
            status = kJvsErrorNoneAvailable;
        }
    }
    return journalled(*machine, "JvsEnableHDR", "enabled=" + sim::journalText(enabled), status);
}

std::optional<plist::Value> JvsCopyDisplayInfoDictionary(JvsDirectDisplayID display) {
    auto machine = sim::Machine::shared();
    std::optional<plist::Value> info;
    // An injected fault and an unknown display both give no dictionary. A known display gives
    // exactly three integer entries: vendor, product and serial number.
    if (!machine->faults().take("JvsCopyDisplayInfoDictionary", display)) {
        auto guard = machine->lock();
        if (const auto* spec = machine->world().find(display)) {
            info = plist::Value(plist::Dictionary{
                {kJvsDisplayVendorID, plist::Value(static_cast<std::int64_t>(spec->vendorID))},
                {kJvsDisplayProductID, plist::Value(static_cast<std::int64_t>(spec->productID))},
                {kJvsDisplaySerialNumber, plist::Value(static_cast<std::int64_t>(spec->serialNumber))},
            });
        }
    }
    machine->journal().record(sim::kWindowServerFramework, "JvsCopyDisplayInfoDictionary", displayArgument(display),
                              info ? "dictionary" : "none");
    return info;
}

// An unknown display counts as offline. Unlike the other calls here, this one journals under
// "Lattica" and has no injected fault.
bool JvDisplayIsOnline(JvsDirectDisplayID display) {
    auto machine = sim::Machine::shared();
    bool online = false;
    {
        auto guard = machine->lock();
        if (const auto* spec = machine->world().find(display)) online = spec->isOnline;
    }
    machine->journal().record("Lattica", "JvDisplayIsOnline", displayArgument(display), sim::journalText(online));
    return online;
}
