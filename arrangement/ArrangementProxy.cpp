/*
 * Keeps the arrangement canvas model in step with the displays. The shared instance follows three
 * sources: the linked-device manager's changes, an observation loop on the display manager's map,
 * and the will-reconfigure notification. The first two call update(). update() rebuilds the tile
 * list at once but lays it out only in a task 100 ms later, and a newer update() cancels a pending
 * one. While updates are paused, requests only set the queued flag, and unpausing lays out
 * immediately. layoutProxies fits the screen rects into the canvas, scales and shifts each tile,
 * groups tiles into device proxies, and then publishes both lists.
 */
#include "arrangement/ArrangementProxy.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/TessaryDeviceDisplay.h"

#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/ResetScopedInstance.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace displays {

namespace {

// The delay between a request and its layout. An update() arriving within it cancels the waiting
// task, so a burst of changes ends in one layout.
constexpr auto kRelayoutDelay = std::chrono::milliseconds(100);
constexpr const char* kFile = "ArrangementProxy";

// Carries no data: only its arrival in the stream wakes the observation loop.
struct MapChanged {};

}  // namespace

std::shared_ptr<ArrangementProxy> ArrangementProxy::shared() {
    // The slot lives in the runtime's reset scope, so after a reset the next call builds and
    // starts a new instance.
    auto& slot = runtime::resetScopedSlot<ArrangementProxy>();
    if (!slot) {
        // start() runs only after the slot owns the object, because weak_from_this and
        // shared_from_this need an owning shared_ptr to exist.
        slot = std::shared_ptr<ArrangementProxy>(new ArrangementProxy());
        slot->start();
    }
    return slot;
}

ArrangementProxy::ArrangementProxy() : _dMgr(DisplaysManager::shared()) {}

ArrangementProxy::~ArrangementProxy() {
    // Both subscriptions are cancelled and the observer is removed, so no later callback reaches
    // this object.
    if (_displayManagerObservationTask) _displayManagerObservationTask->cancel();
    if (_crossdeckCancellable) _crossdeckCancellable->cancel();
    ZqNotificationCenter::defaultCenter().removeObserver(this, kDisplaysWillReconfigureNotification);
}

void ArrangementProxy::start() {
    // Every closure captures a weak reference, so the subscriptions never keep the instance alive.
    // The closing update() builds the first layout without waiting for a change.
    std::weak_ptr<ArrangementProxy> weak = weak_from_this();
    _crossdeckCancellable = CrossdeckManager::shared()->objectWillChange().sink(
        [weak] {
            if (const auto self = weak.lock()) self->update();
        },
        confluxa::Delivery::mainRunLoop);
    startObservationLoop();
    ZqNotificationCenter::defaultCenter().addObserver(shared_from_this(),
                                                      &ArrangementProxy::displayWillReconfigureWithNotification,
                                                      kDisplaysWillReconfigureNotification);
    update();
}

void ArrangementProxy::startObservationLoop() {
    std::weak_ptr<ArrangementProxy> weak = weak_from_this();
    // With a buffer of the newest single event, several map changes that arrive before the loop
    // reads collapse into one update().
    auto made = runtime::AsyncStream<MapChanged>::make(runtime::Buffering::newest(1));
    auto stream = std::move(made.first);
    auto continuation = std::move(made.second);
    _displayManagerObservationTask = runtime::Task<>::onMain([weak, stream, continuation]() -> runtime::Async<void> {
        // Observation tracking fires once per registration, so each turn reads allDisplaysMap
        // again to re-arm it. A stream that ends makes next() come back empty and stops the loop.
        while (!runtime::isCurrentTaskCancelled()) {
            // Wait until the manager's map is about to change.
            notara::withObservationTracking([] { (void)DisplaysManager::shared()->allDisplaysMap(); },
                                            [continuation] { continuation.yield(MapChanged{}); });
            if (!co_await stream.next()) co_return;
            if (runtime::isCurrentTaskCancelled()) co_return;
            if (const auto self = weak.lock()) self->update();
        }
    });
}

bool ArrangementProxy::updatesPaused() const {
    // The read and the write below are reported under the public name updatesPaused.
    access("updatesPaused");
    return _updatesPaused.get();
}

void ArrangementProxy::setUpdatesPaused(bool paused) {
    withMutation("updatesPaused", [&] { _updatesPaused.set(paused); });
    // Unpausing drops any waiting layout, whose list was built before the pause, and lays out a
    // fresh list at once. It does this even when nothing was queued.
    if (paused) return;
    if (_rebuildTask) {
        _rebuildTask->cancel();
        _rebuildTask.reset();
    }
    layoutNow();
    _updatesQueued.set(false);
}

void ArrangementProxy::layoutNow() { layoutProxies(rebuildProxyList()); }

