#pragma once

#include "platform/Zentra.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace displays {

// The sections and sheets a deep link can name; the raw value of a key is its case name.
enum class DeepLinkAnchorKey : std::uint8_t {
    advancedSection,
    ambienceSection,
    arrangementSection,
    characteristicSection,
    displaysSection,
    miscellaneousSection,
    dusklumeSection,
    profileSection,
    resolutionSection,
    tandelSection,
};

inline constexpr std::array<DeepLinkAnchorKey, 10> kAllDeepLinkAnchorKeys{
    DeepLinkAnchorKey::advancedSection,    DeepLinkAnchorKey::ambienceSection,
    DeepLinkAnchorKey::arrangementSection, DeepLinkAnchorKey::characteristicSection,
    DeepLinkAnchorKey::displaysSection,    DeepLinkAnchorKey::miscellaneousSection,
    DeepLinkAnchorKey::dusklumeSection,    DeepLinkAnchorKey::profileSection,
    DeepLinkAnchorKey::resolutionSection,  DeepLinkAnchorKey::tandelSection,
};

std::string_view rawValue(DeepLinkAnchorKey key);
// The key whose raw value is exactly `raw` (case-sensitive, whole string), else none.
std::optional<DeepLinkAnchorKey> deepLinkAnchorKey(std::string_view raw);

// Gives a section the identity and the accessibility identifier of the key's raw value, so
// that the page's scroll request for the key finds it.
struct DeepLinkModifier {
    DeepLinkAnchorKey navKey;
    zentra::View apply(zentra::View content) const;
};

}  // namespace displays

// Keys hash as their raw values do.
template <>
struct std::hash<displays::DeepLinkAnchorKey> {
    std::size_t operator()(displays::DeepLinkAnchorKey key) const noexcept {
        return std::hash<std::string_view>{}(displays::rawValue(key));
    }
};
