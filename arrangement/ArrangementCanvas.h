#pragma once

#include "arrangement/ArrangementProxy.h"

#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace displays {

// Modifier tests of a drag (the toolkit's flags): mirror mode while dragging is Option alone
// among bits 18 to 31 (Shift and Caps Lock ignored); a mirror drop is Option alone among the
// device-independent bits 16 to 31.
bool isMirrorMode(std::uint64_t modifierFlags);
bool isMirrorDrop(std::uint64_t modifierFlags);

// The direction of an arrow key.
enum class KeyDirection : std::uint8_t { up, down, left, right };

// How far one arrow press moves a tile of `tileSize` (canvas points) along the arrow's
// axis: an eighth of the tile's extent along it, at least one point and at most twice the
// snapping distance, so a press reads as one step of that tile however many displays the
// canvas fits in, and a run of presses meets every alignment. Pure.
JvSize keyboardStep(JvSize tileSize, KeyDirection direction);

// Whether a tile that moved by `moved` went one press of `step` along its arrow: forwards,
// no further than the step and the snapping distance (an alignment just ahead), and across
// the arrow by no more than `sidestep` (the one display point by which a tile that met a
// neighbour at its corner shares that neighbour's edge, and leaves it to go round). Pure.
bool isOneStep(JvSize moved, JvSize step, double sidestep);

// One event of a tile's drag gesture, in canvas points.
struct CanvasDragValue {
    JvPoint location;
    JvSize translation;
};

// The dragging of tiles on the arrangement canvas: picks the tiles under the pointer, moves
// them by drag offsets with snapping (Option alone: onto another tile to mirror), and at the
// drop hands mirror sets and origins to the model. The canvas view keeps one for as long as
// it is shown. Every way a drag ends deselects the tiles, hides their borders and resumes the
// model; only a regular drop mirrors and commits. Main actor.
class ArrangementCanvas {
public:
    explicit ArrangementCanvas(std::shared_ptr<ArrangementProxy> model);
    // A canvas that hears of displays coming and going (displaysChanged).
    static std::shared_ptr<ArrangementCanvas> make(std::shared_ptr<ArrangementProxy> model);
    ~ArrangementCanvas();
    ArrangementCanvas(const ArrangementCanvas&) = delete;
    ArrangementCanvas& operator=(const ArrangementCanvas&) = delete;

    // Every gesture event: a change (isPressed true) or the end (false), with the modifier
    // flags held at that moment.
    void handleDrag(const CanvasDragValue& value, bool isPressed, std::uint64_t modifierFlags);
    // The gesture was cancelled, the sheet closed or the canvas left the tree: a running
    // drag ends without mirroring or committing.
    void cancelDrag();
    // The displays changed (a hardware change or a reconfiguration): a drag whose display
    // the machine no longer has ends, as cancelDrag ends it, without waiting for the list to
    // be read again; the rest of a pointer's gesture then moves nothing.
    void displaysChanged();
    // A pointer's gesture event: a tile the keyboard holds is dropped first.
    void handlePointerDrag(const CanvasDragValue& value, bool isPressed, std::uint64_t modifierFlags);

    // The keyboard's drag. An arrow on a focused tile picks it up (as a press on its middle
    // does) or moves it one step further along the same drag, through the drag's snapping;
    // nothing while the pointer drags, or when a press on the tile's middle would take
    // another tile (a mirror's source). The tile is dropped once, as a pointer drag ends
    // (dropKeyboardDrag), or put back where it was (cancelKeyboardDrag).
    void moveByKey(const DisplayItemProxyRef& proxy, KeyDirection direction);
    void dropKeyboardDrag();
    void cancelKeyboardDrag();
    // The tile the keyboard holds, or null.
    DisplayItemProxyRef keyboardDraggedProxy() const;
    // The keyboard focus as the toolkit tells it to the tiles: a tile the keyboard holds is
    // dropped when the focus leaves it.
    bool tileHasFocus(DisplayID displayID) const { return _focusedTile == displayID; }
    void setTileFocus(const DisplayItemProxyRef& proxy, bool focused);

    std::vector<DisplayItemProxyRef> proxiesToDrag(JvPoint location) const;
    bool isImmovable(const DisplayItemProxy& proxy) const;
    // Moves the tile's drag rectangle to the best snapped place; true when it moved.
    bool snapToNeighbours(DisplayItemProxy& proxy, double threshold = kSnapThreshold);

    bool isDragging() const { return _isDragging; }
    const DisplayItemProxyRef& draggedProxy() const { return _draggedProxy; }
    const std::vector<DisplayItemProxyRef>& draggedProxies() const { return _draggedProxies; }
    const DisplayItemProxyRef& draggedMirrorProxy() const { return _draggedMirrorProxy; }

private:
    void beginDrag(const std::vector<DisplayItemProxyRef>& proxies);
    void continueDrag(const CanvasDragValue& value, bool mirrorMode);
    void syncMirrorScreenRects(const DisplayItemProxy& proxy);
    // The drag offset the held tile takes for a translation, through the snapping with
    // `threshold`; the tile's laid-out rect stays as it was.
    JvSize snappedOffset(JvSize translation, double threshold);
    // The drop: mirrors and commits when `commit`; the clean-up runs in every case.
    void endDrag(const std::vector<DisplayItemProxyRef>& proxies, bool commit, std::uint64_t modifierFlags);

    std::shared_ptr<ArrangementProxy> _arrangementProxy;
    bool _isDragging = false;
    std::vector<DisplayItemProxyRef> _draggedProxies;
    DisplayItemProxyRef _draggedProxy;
    JvPoint _originalOrigin;
    DisplayItemProxyRef _draggedMirrorProxy;
    // Whether the running drag paused the model and showed borders (it was not ignored).
    bool _began = false;
    // The keyboard's drag: where its press was and where the arrows have put the tile.
    struct KeyboardDrag {
        JvPoint from;
        JvSize translation;
    };
    std::optional<KeyboardDrag> _keyboardDrag;
    std::optional<DisplayID> _focusedTile;
    // Snapping against the tiles that stay put, made at the first event of a drag and kept
    // while the dragged tile's size and its neighbours stay as they were.
    std::optional<SnapIndex> _snapIndex;
};

}  // namespace displays