void ArrangementProxy::setCanvasWidth(double shownWidth) {
    const double width = canvasAreaWidth(shownWidth);
    // An unchanged width does nothing. While paused, a new width is stored and only marks an
    // update as queued.
    if (width == _canvasWidth) return;
    _canvasWidth = width;
    if (_updatesPaused.peek()) {
        _updatesQueued.set(true);
        return;
    }
    layoutNow();
}

void ArrangementProxy::update() {
    if (_updatesPaused.peek()) {
        log(ulog::Level::debug, "Received an update while paused. Ignoring for now.", "update()", kFile, __LINE__);
        _updatesQueued.set(true);
        return;
    }
    // The list is built now, from the displays current at the call, and the delayed task lays out
    // that same list.
    auto proxies = rebuildProxyList();
    if (_rebuildTask) _rebuildTask->cancel();
    std::weak_ptr<ArrangementProxy> weak = weak_from_this();
    _rebuildTask = runtime::Task<>::onMain([weak, proxies = std::move(proxies)]() mutable -> runtime::Async<void> {
        if (const auto self = weak.lock(); self && self->_rebuildTask) self->_rebuildTask.reset();
        // If the sleep throws, the error is logged and this layout is skipped.
        try {
            co_await runtime::sleep(kRelayoutDelay);
        } catch (const std::exception& error) {
            log(ulog::Level::error, std::string("Could not wait for 100mS: ") + error.what(), "update()", kFile,
                __LINE__);
            co_return;
        }
        // The instance may be gone after the delay, and then there is nothing to lay out.
        const auto self = weak.lock();
        if (!self) co_return;
        // A layout that comes due while a drag runs waits for the drag's end, which lays
        // out afresh; the tiles never move under the pointer.
        if (self->_updatesPaused.peek()) {
            self->_updatesQueued.set(true);
            co_return;
        }
        self->layoutProxies(std::move(proxies));
    });
}

// Existing tile objects are reused by display ID, so tile state survives a rebuild. The stable
// sort keeps the map's order for keys that compare equal.
std::vector<DisplayItemProxyRef> ArrangementProxy::rebuildProxyList() {
    // Each display's order key is read from the platform once, not on both sides of every
    // comparison of the sort.
    std::vector<std::pair<DisplayOrderKey, DisplayItemProxyRef>> keyed;
    for (const auto& [id, display] : _dMgr->allDisplaysMap()) {
        auto proxy = displayProxy(display);
        keyed.emplace_back(DisplayOrderKey{proxy->id(), display->mirrorMasterDisplayID()}, std::move(proxy));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return displayOrderBefore(a.first, b.first); });
    std::vector<DisplayItemProxyRef> proxies;
    proxies.reserve(keyed.size());
    for (auto& [key, proxy] : keyed) proxies.push_back(std::move(proxy));
    return proxies;
}

DisplayItemProxyRef ArrangementProxy::displayProxy(const DisplayRef& display) const {
    // Searches the last published device proxies, not the list now being built. A display without
    // a tile gets a new proxy.
    for (const auto& device : _deviceProxies.peek()) {
        for (const auto& proxy : device->displayProxies) {
            if (proxy->id() != display->displayID()) continue;
            // A display that left and came back is another object: the tile moves that one.
            if (proxy->display() != display) proxy->setDisplay(display);
            return proxy;
        }
    }
    return std::make_shared<DisplayItemProxy>(display);
}

