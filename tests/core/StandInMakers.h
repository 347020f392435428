#pragma once

#include "core/DesktopSnapshotProviding.h"

#include <memory>
#include <optional>

// Stand-ins for what the setting folders make, so that core's tests build displays without
// them: one module class per kind, named after the pane's module of that kind, and a
// snapshot provider that only records what its display asks of it.
namespace displays {

// Registers a stand-in maker for every module kind and the stand-in snapshot provider.
void registerStandInMakers();

class StandInSnapshotProvider final : public DesktopSnapshotProviding {
public:
    void setDelegate(std::weak_ptr<DesktopSnapshotProviderDelegate> delegate) override { _delegate = delegate; }
    std::optional<double> captureInterval() const override { return _captureInterval; }
    void setCaptureInterval(std::optional<double> seconds) override { _captureInterval = seconds; }

    std::shared_ptr<DesktopSnapshotProviderDelegate> delegate() const { return _delegate.lock(); }

private:
    std::weak_ptr<DesktopSnapshotProviderDelegate> _delegate;
    std::optional<double> _captureInterval;
};

}  // namespace displays
