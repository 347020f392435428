#pragma once

#include "core/DisplayModule.h"

#include "platform/Lucerny.h"
#include "platform/Notara.h"

#include <memory>

namespace displays {

// The ambient white-point adaptation model of one display: whether the brightness
// framework's adaptation client supports it, has it available and has it on, and the
// user's on/off choice sent back to that client. Where the framework gives no client the
// adaptation is neither supported nor available, so the module is never visible. The
// client's handler holds the module weakly. Made by make(); owned by its display's module
// map; main actor only (it ends there too).
class AmbitintModule : public DisplayModule {
public:
    static std::shared_ptr<AmbitintModule> make(const DisplayRef& display);
    explicit AmbitintModule(const DisplayRef& display);  // use make()
    ~AmbitintModule() override;
    std::string_view typeName() const override { return "AmbitintModule"; }

    // False unless supported and available, and false for a display with dynamic geometry
    // (asked anew on every read).
    bool isVisible() const override;
    bool ambitintEnabled() const;
    // Stores the value and sends it to the client on every write.
    void setAmbitintEnabled(bool enabled);
    void refresh();

    bool ambitintSupported() const { return _ambitintSupported.get(); }
    bool ambitintAvailable() const { return _ambitintAvailable.get(); }
    bool hasClient() const { return _ambitintClient != nullptr; }

private:
    void setUp();

    const std::shared_ptr<YkAmbitintClient> _ambitintClient;
    notara::Observed<bool> _ambitintSupported{*this, "_ambitintSupported", false};
    notara::Observed<bool> _ambitintAvailable{*this, "_ambitintAvailable", false};
    notara::Observed<bool> _ambitintEnabled{*this, "_ambitintEnabled", true};
};

}  // namespace displays
