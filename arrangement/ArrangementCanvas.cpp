#include "arrangement/ArrangementCanvas.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/halcyra/ZqEvent.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/runtime/NotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace displays {

namespace {

constexpr std::uint64_t kBits18To31 = 0xFFFC0000;
constexpr std::uint64_t kBits16To31 = 0xFFFF0000;

// Whether the machine still has the display of every tile.
bool machineHasAll(const std::vector<DisplayItemProxyRef>& proxies) {
    return std::ranges::all_of(proxies,
                               [](const auto& proxy) { return DisplaysManager::machineHasDisplay(proxy->id()); });
}

}  // namespace

bool isMirrorMode(std::uint64_t flags) { return (flags & kBits18To31) == ZqEventModifierFlagOption; }
bool isMirrorDrop(std::uint64_t flags) { return (flags & kBits16To31) == ZqEventModifierFlagOption; }

ArrangementCanvas::ArrangementCanvas(std::shared_ptr<ArrangementProxy> model) : _arrangementProxy(std::move(model)) {}

std::shared_ptr<ArrangementCanvas> ArrangementCanvas::make(std::shared_ptr<ArrangementProxy> model) {
    auto canvas = std::make_shared<ArrangementCanvas>(std::move(model));
    const std::weak_ptr<ArrangementCanvas> weak = canvas;
    auto& centre = ZqNotificationCenter::defaultCenter();
    for (const auto& name : {kXwDisplaysHardwareChangeNotification, kXwDisplaysReconfigureNotification}) {
        centre.addObserver(
            canvas,
            [weak](const ZqNotification&) {
                if (const auto strong = weak.lock()) strong->displaysChanged();
            },
            name);
    }
    return canvas;
}

ArrangementCanvas::~ArrangementCanvas() {
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    cancelDrag();
}

void ArrangementCanvas::handleDrag(const CanvasDragValue& value, bool isPressed, std::uint64_t modifierFlags) {
    const bool mirrorMode = isMirrorMode(modifierFlags);
    auto& model = *_arrangementProxy;
    if (model.lastDraggedDisplayProxy()) model.setLastDraggedDisplayProxy(nullptr);
    if (isPressed == _isDragging) {
        continueDrag(value, mirrorMode);
        return;
    }
    _isDragging = isPressed;
    if (isPressed) {
        _draggedProxies = proxiesToDrag(value.location);
        _draggedProxy = _draggedProxies.empty() ? nullptr : _draggedProxies.front();
        if (!_draggedProxy) return;
        // A tile whose display has just left (the list is read again half a second after the
        // notice) is not picked up: there is no display to frame or move.
        if (!machineHasAll(_draggedProxies)) {
            _draggedProxy.reset();
            return;
        }
        if (isImmovable(*_draggedProxy) && !mirrorMode) return;
        if (mirrorMode) {
            auto list = model.proxyList();
            const DisplayID id = _draggedProxy->id();
            std::erase_if(list, [&](const DisplayItemProxyRef& p) { return p->id() == id; });
            list.push_back(_draggedProxy);
            model.setProxyList(std::move(list));
        }
        if (_draggedProxies.size() >= 2 && _draggedProxy->display()->isMirrored() && mirrorMode) {
            _draggedMirrorProxy = _draggedProxies.back();
        }
        beginDrag(_draggedProxies);
        model.setUpdatesPaused(true);
        return;
    }
    if (!_draggedProxy) return;
    // A drag that Option made possible on an immovable tile and that ends without it still
    // ends: only the mirror call and the commit are skipped.
    const bool commit = !(isImmovable(*_draggedProxy) && !mirrorMode && !_draggedMirrorProxy);
    if (commit) model.setLastDraggedDisplayProxy(_draggedProxy);
    endDrag(_draggedProxies, commit, modifierFlags);
    _draggedProxy.reset();
    _draggedMirrorProxy.reset();
}

void ArrangementCanvas::cancelDrag() {
    _keyboardDrag.reset();
    _focusedTile.reset();
    _isDragging = false;
    if (_draggedProxy) endDrag(_draggedProxies, false, 0);
    _draggedProxy.reset();
    _draggedMirrorProxy.reset();
}

