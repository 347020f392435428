#pragma once

#include "core/DesktopSnapshotProviding.h"
#include "core/Forward.h"

#include "platform/Runtime.h"

#include <memory>
#include <optional>

namespace displays {

// Captures thumbnails of one local display's desktop picture: once when made, then every
// captureInterval seconds while one is set. Owned by its display; holds the display and
// the delegate weakly, and its capture loop ends with it. Main actor only.
class DesktopSnapshotProvider : public DesktopSnapshotProviding,
                                public std::enable_shared_from_this<DesktopSnapshotProvider> {
public:
    // Makes the provider and starts a first capture at once.
    static std::shared_ptr<DesktopSnapshotProvider> make(const DisplayRef& display);
    ~DesktopSnapshotProvider() override;

    std::shared_ptr<DesktopSnapshotProviderDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<DesktopSnapshotProviderDelegate> delegate) override;

    // Seconds between captures; a value restarts the loop at that interval, none stops it.
    std::optional<double> captureInterval() const override { return _captureInterval; }
    void setCaptureInterval(std::optional<double> seconds) override;

    // Whether periodic capture is on: an interval is set. A provider whose captures cannot
    // answer anything new runs no timer for it (the stand-in's every capture fails alike).
    bool isCapturing() const {
        return _captureInterval.has_value() && (!_capturesCanChange || (_captureLoop && !_captureLoop->isFinished()));
    }

private:
    explicit DesktopSnapshotProvider(const DisplayRef& display);
    void capture();

    std::weak_ptr<Display> _display;
    std::weak_ptr<DesktopSnapshotProviderDelegate> _delegate;
    std::optional<double> _captureInterval;
    std::optional<runtime::Task<>> _firstCapture;
    std::optional<runtime::Task<>> _captureLoop;
    std::optional<DesktopSnapshotResult> _lastResult;
    // The stand-in has no capture window: every capture answers the same failure.
    static constexpr bool _capturesCanChange = false;
};

}  // namespace displays
