/*
 * Keeps the module's selectedPolicy in step with the window server's default TV policy. Each
 * update reads it back through validateDefaultTVPolicy. change writes first and stores only once
 * the write succeeds; errors are logged, not returned.
 */
#include "modes/TVDisplayModesModule.h"

#include "core/DisplaysLogger.h"

#include "platform/Nimbrel.h"
#include "platform/windowserver/Jvs.h"

#include <string>

namespace displays {

namespace {

// An unmapped raw value is logged with its number and becomes nullopt.
std::optional<TVPolicy> policyOf(WqsTVConnectDefaultPolicy value) {
    auto policy = tvPolicy(value);
    if (!policy) log(ulog::Level::error, "Unknown or unsupported policy: " + std::to_string(value), "init(_:)");
    return policy;
}

}  // namespace

TVDisplayModesModule::TVDisplayModesModule(const DisplayRef& display) : DisplayModule(display) {}

void TVDisplayModesModule::update() {
    DisplayModule::update();
    validateDefaultTVPolicy();
}

void TVDisplayModesModule::validateDefaultTVPolicy() {
    // Starting at 0 means a failed read still yields a value to convert.
    WqsTVConnectDefaultPolicy value = 0;
    const JvsError error = WqsGetTVConnectDefaultPolicy(JvsMainConnectionID(), &value);
    if (error != kJvsErrorSuccess) {
        log(ulog::Level::error, "Could not read default TV policy. Error: " + std::to_string(error) + ".",
            "validateDefaultTVPolicy()");
    }
    // Runs even after a failed read, so the selection is replaced either way.
    setSelectedPolicy(policyOf(value));
}

void TVDisplayModesModule::change(std::optional<TVPolicy> policy) {
    // A nullopt choice is never sent to the window server; it is only stored.
    if (policy) {
        const JvsError error = WqsSetTVConnectDefaultPolicy(JvsMainConnectionID(), tvPolicyValue(*policy));
        if (error != kJvsErrorSuccess) {
            log(ulog::Level::error, "Could not write default TV policy. Error: " + std::to_string(error) + ".",
                "change(to:)");
            validateDefaultTVPolicy();
            // Returning here keeps the refused policy out of selectedPolicy.
            return;
        }
    }
    setSelectedPolicy(policy);
}

}  // namespace displays
