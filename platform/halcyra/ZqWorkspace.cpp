/*
 * Implements the workspace and the system beep on the shared simulated machine, which runs
 * nothing. Each call takes the machine's lock only while it reads or changes the system state
 * (applications, launches, opened URLs, beep count), then journals under "Halcyra" after releasing
 * it. Fault points named after the call are taken before the state is touched; a taken fault skips
 * the change and reports failure.
 */
#include "platform/halcyra/ZqWorkspace.h"

#include "platform/sim/Machine.h"
#include "platform/sim/SystemState.h"

#include <algorithm>

namespace {

// Journal form of a list, "[a, b]": a separator is added only once something follows the opening
// bracket, so {"-x", "y"} gives "[-x, y]" and an empty list gives "[]".
std::string joined(const std::vector<std::string>& parts) {
    std::string text = "[";
    for (const auto& part : parts) text += (text.size() > 1 ? ", " : "") + part;
    return text + "]";
}

}  // namespace

std::shared_ptr<ZqWorkspace> ZqWorkspace::sharedWorkspace() {
    return sim::Machine::shared()->instance<ZqWorkspace>([] { return std::make_shared<ZqWorkspace>(); });
}

std::vector<ZqRunningApplicationRef> ZqWorkspace::runningApplications() const {
    auto machine = sim::Machine::shared();
    std::vector<ZqRunningApplicationRef> running;
    {
        // Held only for the scan; the count is journalled after the lock is released. An empty
        // bundle identifier is reported as none.
        auto guard = machine->lock();
        for (const auto& application : machine->system().applications)
            if (application.isRunning)
                running.push_back(std::make_shared<const ZqRunningApplication>(
                    application.bundleIdentifier.empty() ? std::nullopt : std::optional(application.bundleIdentifier)));
    }
    machine->journal().record("Halcyra", "runningApplications", "", std::to_string(running.size()));
    return running;
}

std::optional<std::string> ZqWorkspace::URLForApplicationWithBundleIdentifier(
    const std::string& bundleIdentifier) const {
    auto machine = sim::Machine::shared();
    std::optional<std::string> url;
    // A taken fault skips the lookup, so the result and the journal read "none" just as for an
    // unknown identifier; when entries share an identifier, the first in list order wins.
    if (!machine->faults().take("URLForApplicationWithBundleIdentifier")) {
        auto guard = machine->lock();
        const auto& applications = machine->system().applications;
        auto found = std::find_if(applications.begin(), applications.end(), [&](const auto& application) {
            return application.bundleIdentifier == bundleIdentifier;
        });
        if (found != applications.end()) url = found->url;
    }
    machine->journal().record("Halcyra", "URLForApplicationWithBundleIdentifier", bundleIdentifier,
                              url.value_or("none"));
    return url;
}

void ZqWorkspace::openURL(const std::string& url, const ZqWorkspaceOpenConfiguration& configuration,
                          OpenCompletion completion) {
    auto machine = sim::Machine::shared();
    auto fault = machine->faults().take("openURL");
    std::optional<std::string> application;
    {
        auto guard = machine->lock();
        if (!fault) {
            machine->system().launches.push_back({url, configuration.arguments(), configuration.addsToRecentItems()});
            // No break: when several installed entries share the URL, the last one's identifier is
            // reported.
            for (const auto& installed : machine->system().applications)
                if (installed.url == url) application = installed.bundleIdentifier;
        }
    }
    machine->journal().record("Halcyra", "openURL",
                              url + ", arguments=" + joined(configuration.arguments()) +
                                  ", addsToRecentItems=" + (configuration.addsToRecentItems() ? "true" : "false"),
                              fault ? "error" : "launched");
    if (!completion) return;
    // The error exists only when a fault was taken; the completion is moved into a task on the
    // machine's callback executor, together with copies of the application and the error.
    ZqErrorRef error = fault ? fault->makeError() : nullptr;
    machine->callbackExecutor()->enqueue(
        [completion = std::move(completion), application, error] { completion(application, error); });
}

bool ZqWorkspace::openURL(const std::string& url) {
    auto machine = sim::Machine::shared();
    // Shares the "openURL" fault point with the configured form, but a success lands in openedURLs
    // rather than launches.
    bool opened = !machine->faults().take("openURL");
    if (opened) {
        auto guard = machine->lock();
        machine->system().openedURLs.push_back(url);
    }
    machine->journal().record("Halcyra", "openURL", url, opened ? "true" : "false");
    return opened;
}

void ZqSound::beep() {
    auto machine = sim::Machine::shared();
    {
        auto guard = machine->lock();
        ++machine->system().beepCount;
    }
    machine->journal().record("Halcyra", "beep", "", "");
}
