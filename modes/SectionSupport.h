#pragma once

#include "core/ModuleType.h"

#include "platform/Zentra.h"

#include <string>
#include <string_view>

// What the page sections of the display-mode settings share: the deep-link anchor a section
// carries and the identity of its rows. Main actor.
namespace displays {

// Gives a section the identity and accessibility identifier of a deep-link key's raw value
// ("resolutionSection"), as the page's scroll requests look for them.
inline zentra::View anchoredSection(zentra::View section, std::string_view anchorKey) {
    const std::string raw(anchorKey);
    return section.id(zentra::ViewId(raw)).accessibilityIdentifier(raw);
}

// A row's identity: its module type's case name, " - " and the description of the optional
// selected-display reference, which is the same for every display.
inline zentra::ViewId rowIdentity(ModuleType type) {
    return zentra::ViewId(std::string(caseName(type)) + " - Optional(Displays.Display)");
}

}  // namespace displays
