#pragma once

#include "Tapestrel/ModelInfo.h"

#include <optional>

namespace tapestrel {

// "ProductType" as text and "DeviceEnclosureColor" as an integer from the standard user
// defaults; none unless both are there with those kinds. Internal builds use it to
// pretend to be another model. Any thread.
std::optional<ProductTypeAndColor> productTypeAndColorFromUserDefaults();

inline constexpr const char* kProductTypeDefaultsKey = "ProductType";
inline constexpr const char* kDeviceEnclosureColorDefaultsKey = "DeviceEnclosureColor";

}  // namespace tapestrel
