/*
 * Builds the log texts of displays and devices and tells from a device's model whether it is
 * simulated.
 */
#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/crossdeck/CrossdeckDisplay.h"

// The textual forms of the framework's value objects, for log lines and test failures.

std::string CrossdeckDisplay::description() const {
    const auto& rect = _values.screenRect;
    // A display without a name prints an empty name, as in "name: , rect: (...)".
    return "CrossdeckDisplay(id: " + std::to_string(_values.id.rawValue()) +
           ", name: " + _values.displayName.value_or("") + ", rect: (" + JvFloatText(rect.origin.x) + ", " +
           JvFloatText(rect.origin.y) + ", " + JvFloatText(rect.size.width) + ", " + JvFloatText(rect.size.height) +
           "))";
}

bool CrossdeckDevice::DeviceType::isSimulator(std::string_view model) {
    // A case-sensitive substring test anywhere in the model: "Tablet Simulator (2)" matches,
    // "simulator" does not.
    return model.find("Simulator") != std::string_view::npos;
}

std::string CrossdeckDevice::description() const {
    // The ID prints as its UUID string.
    return "CrossdeckDevice(id: " + _id.uuid().uuidString() + ", name: " + _displayName + ", model: " + _model + ")";
}
