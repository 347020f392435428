#include "arrangement/DesktopSnapshotProvider.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/appservira/DesktopPicture.h"
#include "platform/files/ZqURL.h"
#include "platform/halcyra/ZqScreen.h"
#include "platform/pictrel/ImageSource.h"
#include "platform/runtime/CancellationError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>

namespace displays {

namespace {

constexpr const char* kCaptureFunction = "capture(priority:)";
constexpr const char* kLoopFunction = "captureInterval";

// What the work off the main actor gives back: the thumbnail, or why there is none.
using Decoded = std::variant<std::shared_ptr<const JvImage>, DesktopSnapshotProviderError>;

Decoded decodeThumbnail(const std::string& path, std::uint32_t maxPixelSize) {
    const auto source = JvImageSourceCreateWithURL(ZqURL::fileURLWithPath(path), nullptr);
    if (!source) return DesktopSnapshotProviderError::failedToCreateImageSource;
    plist::Dictionary options;
    options.set(kJvImageSourceCreateThumbnailFromImageIfAbsent, plist::Value(true));
    options.set(kJvImageSourceThumbnailMaxPixelSize, plist::Value(std::int64_t{maxPixelSize}));
    auto thumbnail = JvImageSourceCreateThumbnailAtIndex(source, 0, &options);
    if (!thumbnail) return DesktopSnapshotProviderError::failedToCreateImageThumbnail;
    return std::shared_ptr<const JvImage>(std::move(thumbnail));
}

// Thumbnails being made or made lately, shared by every provider of the run: displays that
// show the same file at the same bound (a wall of like monitors on the default picture)
// read and decode it once between them. An entry keeps its thumbnail only while a provider
// holds it, so nothing is kept that no display shows; a changed stamp starts a new entry.
// Looked up on the main actor; each entry's decode runs off it, one at a time, and a
// capture that finds it running waits for its result.
struct SharedThumbnail {
    FileStamp stamp;
    std::mutex mutex;
    std::weak_ptr<const JvImage> thumbnail;  // guarded by `mutex`

    // The thumbnail made from this entry's file, made now unless one is still held; a
    // failure is not kept, so the next capture tries again.
    Decoded decode(const std::string& path, std::uint32_t maxPixelSize) {
        std::lock_guard lock(mutex);
        if (auto kept = thumbnail.lock()) return kept;
        Decoded decoded = decodeThumbnail(path, maxPixelSize);
        if (const auto* made = std::get_if<std::shared_ptr<const JvImage>>(&decoded)) thumbnail = *made;
        return decoded;
    }
};

struct SharedThumbnails {
    std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<SharedThumbnail>> entries;

