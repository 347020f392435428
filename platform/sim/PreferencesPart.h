#pragma once

#include "platform/sim/FrameworkPart.h"

#include "platform/preferences/PreferenceStore.h"

#include <memory>
#include <string_view>
#include <vector>

namespace sim {

// The machine's preset preferences (kernova::setPreferencePresets): values that stand in
// for keys the store does not hold, such as the activity hand-over keys the advanced sheet
// reads, so that no test or script needs a prepared preference folder. Installing the
// machine presets them; a machine without the section presets none.
//
// Scenario section "preferences": domains, each with its keys and their values:
//   { "com.tavrel.weftline": { "ActivityAdvertisingAllowed": false },
//     "com.tavrel.displays-pane": { "showListByDefault": true } }
// A value is a Boolean, a number (integral ones become integers), a text, a list or a
// dictionary of those; a domain must be one a preference file can be named after.
class PreferencesPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "preferences";
    static std::unique_ptr<PreferencesPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints() { return {}; }

    explicit PreferencesPart(kernova::PreferencePresets presets) : _presets(std::move(presets)) {}
    const kernova::PreferencePresets& presets() const { return _presets; }
    void installed() override;

private:
    kernova::PreferencePresets _presets;
};

}  // namespace sim
