#include "modes/TVDisplayModesModule.h"

#include "core/DisplaysLogger.h"

#include "platform/Nimbrel.h"
#include "platform/windowserver/Jvs.h"

#include <string>

namespace displays {

namespace {

std::optional<TVPolicy> policyOf(WqsTVConnectDefaultPolicy value) {
    switch (value) {
        case kWqsTVConnectPolicyAsk: return TVPolicy::ask;
        case kWqsTVConnectPolicyMirrorDisplay: return TVPolicy::mirrorDisplay;
        case kWqsTVConnectPolicyMirrorWindow: return TVPolicy::mirrorWindow;
        case kWqsTVConnectPolicyExtend: return TVPolicy::extend;
        default: return std::nullopt;
    }
}

}  // namespace

TVDisplayModesModule::TVDisplayModesModule(const DisplayRef& display) : DisplayModule(display) {}

void TVDisplayModesModule::update() {
    DisplayModule::update();
    validateDefaultTVPolicy();
}

void TVDisplayModesModule::validateDefaultTVPolicy() {
    WqsTVConnectDefaultPolicy value = 0;
    const JvsError error = WqsGetTVConnectDefaultPolicy(JvsMainConnectionID(), &value);
    if (error != kJvsErrorSuccess) {
        log(ulog::Level::error, "Could not read default TV policy. Error: " + std::to_string(error) + ".",
            "validateDefaultTVPolicy()");
    }
    setSelectedPolicy(policyOf(value));
}

}  // namespace displays
