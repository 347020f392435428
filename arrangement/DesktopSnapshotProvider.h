#pragma once

#include "core/DesktopSnapshotProviding.h"
#include "core/Forward.h"

#include "platform/Runtime.h"
#include "platform/files/FileStamp.h"
#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace displays {

// The window a provider sizes its thumbnails by: never shown, a quarter of its display,
// kept far outside every screen.
struct SnapshotWindow {
    JvRect frame;
    double backingScaleFactor = 1;
};

// The thumbnail size in pixels for a window: its frame times its backing scale factor,
// truncated. Pure.
std::pair<std::uint32_t, std::uint32_t> thumbnailPixelSize(const SnapshotWindow& window);

// Captures thumbnails of one local display's desktop picture: it asks the desktop-picture
// service for the picture's file and makes a thumbnail no larger than a quarter of the
// display, once right after it is made, then every captureInterval seconds while one is set.
// Files are read and decoded off the main actor, except that a file whose stamp (path,
// size, times, inode) is unchanged since its last thumbnail gives that thumbnail again
// without being read; results reach the delegate on the main actor in the order the
// captures were made. Owned by its display; holds the delegate
// weakly, and its capture loop holds it weakly too and ends when it goes. Main actor.
class DesktopSnapshotProvider : public DesktopSnapshotProviding,
                                public std::enable_shared_from_this<DesktopSnapshotProvider> {
public:
    static constexpr double kCaptureScale = 0.25;
    static constexpr double kOffscreenCoord = -12000.0;

    // Makes the provider; its first capture starts in a main task right after, so that the
    // delegate set just after making it hears of it. A display ID below 1 never captures.
    static std::shared_ptr<DesktopSnapshotProvider> make(const DisplayRef& display);
    ~DesktopSnapshotProvider() override;

    std::shared_ptr<DesktopSnapshotProviderDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<DesktopSnapshotProviderDelegate> delegate) override;

    std::optional<double> captureInterval() const override { return _captureInterval; }
    void setCaptureInterval(std::optional<double> seconds) override;
    // Whether a capture loop is running.
    bool isCapturing() const { return _updateTask && !_updateTask->isFinished(); }

    // One capture now.
    void capture();
    const std::shared_ptr<const JvImage>& lastCapturedImage() const { return _lastCapturedImage; }
    std::optional<std::uint32_t> screenDisplayID() const { return _screenDisplayID; }
    const SnapshotWindow& snapshotWindow() const { return _snapshotWindow; }
    // The window moved: it goes back to (-12000, -12000).
    void windowDidMove(JvPoint origin);

private:
    // The last thumbnail made, with what it was made from.
    struct MadeThumbnail {
        std::string path;
        FileStamp stamp;
        std::uint32_t maxPixelSize = 0;
        std::shared_ptr<const JvImage> thumbnail;
    };

    explicit DesktopSnapshotProvider(const DisplayRef& display);
    void deliver(const DesktopSnapshotResult& result);
    // The last thumbnail made, when it was made from the same file at the same bound and
    // the file's stamp is unchanged since; none otherwise (a failure is always tried again).
    std::optional<std::shared_ptr<const JvImage>> reusableThumbnail(const std::string& path,
                                                                    const std::optional<FileStamp>& stamp,
                                                                    std::uint32_t maxPixelSize) const;

    std::weak_ptr<DesktopSnapshotProviderDelegate> _delegate;
    std::optional<runtime::Task<>> _updateTask;
    std::optional<double> _captureInterval;
    std::shared_ptr<const JvImage> _lastCapturedImage;
    std::optional<std::uint32_t> _screenDisplayID;
    SnapshotWindow _snapshotWindow;
    std::optional<runtime::Task<>> _firstCapture;
    // The delivery of the latest capture; the next one waits for it, so results keep their order.
    std::optional<runtime::Task<>> _lastDelivery;
    std::optional<MadeThumbnail> _lastMade;
};

}  // namespace displays
