#include "platform/sim/FrameworkPart.h"
#include "platform/sim/PreferencesPart.h"

#include <map>
#include <mutex>

namespace sim {

namespace {

struct SectionRegistry {
    // The sections of the machine's own, registered here so that every program that links
    // the machine has them: the preset preferences.
    SectionRegistry() {
        factories.emplace(std::string(PreferencesPart::kSection),
                          [](const JsonNode& section, Machine& machine) -> std::unique_ptr<FrameworkPart> {
                              return PreferencesPart::fromScenario(section, machine);
                          });
    }
    std::mutex mutex;
    std::map<std::string, PartFactory, std::less<>> factories;
};

// Registrations run during static initialisation, in any order: a function-local registry
// exists before the first of them.
SectionRegistry& sectionRegistry() {
    static SectionRegistry instance;
    return instance;
}

}  // namespace

void registerSection(std::string key, PartFactory factory, const std::vector<FaultPoint>& faultPoints) {
    declareFaultPoints(faultPoints);
    auto& shared = sectionRegistry();
    std::lock_guard guard(shared.mutex);
    shared.factories.emplace(std::move(key), std::move(factory));
}

bool isRegisteredSection(std::string_view key) {
    auto& shared = sectionRegistry();
    std::lock_guard guard(shared.mutex);
    return shared.factories.contains(key);
}

PartFactory sectionFactory(std::string_view key) {
    auto& shared = sectionRegistry();
    std::lock_guard guard(shared.mutex);
    auto found = shared.factories.find(key);
    return found == shared.factories.end() ? PartFactory{} : found->second;
}

std::vector<std::string> registeredSections() {
    auto& shared = sectionRegistry();
    std::lock_guard guard(shared.mutex);
    std::vector<std::string> keys;
    for (const auto& [key, factory] : shared.factories) keys.push_back(key);
    return keys;
}

}  // namespace sim
