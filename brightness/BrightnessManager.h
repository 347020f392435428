#pragma once

#include "core/Forward.h"

#include "platform/Lucerny.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace displays {

class BrightnessModule;

// The pane's one client of the brightness framework's per-display brightness properties:
// reads a property for a brightness module, starts and stops the change notifications of a
// display's five watched properties as its module is activated and deactivated, and routes
// every change, on main, to the brightness module of the display concerned. Its callback
// holds it weakly. One shared instance, made on first use and dropped at a runtime reset;
// main actor only (the callback hops there first).
class BrightnessManager : public std::enable_shared_from_this<BrightnessManager> {
public:
    static std::shared_ptr<BrightnessManager> shared();
    BrightnessManager();
    ~BrightnessManager();

    // The five watched keys, in the order they are registered.
    static const std::vector<std::string>& monitoredKeys();

    // The property as a number, or none when the framework gives nothing or no number.
    std::optional<ZqNumber> copyProperty(const std::string& key, std::uint32_t display);
    void startMonitoring(const BrightnessModule& module);
    void stopMonitoring(const BrightnessModule& module);
    // Routes one change to the display's brightness module. A display number outside the
    // 32-bit display IDs is dropped with an error line.
    void handleDisplayNotificationCallback(std::int64_t display, const std::string& key, const ZqNumber& value);

    LumentisClient& dsClient() { return *_dsClient; }

private:
    void installCallback();

    std::unique_ptr<LumentisClient> _dsClient;
};

}  // namespace displays
