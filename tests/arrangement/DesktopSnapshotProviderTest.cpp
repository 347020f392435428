#include "arrangement/DesktopSnapshotProvider.h"
#include "arrangement/Registration.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;

class Recorder final : public DesktopSnapshotProviderDelegate {
public:
    void desktopSnapshotProvider(DesktopSnapshotProviding&, const DesktopSnapshotResult& result) override {
        results.push_back(result);
    }
    std::vector<DesktopSnapshotResult> results;
};

class DesktopSnapshotProviderTest : public RuntimeTest {
protected:
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(DesktopSnapshotProviderTest, CapturesOnceAtOnceAndTellsALateDelegateTheLastResult) {
    const auto provider = DesktopSnapshotProvider::make(nullptr);
    runUntilIdle();
    EXPECT_FALSE(provider->isCapturing());

    provider->setDelegate(recorder);
    ASSERT_EQ(recorder->results.size(), 1u);
    EXPECT_EQ(std::get<DesktopSnapshotProviderError>(recorder->results.front()),
              DesktopSnapshotProviderError::failedToReadWallpaperImagePath);
}

// The stand-in's result can never change, so an interval wakes nothing: the pane sleeps while idle.
TEST_F(DesktopSnapshotProviderTest, AnIntervalWakesNothingWhileTheResultCannotChange) {
    const auto provider = DesktopSnapshotProvider::make(nullptr);
    provider->setDelegate(recorder);
    runUntilIdle();
    recorder->results.clear();

    provider->setCaptureInterval(5.0);
    EXPECT_TRUE(provider->isCapturing());
    EXPECT_FALSE(runtime::nextTimerDeadline().has_value());
    advance(20s);
    EXPECT_TRUE(recorder->results.empty());

    provider->setCaptureInterval(std::nullopt);
    EXPECT_FALSE(provider->isCapturing());
}

TEST_F(DesktopSnapshotProviderTest, ItsCaptureLoopEndsWithIt) {
    auto provider = DesktopSnapshotProvider::make(nullptr);
    provider->setDelegate(recorder);
    provider->setCaptureInterval(5.0);
    runUntilIdle();
    recorder->results.clear();
    provider.reset();
    advance(10s);
    EXPECT_TRUE(recorder->results.empty());
}

TEST_F(DesktopSnapshotProviderTest, IsTheMakerCoreIsHanded) {
    registerArrangementProviders();
    const auto provider = makeDesktopSnapshotProvider(nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DesktopSnapshotProvider>(provider), nullptr);
}

}  // namespace
}  // namespace displays
