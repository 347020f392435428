#pragma once

#include <algorithm>
#include <optional>
#include <vector>

// The order of the displays in a request to make one display a mirror of another. Pure;
// any thread. `Same` tells whether two platform display objects are the same display.
namespace displays {

// The target first, then the display that becomes its mirror, then the other members of
// the target's set and, when the display is itself the source of a set, the members of its
// own set; each display once, in the order it is first met.
template <class PlatformDisplay, class Same>
std::vector<PlatformDisplay> mirrorSetRequest(const PlatformDisplay& target, const PlatformDisplay& display,
                                              const std::vector<PlatformDisplay>& targetSet,
                                              const std::optional<std::vector<PlatformDisplay>>& displayOwnSet,
                                              Same same) {
    std::vector<PlatformDisplay> request{target, display};
    auto appendNew = [&](const std::vector<PlatformDisplay>& members) {
        for (const auto& member : members) {
            const bool listed = std::any_of(request.begin(), request.end(),
                                            [&](const PlatformDisplay& other) { return same(other, member); });
            if (!listed) request.push_back(member);
        }
    };
    appendNew(targetSet);
    if (displayOwnSet) appendNew(*displayOwnSet);
    return request;
}

}  // namespace displays
