#include "arrangement/DesktopSnapshotProvider.h"

#include <chrono>

// Stand-in until the arrangement subsystem lands: it has no capture window, so every
// capture reports that the desktop picture could not be read, and the display falls back
// to the manager's hero picture. The timing (a first capture at once, then one per
// interval while an interval is set) is the real provider's.
namespace displays {

std::shared_ptr<DesktopSnapshotProvider> DesktopSnapshotProvider::make(const DisplayRef& display) {
    struct Made final : DesktopSnapshotProvider {
        explicit Made(const DisplayRef& display) : DesktopSnapshotProvider(display) {}
    };
    auto provider = std::make_shared<Made>(display);
    std::weak_ptr<DesktopSnapshotProvider> weakProvider = provider;
    provider->_firstCapture = runtime::Task<>::onMain([weakProvider]() -> runtime::Async<void> {
        if (const auto provider = weakProvider.lock()) provider->capture();
        co_return;
    });
    return provider;
}

DesktopSnapshotProvider::DesktopSnapshotProvider(const DisplayRef& display) : _display(display) {}

DesktopSnapshotProvider::~DesktopSnapshotProvider() {
    if (_firstCapture) _firstCapture->cancel();
    if (_captureLoop) _captureLoop->cancel();
}

void DesktopSnapshotProvider::setDelegate(std::weak_ptr<DesktopSnapshotProviderDelegate> delegate) {
    _delegate = std::move(delegate);
    // A delegate that comes late still gets the picture captured before it came.
    if (const auto current = _delegate.lock(); current && _lastResult) {
        current->desktopSnapshotProvider(*this, *_lastResult);
    }
}

void DesktopSnapshotProvider::setCaptureInterval(std::optional<double> seconds) {
    _captureInterval = seconds;
    if (_captureLoop) _captureLoop->cancel();
    _captureLoop.reset();
    if (!seconds || !_capturesCanChange) return;
    const auto interval = std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(*seconds));
    std::weak_ptr<DesktopSnapshotProvider> weakProvider = shared_from_this();
    _captureLoop = runtime::Task<>::onMain([weakProvider, interval]() -> runtime::Async<void> {
        while (true) {
            co_await runtime::sleep(interval);
            const auto provider = weakProvider.lock();
            if (!provider) co_return;
            provider->capture();
        }
    });
}

void DesktopSnapshotProvider::capture() {
    _lastResult = DesktopSnapshotResult(DesktopSnapshotProviderError::failedToReadWallpaperImagePath);
    if (const auto delegate = _delegate.lock()) delegate->desktopSnapshotProvider(*this, *_lastResult);
}

}  // namespace displays
