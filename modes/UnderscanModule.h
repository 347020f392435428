#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The underscan model of one display (stand-in: it keeps no underscan value yet).
// Owned by its display's module map; main actor only.
class UnderscanModule : public DisplayModule {
public:
    explicit UnderscanModule(const DisplayRef& display);

    std::string_view typeName() const override { return "UnderscanModule"; }
};

}  // namespace displays
