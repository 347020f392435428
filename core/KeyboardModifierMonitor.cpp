#include "core/KeyboardModifierMonitor.h"

#include "core/ModifierFlags.h"

#include "platform/runtime/ResetScopedInstance.h"

namespace displays {

namespace {}  // namespace

std::shared_ptr<KeyboardModifierMonitor> KeyboardModifierMonitor::shared() {
    // The flags at launch belong to one run of the runtime: a reset starts a new "launch".
    auto& slot = runtime::resetScopedSlot<KeyboardModifierMonitor>();
    if (!slot) {
        slot = std::shared_ptr<KeyboardModifierMonitor>(new KeyboardModifierMonitor());
        slot->installMonitor();
    }
    return slot;
}

KeyboardModifierMonitor::KeyboardModifierMonitor() : _launchFlags(maskedModifierFlags(ZqEvent::modifierFlags())) {}

KeyboardModifierMonitor::~KeyboardModifierMonitor() {
    if (_eventMonitor) ZqEvent::removeMonitor(_eventMonitor);
}

void KeyboardModifierMonitor::installMonitor() {
    std::weak_ptr<KeyboardModifierMonitor> weak = weak_from_this();
    _eventMonitor =
        ZqEvent::addGlobalMonitorForEventsMatchingMask(ZqEventMaskFlagsChanged, [weak](const ZqEvent& event) {
            if (auto self = weak.lock()) self->flagsChanged(event);
        });
}

void KeyboardModifierMonitor::flagsChanged(const ZqEvent& event) {
    // Caps Lock and Shift produce events too; after masking they often change nothing, and
    // then no reader hears of them.
    _flags.set(maskedModifierFlags(event.eventModifierFlags()));
}

}  // namespace displays
