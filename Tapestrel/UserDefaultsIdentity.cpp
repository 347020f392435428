#include "Tapestrel/UserDefaultsIdentity.h"

#include "platform/preferences/ZqUserDefaults.h"

namespace tapestrel {

std::optional<ProductTypeAndColor> productTypeAndColorFromUserDefaults() {
    auto& defaults = ZqUserDefaults::standardUserDefaults();
    const auto productType = defaults.valueForKey(kProductTypeDefaultsKey);
    const auto color = defaults.valueForKey(kDeviceEnclosureColorDefaultsKey);
    if (!productType || !productType->asString()) return std::nullopt;
    // Only a stored integer counts; a real number or a text is another kind.
    if (!color || color->kind() != plist::Kind::integer) return std::nullopt;
    const auto code = color->asInt64();
    if (!code) return std::nullopt;
    return ProductTypeAndColor{*productType->asString(), *code};
}

}  // namespace tapestrel