    std::shared_ptr<SharedThumbnail> entryFor(const std::string& path, const FileStamp& stamp,
                                              std::uint32_t maxPixelSize) {
        // Entries no capture is using and no provider holds the thumbnail of go first.
        std::erase_if(entries, [](const auto& entry) {
            if (entry.second.use_count() > 1) return false;
            std::lock_guard lock(entry.second->mutex);
            return entry.second->thumbnail.expired();
        });
        auto& entry = entries[{path, maxPixelSize}];
        if (!entry || entry->stamp != stamp) {
            entry = std::make_shared<SharedThumbnail>();
            entry->stamp = stamp;
        }
        return entry;
    }
};

// The beats of the running capture loops, by provider: each loop captures at its first
// beat and every interval after it.
struct CaptureBeats {
    struct Beat {
        std::weak_ptr<const DesktopSnapshotProvider> provider;
        runtime::Duration interval{};
        runtime::Instant first{};
    };
    std::unordered_map<const DesktopSnapshotProvider*, Beat> loops;
};

// The first beat of a loop started now that captures every `interval`: an interval from
// now, moved by at most half an interval onto the beats of another running loop with the
// same interval, so that the loops of all displays wake the process together once a
// period instead of each on its own.
runtime::Instant firstCaptureBeat(const std::shared_ptr<const DesktopSnapshotProvider>& provider,
                                  runtime::Duration interval) {
    auto& loops = runtime::resetScopedInstance<CaptureBeats>()->loops;
    const runtime::Instant wanted = runtime::now() + interval;
    runtime::Instant first = wanted;
    for (auto entry = loops.begin(); entry != loops.end();) {
        if (entry->second.provider.expired()) {
            entry = loops.erase(entry);
            continue;
        }
        if (entry->first != provider.get() && entry->second.interval == interval && first == wanted) {
            auto offset = (wanted - entry->second.first) % interval;
            if (offset < runtime::Duration::zero()) offset += interval;
            first = offset * 2 <= interval ? wanted - offset : wanted + (interval - offset);
        }
        ++entry;
    }
    loops[provider.get()] = {provider, interval, first};
    return first;
}

void forgetCaptureBeat(const DesktopSnapshotProvider* provider) {
    runtime::resetScopedInstance<CaptureBeats>()->loops.erase(provider);
}

double backingScaleOfScreens() {
    const auto main = ZqScreen::mainScreen();
    return main ? main->backingScaleFactor() : 1.0;
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> thumbnailPixelSize(const SnapshotWindow& window) {
    const auto pixels = [&](double points) {
        const double value = points * window.backingScaleFactor;
        if (!(value > 0)) return std::uint32_t{0};
        if (value >= 4294967295.0) return std::uint32_t{4294967295u};
        return static_cast<std::uint32_t>(value);
    };
    return {pixels(window.frame.size.width), pixels(window.frame.size.height)};
}

std::shared_ptr<DesktopSnapshotProvider> DesktopSnapshotProvider::make(const DisplayRef& display) {
    struct Made final : DesktopSnapshotProvider {
        explicit Made(const DisplayRef& display) : DesktopSnapshotProvider(display) {}
    };
    auto provider = std::make_shared<Made>(display);
    if (!provider->_screenDisplayID) return provider;
    log(ulog::Level::debug, "Calling capture directly", "init(display:)");
    std::weak_ptr<DesktopSnapshotProvider> weak = provider;
    provider->_firstCapture = runtime::Task<>::onMain([weak]() -> runtime::Async<void> {
        if (const auto self = weak.lock()) self->capture();
        co_return;
    });
    return provider;
}

DesktopSnapshotProvider::DesktopSnapshotProvider(const DisplayRef& display) {
    const JvRect rect = display ? display->screenRect() : JvRect{};
    const double w = std::isfinite(rect.size.width) ? rect.size.width : 0;
    const double h = std::isfinite(rect.size.height) ? rect.size.height : 0;
    _snapshotWindow.frame = JvRectMake(kOffscreenCoord, kOffscreenCoord, w * kCaptureScale, h * kCaptureScale);
    _snapshotWindow.backingScaleFactor = backingScaleOfScreens();
    const DisplayID displayID = display ? display->displayID() : 0;
    if (displayID < 1) {
        logConstant(ulog::Level::error,
                    "Invalid displayID (" + std::to_string(displayID) + ") for display \u201c" +
                        (display ? display->localizedName() : std::string()) + "\u201d",
                    "init(display:)");
        return;
    }
    _screenDisplayID = static_cast<std::uint32_t>(displayID);
}

DesktopSnapshotProvider::~DesktopSnapshotProvider() {
    if (_firstCapture) _firstCapture->cancel();
    if (_updateTask) _updateTask->cancel();
}

void DesktopSnapshotProvider::setDelegate(std::weak_ptr<DesktopSnapshotProviderDelegate> delegate) {
    _delegate = std::move(delegate);
    if (const auto current = _delegate.lock(); current && _lastCapturedImage) {
        current->desktopSnapshotProvider(*this, DesktopSnapshotResult(_lastCapturedImage));
    }
}

void DesktopSnapshotProvider::setCaptureInterval(std::optional<double> seconds) {
    _captureInterval = seconds;
    if (_updateTask) _updateTask->cancel();
    _updateTask.reset();
    forgetCaptureBeat(this);
    if (!seconds) return;
    // An interval that is not a positive number would capture without pause: none instead.
    if (!std::isfinite(*seconds) || !(*seconds > 0)) {
        logConstant(ulog::Level::error, "Ignoring capture interval " + std::to_string(*seconds), kLoopFunction);
        return;
    }
    const double interval = *seconds;
    const auto duration = std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(interval));
    std::weak_ptr<DesktopSnapshotProvider> weak = weak_from_this();
    const runtime::Instant first = firstCaptureBeat(shared_from_this(), duration);
    _updateTask = runtime::Task<>::onMain([weak, duration, first]() -> runtime::Async<void> {
        // Captures keep to the loop's beats however long each takes; a beat missed is
        // skipped, not made up for.
        runtime::Instant beat = first - duration;
        while (!runtime::isCurrentTaskCancelled()) {
            beat += duration;
            if (const runtime::Instant now = runtime::now(); beat <= now)
                beat += ((now - beat) / duration + 1) * duration;
            try {
                co_await runtime::sleepUntil(beat);
            } catch (const std::exception& error) {
                // Stopping the monitoring cancels the loop: only another failure is an error.
                logConstant(runtime::isCancellation(error) ? ulog::Level::debug : ulog::Level::error,
                            std::string("Could not wait for capture interval: ") + error.what(), kLoopFunction);
                if (runtime::isCurrentTaskCancelled()) co_return;
                continue;
            }
            // The loop holds its provider only while it captures.
            const auto self = weak.lock();
            if (!self) co_return;
            self->capture();
        }
    });
}

void DesktopSnapshotProvider::windowDidMove(JvPoint) {
    _snapshotWindow.frame.origin = JvPoint{kOffscreenCoord, kOffscreenCoord};
}

void DesktopSnapshotProvider::deliver(const DesktopSnapshotResult& result) {
    if (const auto delegate = _delegate.lock()) delegate->desktopSnapshotProvider(*this, result);
}

void DesktopSnapshotProvider::capture() {
    if (!_screenDisplayID) return;
    const std::uint32_t displayID = *_screenDisplayID;
    // A display unplugged a moment ago is still listed until the list is read again: it has
    // no desktop left to capture, and its provider goes with it.
    if (!DisplaysManager::machineHasDisplay(static_cast<DisplayID>(displayID))) return;
    const auto picture = DesktopPictureCopyDisplay(displayID, 0);
    const auto value = picture ? DesktopPictureCopyValue(picture, kDesktopPicturePathKey) : std::nullopt;
    const std::string* path = value ? value->asString() : nullptr;
    if (!path) {
        logConstant(ulog::Level::error,
                    "Could not read path to wallpaper image for display ID: " + std::to_string(displayID) + ".",
                    kCaptureFunction);
        deliver(DesktopSnapshotProviderError::failedToReadWallpaperImagePath);
        return;
    }
    const auto [width, height] = thumbnailPixelSize(_snapshotWindow);
    const std::uint32_t maxPixelSize = std::max(width, height);
    std::weak_ptr<DesktopSnapshotProvider> weak = weak_from_this();
    auto previous = _lastDelivery;
    _lastDelivery = runtime::Task<>::onMain([weak, displayID, file = *path, maxPixelSize,
                                             previous]() -> runtime::Async<void> {
        logConstant(ulog::Level::debug,
                    "Retrieving desktop for displayID (" + std::to_string(displayID) + ") from path", kCaptureFunction);
        // A file left as it was when its thumbnail was made gives that thumbnail again,
        // without reading it; anything else is read and decoded off the main actor,
        // which may take a while.
        const auto stamp = fileStampAtPath(file);
        std::optional<Decoded> decoded;
        if (const auto self = weak.lock()) decoded = self->reusableThumbnail(file, stamp, maxPixelSize);
        if (!decoded) {
            auto shared = stamp ? runtime::resetScopedInstance<SharedThumbnails>()->entryFor(file, *stamp, maxPixelSize)
                                : nullptr;
            auto work = runtime::Task<Decoded>::detached([file, maxPixelSize, shared]() -> runtime::Async<Decoded> {
                co_return shared ? shared->decode(file, maxPixelSize) : decodeThumbnail(file, maxPixelSize);
            });
            decoded = co_await work.value();
        }
        // An earlier capture reaches the delegate first.
        if (previous) co_await previous->value();
        const auto self = weak.lock();
        if (!self) co_return;
        if (const auto* error = std::get_if<DesktopSnapshotProviderError>(&*decoded)) {
            self->deliver(*error);
            const char* what = *error == DesktopSnapshotProviderError::failedToCreateImageSource
                                   ? "Could not create wallpaper image source for display ID: "
                                   : "Could not create wallpaper image thumbnail for display ID: ";
            logConstant(ulog::Level::error, what + std::to_string(displayID) + ".", kCaptureFunction);
            co_return;
        }
        const auto& thumbnail = std::get<std::shared_ptr<const JvImage>>(*decoded);
        logConstant(ulog::Level::defaultLevel,
                    "Successfully created wallpaper thumbnail for display ID: " + std::to_string(displayID),
                    kCaptureFunction);
        logConstant(ulog::Level::debug, "Providing image to delegate", kCaptureFunction);
        self->deliver(thumbnail);
        self->_lastCapturedImage = thumbnail;
        if (stamp) self->_lastMade = MadeThumbnail{file, *stamp, maxPixelSize, thumbnail};
    });
}

std::optional<std::shared_ptr<const JvImage>> DesktopSnapshotProvider::reusableThumbnail(
    const std::string& path, const std::optional<FileStamp>& stamp, std::uint32_t maxPixelSize) const {
    if (!_lastMade || !stamp) return std::nullopt;
    if (_lastMade->path != path || _lastMade->stamp != *stamp || _lastMade->maxPixelSize != maxPixelSize)
        return std::nullopt;
    return _lastMade->thumbnail;
}

}  // namespace displays