void ArrangementCanvas::displaysChanged() {
    // A press holds its tiles from the press on, also a tile that cannot move and so has not
    // begun to: when one of their displays leaves, the drag lets go of them.
    if ((!_began && !_draggedProxy) || machineHasAll(_draggedProxies)) return;
    // A pointer still holds its button: its gesture goes on, and ends, with no tile.
    const bool pointer = _isDragging && !_keyboardDrag;
    _keyboardDrag.reset();
    endDrag(_draggedProxies, false, 0);
    _draggedProxy.reset();
    _draggedMirrorProxy.reset();
    _isDragging = pointer;
}

JvSize keyboardStep(JvSize tileSize, KeyDirection direction) {
    // At most twice the snapping distance: a run of steps passes within snapping distance of
    // every edge it crosses, so each alignment can be reached.
    constexpr double kStepsPerTile = 8, kSmallest = 1, kLargest = 2 * kSnapThreshold;
    const bool across = direction == KeyDirection::left || direction == KeyDirection::right;
    const double extent = across ? tileSize.width : tileSize.height;
    const double step = std::isfinite(extent) ? std::clamp(extent / kStepsPerTile, kSmallest, kLargest) : kSmallest;
    switch (direction) {
        case KeyDirection::up: return {0, -step};
        case KeyDirection::down: return {0, step};
        case KeyDirection::left: return {-step, 0};
        case KeyDirection::right: return {step, 0};
    }
    return {};
}

void ArrangementCanvas::handlePointerDrag(const CanvasDragValue& value, bool isPressed, std::uint64_t modifierFlags) {
    if (_keyboardDrag) dropKeyboardDrag();
    handleDrag(value, isPressed, modifierFlags);
}

void ArrangementCanvas::moveByKey(const DisplayItemProxyRef& proxy, KeyDirection direction) {
    if (!proxy) return;
    // A tile the keyboard holds stays held only while it has the focus; another tile's arrow
    // drops it first.
    if (_keyboardDrag && _draggedProxy != proxy) dropKeyboardDrag();
    if (!_keyboardDrag) {
        if (_isDragging) return;
        const JvRect rect = proxy->hitTestRect();
        const JvPoint from{minX(rect) + rect.size.width / 2, minY(rect) + rect.size.height / 2};
        const auto hit = proxiesToDrag(from);
        if (hit.empty() || hit.front() != proxy) return;
        handleDrag({from, JvSize{}}, true, 0);
        if (!_began) {
            // An immovable tile: the press is ignored, as a pointer's would be.
            handleDrag({from, JvSize{}}, false, 0);
            return;
        }
        _keyboardDrag = KeyboardDrag{from, JvSize{}};
    }
    // The press moves the tile from where it is shown, one step along the arrow through the
    // drag's snapping (which may carry it on to an alignment within the snapping distance),
    // or, where the snapping would take it elsewhere (back, across the arrow), one plain step
    // along a neighbour's edge. Where neither is a step along the arrow (pushed into a
    // neighbour, past a corner), the tile stays and the press leaves nothing behind.
    if (!_draggedProxy || !_began) return;
    const JvSize step = keyboardStep(proxy->dragRect().size, direction);
    auto& drag = *_keyboardDrag;
    const JvSize shown = drag.translation;
    const JvSize wanted{shown.width + step.width, shown.height + step.height};
    for (const double threshold : {kSnapThreshold, 0.0}) {
        const JvSize offset = snappedOffset(wanted, threshold);
        if (!isOneStep({offset.width - shown.width, offset.height - shown.height}, step,
                       _arrangementProxy->currentScale())) {
            continue;
        }
        drag.translation = offset;
        if (_arrangementProxy->mirrorDisplayProxy()) _arrangementProxy->setMirrorDisplayProxy(nullptr);
        for (const auto& dragged : _draggedProxies) dragged->setDragOffset(offset);
        return;
    }
}

bool isOneStep(JvSize moved, JvSize step, double sidestep) {
    constexpr double kTolerance = 1e-9;
    const bool across = step.width != 0;
    const double along = across ? moved.width * (step.width > 0 ? 1 : -1) : moved.height * (step.height > 0 ? 1 : -1);
    const double sideways = across ? moved.height : moved.width;
    const double length = std::abs(across ? step.width : step.height);
    return std::isfinite(along) && std::abs(sideways) <= std::max(sidestep, 0.0) + kTolerance && along > kTolerance &&
           along < length + kSnapThreshold;
}

