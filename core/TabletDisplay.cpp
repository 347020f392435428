/*
 * Resolves the type a linked display stands for, falling back for a built-in display to the
 * connected device carrying it, and tests that type against the tablet type.
 */
#include "core/TabletDisplay.h"

#include "platform/crossdeck/CrossdeckManager.h"

namespace displays {

std::optional<KrType> typeIdentifier(const CrossdeckDisplay& display) {
    if (display.typeIdentifier()) return display.typeIdentifier();
    if (!display.isBuiltIn()) return std::nullopt;
    for (const auto& device : CrossdeckManager::shared()->connectedDevices()) {
        for (const auto& candidate : device->displays()) {
            // Matched by display ID; null entries are skipped and the first matching device wins.
            if (candidate && candidate->id() == display.id()) return device->typeIdentifier();
        }
    }
    return std::nullopt;
}

bool isTabletType(const std::optional<KrType>& type) { return type && type->conformsToType(KrType::pellinTablet()); }

bool isTabletDisplay(const CrossdeckDisplay& display) { return isTabletType(typeIdentifier(display)); }

}  // namespace displays
