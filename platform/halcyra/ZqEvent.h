#pragma once

#include <cstdint>
#include <functional>
#include <memory>

using ZqEventModifierFlags = std::uint64_t;
inline constexpr ZqEventModifierFlags ZqEventModifierFlagCapsLock = 0x10000;
inline constexpr ZqEventModifierFlags ZqEventModifierFlagShift = 0x20000;
inline constexpr ZqEventModifierFlags ZqEventModifierFlagControl = 0x40000;
inline constexpr ZqEventModifierFlags ZqEventModifierFlagOption = 0x80000;
inline constexpr ZqEventModifierFlags ZqEventModifierFlagCommand = 0x100000;
// The device-independent flags: bits 16 to 31.
inline constexpr ZqEventModifierFlags ZqEventModifierFlagDeviceIndependentFlagsMask = 0xffff0000;

using ZqEventMask = std::uint64_t;
inline constexpr ZqEventMask ZqEventMaskFlagsChanged = 0x1000;

enum class ZqEventType : std::uint32_t { flagsChanged = 12 };

class ZqEventMonitor;
// The handle of a global monitor; none (null) when the toolkit gave none.
using ZqEventMonitorRef = std::shared_ptr<ZqEventMonitor>;

// An input event as a global monitor sees it, and the toolkit's class-level view of the
// keyboard: the modifier flags held now and global monitors of events. Values of this type
// are made by the machine and handed to monitor handlers on main.
class ZqEvent {
public:
    using Handler = std::function<void(const ZqEvent&)>;

    // The modifier flags held now, read afresh from the machine at every call (any thread).
    static ZqEventModifierFlags modifierFlags();
    // Installs a monitor for the events of `mask`; its handler runs on main, once per event.
    // Answers none when the machine makes the call fail.
    static ZqEventMonitorRef addGlobalMonitorForEventsMatchingMask(ZqEventMask mask, Handler handler);
    // After it returns, the handler is not called again.
    static void removeMonitor(const ZqEventMonitorRef& monitor);

    ZqEvent(ZqEventType type, ZqEventModifierFlags flags) : _type(type), _flags(flags) {}
    ZqEventType type() const { return _type; }
    // The flags this event carries (the instance property; the class property is above).
    ZqEventModifierFlags eventModifierFlags() const { return _flags; }

private:
    ZqEventType _type;
    ZqEventModifierFlags _flags;
};

class ZqEventMonitor {
public:
    explicit ZqEventMonitor(std::uint64_t number) : _number(number) {}
    std::uint64_t number() const { return _number; }

private:
    std::uint64_t _number;
};