JvSize ArrangementCanvas::snappedOffset(JvSize translation, double threshold) {
    _draggedProxy->moveDragRect(JvPoint{_originalOrigin.x + translation.width, _originalOrigin.y + translation.height});
    JvSize offset = translation;
    if (snapToNeighbours(*_draggedProxy, threshold)) {
        const JvPoint snapped = _draggedProxy->dragRect().origin;
        offset = JvSize{snapped.x - _originalOrigin.x, snapped.y - _originalOrigin.y};
    }
    _draggedProxy->moveDragRect(_originalOrigin);
    return offset;
}

void ArrangementCanvas::dropKeyboardDrag() {
    if (!_keyboardDrag) return;
    const KeyboardDrag drag = *std::exchange(_keyboardDrag, std::nullopt);
    handleDrag({{drag.from.x + drag.translation.width, drag.from.y + drag.translation.height}, drag.translation}, false,
               0);
}

void ArrangementCanvas::cancelKeyboardDrag() {
    if (!_keyboardDrag) return;
    // The tile put back keeps the focus, and its ring: the next arrow picks it up again.
    const auto focused = _focusedTile;
    _keyboardDrag.reset();
    cancelDrag();
    _focusedTile = focused;
}

void ArrangementCanvas::setTileFocus(const DisplayItemProxyRef& proxy, bool focused) {
    if (!proxy) return;
    if (focused) {
        _focusedTile = proxy->id();
        return;
    }
    if (_focusedTile == proxy->id()) _focusedTile.reset();
    if (_keyboardDrag && _draggedProxy == proxy) dropKeyboardDrag();
}

DisplayItemProxyRef ArrangementCanvas::keyboardDraggedProxy() const { return _keyboardDrag ? _draggedProxy : nullptr; }

std::vector<DisplayItemProxyRef> ArrangementCanvas::proxiesToDrag(JvPoint p) const {
    DeviceProxy* hitDevice = nullptr;
    for (const auto& device : _arrangementProxy->deviceProxies()) {
        const JvPoint offset = device->deviceOffset();
        if (containsPoint(offsetRect(device->deviceProxyRect, offset.x, offset.y), p)) {
            hitDevice = device.get();
            break;
        }
    }
    if (!hitDevice) return {};
    DisplayItemProxyRef hit;
    for (const auto& proxy : hitDevice->displayProxies) {
        if (proxy->display()->mirrorMasterDisplayID() == 0 && containsPoint(proxy->hitTestRect(), p)) {
            hit = proxy;
            break;
        }
    }
    if (!hit) return {};
    std::vector<DisplayItemProxyRef> result{hit};
    const bool local = !hit->display()->remoteDisplay();
    for (const auto& proxy : hitDevice->displayProxies) {
        if (local ? proxy->display()->mirrorMasterDisplayID() == hit->id() : proxy->deviceProxy() == hitDevice) {
            result.push_back(proxy);
        }
    }
    return result;
}

bool ArrangementCanvas::isImmovable(const DisplayItemProxy& proxy) const {
    const auto count = static_cast<std::int64_t>(DisplaysManager::shared()->allDisplaysMap().size());
    if (count == proxy.zOrder() + 1) return true;
    if (proxy.deviceIsRemote()) return false;
    const auto* device = proxy.deviceProxy();
    return device && device->displayProxies.size() == 1;
}

void ArrangementCanvas::beginDrag(const std::vector<DisplayItemProxyRef>& proxies) {
    if (proxies.empty()) return;
    _originalOrigin = proxies.front()->dragRect().origin;
    for (const auto& proxy : proxies) {
        proxy->setSelected(true);
        // The red frame goes round a screen of this computer. A linked device's display has
        // none here, and a mirror shows its source's screen, which its source's frame goes round.
        const auto& display = *proxy->display();
        if (!display.remoteDisplay() && display.mirrorMasterDisplayID() == 0) {
            proxy->screenBorders()->showDisplayBorders();
        }
        proxy->setPlacementCorrect(false);
    }
    _began = true;
}

