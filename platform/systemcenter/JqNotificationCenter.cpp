/*
 * Keeps the centre's observer registrations in the machine's SystemCenterPart and delivers posts
 * on the main queue. Adding and removing edit the list under the machine's access, then close the
 * displaced registration outside it. A post copies the matching registrations under the access and
 * queues one main-queue block for each of them. Every block checks isOpen under that
 * registration's own gate, so a registration closed between the post and its delivery gets no
 * callback. The object and suspension arguments are never read.
 */
#include "platform/systemcenter/JqNotificationCenter.h"

#include "platform/runtime/MainQueue.h"
#include "platform/sim/MachineAccess.h"

#include <algorithm>

// An empty type: only the address of the one static instance is used as the handle.
struct JqNotificationCenter {};

namespace sim {

// A present section is read as an object, and nothing is taken from it.
std::unique_ptr<SystemCenterPart> SystemCenterPart::fromScenario(const JsonNode& section, Machine&) {
    if (section.isPresent()) section.object().finish();
    return std::make_unique<SystemCenterPart>();
}

std::size_t SystemCenterPart::observerCount(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(registrations.begin(), registrations.end(), [&](const auto& r) { return r->name == name; }));
}

}  // namespace sim

namespace {

constexpr const char* kFramework = "Kernova";
using Access = sim::MachineAccess<sim::SystemCenterPart>;

// Removes and returns the registration for this observer and name, or null if there is none. Since
// adding replaces, at most one registration matches.
std::shared_ptr<sim::SystemCenterPart::Registration> take(sim::SystemCenterPart& part, const void* observer,
                                                          const std::string& name) {
    auto found = std::find_if(part.registrations.begin(), part.registrations.end(),
                              [&](const auto& r) { return r->observer == observer && r->name == name; });
    if (found == part.registrations.end()) return nullptr;
    auto taken = *found;
    part.registrations.erase(found);
    return taken;
}

// Taking the gate waits for any callback that another thread is running for this registration. The
// recursive mutex lets a callback that removes its own registration on main re-enter without
// blocking itself.
void close(const std::shared_ptr<sim::SystemCenterPart::Registration>& registration) {
    if (!registration) return;
    std::lock_guard gate(registration->gate);
    registration->isOpen = false;
}

}  // namespace

JqNotificationCenterRef JqNotificationCenterGetDistributedCenter() {
    static JqNotificationCenter center;
    return &center;
}

void JqNotificationCenterAddObserver(JqNotificationCenterRef, const void* observer, JqNotificationCallback callback,
                                     const std::string& name, const void*, int) {
    std::shared_ptr<sim::SystemCenterPart::Registration> replaced;
    {
        Access access(kFramework);
        replaced = take(access.part(), observer, name);
        auto added = std::make_shared<sim::SystemCenterPart::Registration>();
        added->observer = observer;
        added->name = name;
        added->callback = std::move(callback);
        access.part().registrations.push_back(std::move(added));
        access.record("JqNotificationCenterAddObserver", "name=" + name, "");
    }
    // The replaced registration is closed after the machine's access ends, so waiting for one of
    // its running callbacks does not hold the machine's lock.
    close(replaced);
}

void JqNotificationCenterRemoveObserver(JqNotificationCenterRef, const void* observer, const std::string& name,
                                        const void*) {
    std::shared_ptr<sim::SystemCenterPart::Registration> removed;
    {
        Access access(kFramework);
        removed = take(access.part(), observer, name);
        access.record("JqNotificationCenterRemoveObserver", "name=" + name, removed ? "removed" : "none");
    }
    close(removed);
}

void JqNotificationCenterPostNotification(JqNotificationCenterRef center, const std::string& name, const void* object) {
    std::vector<std::shared_ptr<sim::SystemCenterPart::Registration>> targets;
    {
        Access access(kFramework);
        for (const auto& registration : access.part().registrations)
            if (registration->name == name) targets.push_back(registration);
        // The journal records how many registrations matched the name.
        access.record("JqNotificationCenterPostNotification", "name=" + name, std::to_string(targets.size()));
    }
    for (const auto& registration : targets) {
        // Each block keeps its registration alive through the shared pointer even after the
        // registration is removed from the list.
        runtime::mainQueueAsync([registration, center, object] {
            std::lock_guard gate(registration->gate);
            if (registration->isOpen)
                registration->callback(center, registration->observer, registration->name, object);
        });
    }
}
