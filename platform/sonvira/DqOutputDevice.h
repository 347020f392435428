#pragma once

#include <memory>
#include <string>
#include <vector>

// A device the screen can be sent to: a streaming receiver, or the computer itself
// (sharedLocalDevice()). An immutable snapshot shared by reference (DqOutputDeviceRef),
// readable on any executor. Two devices are equal when the framework's identifiers are;
// names may repeat.
class DqOutputDevice {
public:
    DqOutputDevice(std::string deviceID, std::string name) : _deviceID(std::move(deviceID)), _name(std::move(name)) {}

    // The computer itself as an output device; one object per machine.
    static std::shared_ptr<const DqOutputDevice> sharedLocalDevice();

    const std::string& deviceID() const { return _deviceID; }
    const std::string& name() const { return _name; }
    // "DqOutputDevice(id: living-room, name: Living Room)".
    std::string description() const;
    bool isEqual(const DqOutputDevice& other) const { return _deviceID == other._deviceID; }
    friend bool operator==(const DqOutputDevice& a, const DqOutputDevice& b) { return a.isEqual(b); }

private:
    std::string _deviceID;
    std::string _name;
};

using DqOutputDeviceRef = std::shared_ptr<const DqOutputDevice>;

// The receivers a discovery session has found, split as the system lists them. A snapshot.
class DqAvailableOutputDevices {
public:
    DqAvailableOutputDevices(std::vector<DqOutputDeviceRef> recentlyUsedDevices,
                             std::vector<DqOutputDeviceRef> otherDevices)
        : _recentlyUsedDevices(std::move(recentlyUsedDevices)), _otherDevices(std::move(otherDevices)) {}

    const std::vector<DqOutputDeviceRef>& recentlyUsedDevices() const { return _recentlyUsedDevices; }
    const std::vector<DqOutputDeviceRef>& otherDevices() const { return _otherDevices; }

private:
    std::vector<DqOutputDeviceRef> _recentlyUsedDevices;
    std::vector<DqOutputDeviceRef> _otherDevices;
};
