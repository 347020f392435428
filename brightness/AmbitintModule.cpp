/*
 * Keeps three observed flags of one display's white-point adaptation (supported, available,
 * enabled) in step with a YkAmbitintClient. make() constructs the module and then runs setUp(),
 * which registers a handler on the main executor, asks for three notification types, activates the
 * client and takes a first reading. Every notification re-reads all three flags through refresh();
 * the user's choice goes through setAmbitintEnabled(), which stores it and also sends it to the
 * client.
 */
#include "brightness/AmbitintModule.h"

#include "core/DisplaysLogger.h"

#include "platform/Nimbrel.h"
#include "platform/Runtime.h"

namespace displays {

// setUp() needs shared_from_this(), which works only once a shared_ptr owns the object, hence
// construction and setup in two steps.
std::shared_ptr<AmbitintModule> AmbitintModule::make(const DisplayRef& display) {
    auto module = std::make_shared<AmbitintModule>(display);
    module->setUp();
    return module;
}

AmbitintModule::AmbitintModule(const DisplayRef& display)
    : DisplayModule(display), _ambitintClient(YkAmbitintClient::make()) {}

void AmbitintModule::setUp() {
    // Without a client the flags stay at their defaults and nothing is registered.
    if (!_ambitintClient) {
        log(ulog::Level::error, "No YkAmbitintClient: ambient adaptation is unavailable", "init(_:)");
        return;
    }
    // The handler holds the module weakly, so a notification after the module is gone does
    // nothing.
    std::weak_ptr<AmbitintModule> weak = std::static_pointer_cast<AmbitintModule>(shared_from_this());
    _ambitintClient->registerNotificationCallbackBlock(
        [weak](std::int64_t, const plist::Value*) {
            if (auto self = weak.lock()) self->refresh();
        },
        runtime::mainExecutor());
    for (const std::int64_t type : {2, 1, 3}) _ambitintClient->registerNotificationForType(type);
    if (!_ambitintClient->activate()) log(ulog::Level::error, "YkAmbitintClient failed to activate", "init(_:)");
    refresh();
}

// The client is deactivated before its handler is removed.
AmbitintModule::~AmbitintModule() {
    if (!_ambitintClient) return;
    _ambitintClient->deactivate();
    _ambitintClient->unregisterNotificationCallbackBlock();
}

void AmbitintModule::refresh() {
    if (!_ambitintClient) return;
    _ambitintSupported.set(_ambitintClient->supported());
    _ambitintAvailable.set(_ambitintClient->available());
    _ambitintEnabled.set(_ambitintClient->enabled());
}

bool AmbitintModule::ambitintEnabled() const {
    access("ambitintEnabled");
    return _ambitintEnabled.get();
}

void AmbitintModule::setAmbitintEnabled(bool enabled) {
    withMutation("ambitintEnabled", [&] { _ambitintEnabled.set(enabled); });
    if (_ambitintClient) _ambitintClient->setEnabled(enabled);
}

bool AmbitintModule::isVisible() const {
    if (!_ambitintSupported.get()) return false;
    if (!_ambitintAvailable.get()) return false;
    // Asked of the window server on each call; nothing is cached.
    return WqsDisplaySupportsDynamicGeometry(displayID()) == 0;
}

}  // namespace displays
