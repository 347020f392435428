#pragma once

#include "platform/Notara.h"
#include "platform/halcyra/ZqEvent.h"

#include <cstdint>
#include <memory>

namespace displays {

// Which modifier keys were held when the monitor was made (launchFlags) and which are held
// now (flags, empty until the first flags-changed event), both masked to bits 18 to 31 so
// that Caps Lock and Shift never show. One shared instance, made on first use; a runtime
// reset drops it so that each test starts with a fresh one. Main actor only.
class KeyboardModifierMonitor : public notara::Observable,
                                public std::enable_shared_from_this<KeyboardModifierMonitor> {
public:
    static std::shared_ptr<KeyboardModifierMonitor> shared();
    ~KeyboardModifierMonitor();

    std::uint64_t launchFlags() const { return _launchFlags; }
    // Observed: readers are told only when the masked flags change.
    std::uint64_t flags() const { return _flags.get(); }
    // None when the toolkit gave no monitor; flags() then stays empty.
    const ZqEventMonitorRef& eventMonitor() const { return _eventMonitor; }

private:
    KeyboardModifierMonitor();
    void installMonitor();
    void flagsChanged(const ZqEvent& event);

    const std::uint64_t _launchFlags;
    ZqEventMonitorRef _eventMonitor;
    notara::Observed<std::uint64_t> _flags{*this, "flags", 0};
};

}  // namespace displays