JvRect ArrangementProxy::scaledRect(const JvRect& rect) const {
    const double s = _fit.scale;
    // Scales every component by the fit's scale. For example, at scale 0.1 the rect (1920, 0,
    // 1920, 1080) becomes (192, 0, 192, 108). The base offset is added by the caller.
    return JvRectMake(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
}

void ArrangementProxy::layoutProxies(std::vector<DisplayItemProxyRef> proxies) {
    std::vector<JvRect> rects;
    rects.reserve(proxies.size());
    for (const auto& proxy : proxies) rects.push_back(proxy->display()->screenRect());
    const auto fit = fitIntoCanvas(rects, {_canvasWidth, kCanvasHeight});
    // No fit means either no displays, in which case every list is cleared, or no finite scale, in
    // which case the previous arrangement stays.
    if (!fit) {
        if (proxies.empty()) {
            if (_localDisplayCount.peek() != 0) _localDisplayCount.set(0);
            _proxyList.set({});
            _deviceProxies.set({});
            ++_layoutCount;
        } else {
            log(ulog::Level::error, "Keeping the previous arrangement: the displays give no finite scale",
                "layoutProxies(_:)", kFile, __LINE__);
        }
        return;
    }
    if (_localDisplayCount.peek() != 0) _localDisplayCount.set(0);
    std::int64_t local = 0;
    for (const auto& proxy : proxies) {
        const auto& display = proxy->display();
        // Counts the displays of this computer, meaning those that are neither remote nor tandel
        // displays.
        if (!display->remoteDisplay() && !display->isTandelDisplay()) ++local;
        proxy->resetForLayout();
    }
    _localDisplayCount.set(local);
    _fit = *fit;
    for (const auto& proxy : proxies) {
        // A tile's rect is its screen rect scaled and then shifted by the base offset. For
        // example, (192, 0, 192, 108) with offset (40, 20) becomes (232, 20, 192, 108).
        proxy->setProxyRect(scaledRect(proxy->display()->screenRect()));
        proxy->moveProxyOrigin(_fit.baseOffset.x, _fit.baseOffset.y);
    }
    auto devices = buildDeviceProxies(proxies);
    for (const auto& device : devices) {
        std::vector<JvRect> tiles;
        for (const auto& proxy : device->displayProxies) tiles.push_back(proxy->proxyRect());
        device->deviceProxyRect = boundingRect(tiles);
        updateZOrder(*device);
        updateRoundedCorners(*device);
    }
    // Remote offsets are computed only after every device has its tile rect, because
    // remoteDeviceOffset reads other devices' tiles. The new list is passed in because
    // _deviceProxies still holds the old one.
    for (const auto& device : devices) {
        if (device->isRemote) device->setDeviceOffset(remoteDeviceOffset(*device, &devices));
    }
    _proxyList.set(std::move(proxies));
    _deviceProxies.set(std::move(devices));
    ++_layoutCount;
}

std::vector<DeviceProxyRef> ArrangementProxy::buildDeviceProxies(const std::vector<DisplayItemProxyRef>& proxies) {
    // The local device proxy is always created, even with no local display. Any display that is
    // not a remote TessaryDeviceDisplay with a device joins it.
    std::vector<DeviceProxyRef> devices{std::make_shared<DeviceProxy>()};
    const DeviceProxyRef local = devices.front();
    for (const auto& proxy : proxies) {
        const auto* linked = dynamic_cast<const TessaryDeviceDisplay*>(proxy->display().get());
        if (!proxy->display()->remoteDisplay() || !linked || !linked->device()) {
            proxy->setDeviceProxy(local);
            local->displayProxies.push_back(proxy);
            continue;
        }
        DeviceProxyRef owner;
        for (const auto& device : devices) {
            // Remote displays are grouped by equality of their devices. The first display of an
            // unseen device creates its proxy.
            if (device->isRemote && device->theDevice() && *device->theDevice() == *linked->device()) {
                owner = device;
                break;
            }
        }
        if (!owner) {
            owner = std::make_shared<RemoteDeviceProxy>(linked->device(), weak_from_this());
            devices.push_back(owner);
        }
        proxy->setDeviceProxy(owner);
        owner->displayProxies.push_back(proxy);
    }
    for (const auto& device : devices) {
        std::vector<JvRect> rects;
        for (const auto& proxy : device->displayProxies) rects.push_back(proxy->display()->screenRect());
        device->deviceRect = boundingRect(rects);
    }
    // Sorting by device rect means the local device need not stay first, so callers find it by
    // isRemote.
    std::stable_sort(devices.begin(), devices.end(), [](const DeviceProxyRef& a, const DeviceProxyRef& b) {
        return deviceOrderBefore(a->deviceRect, b->deviceRect);
    });
    return devices;
}

// For each display that mirrors none, its mirrors are numbered 0, 1, … in list order, and the
// source takes the next number. For example, source A with mirrors B and C gives B 0, C 1 and A 2,
// and B and C get mirrorsInSet 2. A source's own mirrorsInSet is never set.
void ArrangementProxy::updateZOrder(DeviceProxy& device) {
    // Each display's source is read from the platform once, not once per pair of tiles.
    const auto& proxies = device.displayProxies;
    std::vector<DisplayID> sources;
    sources.reserve(proxies.size());
    for (const auto& proxy : proxies) sources.push_back(proxy->display()->mirrorMasterDisplayID());
    for (std::size_t s = 0; s < proxies.size(); ++s) {
        // Only sources, displays that mirror nothing, start a set.
        if (sources[s] != 0) continue;
        const auto& source = proxies[s];
        const DisplayID sourceID = source->id();
        std::int64_t counter = 0;
        for (std::size_t m = 0; m < proxies.size(); ++m) {
            if (sources[m] != sourceID) continue;
            if (proxies[m]->zOrder() != counter) proxies[m]->setZOrder(counter);
            ++counter;
        }
        if (source->zOrder() != counter) source->setZOrder(counter);
        if (counter < 1) continue;
        for (std::size_t m = 0; m < proxies.size(); ++m) {
            if (sources[m] == sourceID && proxies[m]->mirrorsInSet() != counter) proxies[m]->setMirrorsInSet(counter);
        }
    }
}

void ArrangementProxy::updateRoundedCorners(DeviceProxy& device) {
    const auto& proxies = device.displayProxies;
    std::vector<JvRect> rects;
    std::vector<DisplayID> ids;
    rects.reserve(proxies.size());
    ids.reserve(proxies.size());
    for (const auto& proxy : proxies) {
        rects.push_back(proxy->display()->screenRect());
        ids.push_back(proxy->id());
    }
    std::vector<JvRect> others;
    others.reserve(proxies.size());
    // Each display's neighbours are the screen rects of the device's other displays. A single
    // display gets an empty list.
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        others.clear();
        if (proxies.size() >= 2) {
            for (std::size_t j = 0; j < proxies.size(); ++j) {
                if (ids[j] != ids[i]) others.push_back(rects[j]);
            }
        }
        proxies[i]->setRoundedCorners(roundedCorners(rects[i], others));
    }
}

