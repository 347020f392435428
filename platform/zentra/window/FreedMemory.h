#pragma once

#include <algorithm>
#include <cstddef>

namespace zentra::window {

// When the window hands the memory its frames freed back to the system. Returning hands
// back every free page of the allocator, and those pages stay counted as free, so the
// free total alone cannot tell new garbage from the scattered free memory every click uses
// again: the rule measures what was freed since the last return instead. And once a modal
// layer (a sheet, an alert, a file panel) has closed and the window has settled, what the
// layer held goes back however little it was: closing one is rare, clicks are not. Pure.
class FreedMemoryRule {
public:
    explicit FreedMemoryRule(std::size_t worthReturning) : _worthReturning(worthReturning) {}

    // Whether to return now, after a frame, with `freeNow` bytes free. Work that used freed
    // memory again lowers the mark, so that what it frees later counts.
    bool shouldReturn(std::size_t freeNow) {
        if (freeNow >= _worthReturning && freeNow - std::min(freeNow, _mark) >= _worthReturning) return true;
        _mark = std::min(_mark, freeNow);
        return false;
    }

    // After a frame that shows `modalLayers` modal layers.
    void shown(std::size_t modalLayers) {
        if (modalLayers < _modalLayers) _layerClosed = true;
        _modalLayers = modalLayers;
    }

    // Whether to return now that the frames have stopped: once after a modal layer closed.
    bool shouldReturnSettled() const { return _layerClosed; }

    // After a return that left `freeNow` bytes free.
    void returned(std::size_t freeNow) {
        _mark = freeNow;
        _layerClosed = false;
    }

private:
    std::size_t _worthReturning;
    std::size_t _mark = 0;
    std::size_t _modalLayers = 0;
    bool _layerClosed = false;
};

}  // namespace zentra::window