void ArrangementCanvas::continueDrag(const CanvasDragValue& value, bool mirrorMode) {
    if (!_draggedProxy || !_began) return;
    if (isImmovable(*_draggedProxy) && !mirrorMode && !_draggedMirrorProxy) return;
    auto& model = *_arrangementProxy;
    const JvSize t = value.translation;
    if (model.mirrorDisplayProxy()) model.setMirrorDisplayProxy(nullptr);
    if (mirrorMode) {
        if (auto* device = _draggedProxy->deviceProxy()) {
            for (const auto& proxy : device->displayProxies) {
                if (proxy->id() == _draggedProxy->id()) continue;
                if (!containsPoint(proxy->proxyRect(), value.location)) continue;
                const auto& current = model.mirrorDisplayProxy();
                if (!current || current->id() != proxy->id()) model.setMirrorDisplayProxy(proxy);
            }
        }
    }
    const JvSize d = model.mirrorDisplayProxy() ? t : snappedOffset(t, kSnapThreshold);
    if (_draggedMirrorProxy) {
        _draggedMirrorProxy->setDragOffset(d);
    } else {
        for (const auto& proxy : _draggedProxies) proxy->setDragOffset(d);
    }
}

bool ArrangementCanvas::snapToNeighbours(DisplayItemProxy& proxy, double threshold) {
    const JvRect moving = proxy.dragRect();
    std::vector<JvRect> placed;
    const auto consider = [&](const DisplayItemProxyRef& neighbour) {
        if (neighbour->display()->mirrorMasterDisplayID() == 0 && neighbour->placementCorrect()) {
            placed.push_back(neighbour->proxyRect());
        }
    };
    if (proxy.deviceIsRemote()) {
        for (const auto& neighbour : _arrangementProxy->proxyList()) consider(neighbour);
    } else if (auto* device = proxy.deviceProxy()) {
        for (const auto& neighbour : device->displayProxies) consider(neighbour);
    }
    if (!_snapIndex || !_snapIndex->matches(moving.size, placed)) _snapIndex.emplace(moving.size, std::move(placed));
    bool snapped = false;
    auto position = _snapIndex->snap(moving.origin, threshold);
    // What the tile shows is where its display lands: a display of this computer that meets
    // the others at a corner only shares an edge by one display point, as the window server
    // keeps it. A linked device keeps its gap and counts as touching.
    if (position && !proxy.deviceIsRemote()) {
        position = withSharedEdge(*position, moving.size, _snapIndex->placed(), _arrangementProxy->currentScale(),
                                  moving.origin);
    }
    if (position && (position->x != moving.origin.x || position->y != moving.origin.y)) {
        proxy.moveDragRect(*position);
        snapped = true;
    }
    syncMirrorScreenRects(proxy);
    return snapped;
}

void ArrangementCanvas::syncMirrorScreenRects(const DisplayItemProxy& proxy) {
    const auto* device = proxy.deviceProxy();
    if (!device) return;
    // A mirror shows on its source's place at its own size, as the window server has it.
    const JvPoint origin = proxy.display()->screenRect().origin;
    for (const auto& mirror : device->displayProxies) {
        const auto& display = mirror->display();
        if (display->mirrorMasterDisplayID() != proxy.id() || display->screenRect().origin == origin) continue;
        JvRect rect = display->screenRect();
        rect.origin = origin;
        display->setScreenRect(rect);
    }
}

void ArrangementCanvas::endDrag(const std::vector<DisplayItemProxyRef>& proxies, bool commit,
                                std::uint64_t modifierFlags) {
    if (!_began) return;
    _began = false;
    _snapIndex.reset();
    auto& model = *_arrangementProxy;
    // A drop onto another tile makes a mirror set and nothing else: the drag's offset is
    // not a move.
    bool mirrored = false;
    if (commit && !proxies.empty() && isMirrorDrop(modifierFlags)) {
        mirrored = model.mirrorDisplayProxy() && model.lastDraggedDisplayProxy();
        model.mirrorDraggedDisplay();
    }
    if (mirrored) commit = false;
    for (const auto& proxy : proxies) {
        proxy->setSelected(false);
        proxy->screenBorders()->hideDisplayBorders();
        proxy->setPlacementCorrect(true);
        if (commit && proxy->display()->remoteDisplay() && !model.isPlacementValid(*proxy)) {
            proxy->setDragOffset(JvSize{});
        }
    }
    if (commit) model.applyDraggedPositions();
    model.setUpdatesPaused(false);
}

}  // namespace displays