// Turns the device's tile origin plus its drag offset back into display coordinates through the
// current fit. The size stays the device's size in display coordinates.
JvRect ArrangementProxy::deviceOrigin(const DeviceProxy& device) const {
    const auto x =
        displayCoordinate(device.deviceProxyRect.origin.x, _fit.baseOffset.x, device.dragOffset.width, _fit.scale);
    const auto y =
        displayCoordinate(device.deviceProxyRect.origin.y, _fit.baseOffset.y, device.dragOffset.height, _fit.scale);
    // A position that does not come back finite keeps the device where its displays are.
    return JvRectMake(x.value_or(device.deviceRect.origin.x), y.value_or(device.deviceRect.origin.y),
                      device.deviceRect.size.width, device.deviceRect.size.height);
}

JvPoint ArrangementProxy::remoteDeviceOffset(const DeviceProxy& device,
                                             const std::vector<DeviceProxyRef>* others) const {
    // Without a list, the published devices are used.
    const auto& list = others ? *others : _deviceProxies.peek();
    const JvRect r = deviceOrigin(device);
    // The gap may not draw this device over the tiles of any other device's displays, where
    // they are drawn.
    const auto room = [&](JvPoint gap) {
        std::vector<JvRect> tiles;
        for (const auto& other : list) {
            if (other.get() == &device) continue;
            for (const auto& proxy : other->displayProxies) tiles.push_back(proxy->hitTestRect());
        }
        return gapWithRoom(canvasRect(_fit, r), gap, tiles);
    };
    // Only the first non-remote device is checked. If it has no displays, or its gap is zero, the
    // search moves on to the other remote devices.
    for (const auto& candidate : list) {
        if (candidate->isRemote) continue;
        if (candidate->displayProxies.empty()) break;
        std::vector<OffsetDisplay> locals;
        for (const auto& proxy : candidate->displayProxies) locals.push_back({proxy->display()->screenRect(), {}});
        const JvPoint gap = remoteDeviceGap(r, locals);
        // A nonzero gap is returned only in the form room gives it, checked against the hit-test
        // rects of every other device's tiles.
        if (gap.x != 0 || gap.y != 0) return room(gap);
        break;
    }
    for (const auto& other : list) {
        if (!other->isRemote || other.get() == &device) continue;
        std::vector<OffsetDisplay> displays;
        for (const auto& proxy : other->displayProxies) {
            const auto* owner = proxy->deviceProxy();
            // Each remote display is given with its device's current offset. A display without a
            // device counts as unshifted.
            displays.push_back({proxy->display()->screenRect(), owner ? owner->deviceOffset() : JvPoint{}});
        }
        const JvPoint gap = remoteDeviceGap(r, displays);
        if (gap.x != 0 || gap.y != 0) return room(gap);
    }
    // No gap against any device leaves the device unshifted.
    return JvPoint{};
}

DeviceProxy* ArrangementProxy::localDeviceProxy() const {
    // An observed read of the published devices, so a caller that is tracking changes sees a new
    // layout.
    for (const auto& device : _deviceProxies.get()) {
        if (!device->isRemote) return device.get();
    }
    return nullptr;
}

void ArrangementProxy::displayWillReconfigureWithNotification(const ZqNotification&) {
    // Skipped while setMainDisplay runs. Otherwise, tiles still styled with the menu whose display
    // has lost the menu bar drop to noMenu. No tile is ever raised to hasMenu here.
    if (_menubarDrop) return;
    auto* local = localDeviceProxy();
    if (!local) return;
    for (const auto& proxy : local->displayProxies) {
        if (proxy->menuBarStyle() == MenuBarStyle::hasMenu && !proxy->display()->hasMenuBar()) {
            proxy->setMenuBarStyle(MenuBarStyle::noMenu);
        }
    }
}

}  // namespace displays
