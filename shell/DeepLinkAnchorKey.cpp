/*
 * Converts each anchor key to its raw text and back, and tags a view with a key. deepLinkAnchorKey
 * inverts rawValue by scanning kAllDeepLinkAnchorKeys.
 */
#include "shell/DeepLinkAnchorKey.h"

namespace displays {

std::string_view rawValue(DeepLinkAnchorKey key) {
    switch (key) {
        case DeepLinkAnchorKey::advancedSection: return "advancedSection";
        case DeepLinkAnchorKey::ambienceSection: return "ambienceSection";
        case DeepLinkAnchorKey::arrangementSection: return "arrangementSection";
        case DeepLinkAnchorKey::characteristicSection: return "characteristicSection";
        case DeepLinkAnchorKey::displaysSection: return "displaysSection";
        case DeepLinkAnchorKey::miscellaneousSection: return "miscellaneousSection";
        case DeepLinkAnchorKey::dusklumeSection: return "dusklumeSection";
        case DeepLinkAnchorKey::profileSection: return "profileSection";
        case DeepLinkAnchorKey::resolutionSection: return "resolutionSection";
        case DeepLinkAnchorKey::tandelSection: return "tandelSection";
    }
    // Reached only for a value outside the named cases, and returns an empty view.
    return {};
}

std::optional<DeepLinkAnchorKey> deepLinkAnchorKey(std::string_view raw) {
    for (auto key : kAllDeepLinkAnchorKeys) {
        // A linear scan of the ten keys; the raw values are distinct, so at most one matches.
        if (rawValue(key) == raw) return key;
    }
    return std::nullopt;
}

zentra::View DeepLinkModifier::apply(zentra::View content) const {
    // The same raw text serves as both the view's identity and its accessibility identifier.
    std::string raw(rawValue(navKey));
    return content.id(zentra::ViewId(raw)).accessibilityIdentifier(raw);
}

}  // namespace displays
