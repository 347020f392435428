#pragma once

#include "platform/zentra/core/Image.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zentra::paint {

// Bitmaps drawn at a size other than their own, filtered once and kept: the first time an
// image is drawn at a pixel size (and placement within a pixel), it is resampled into a
// surface of the pixels that drawing covers; later draws copy that surface. Resampling
// straight onto the target rounds differently with the area each draw covers (Cairo fixes
// its fixed-point transform at the middle of that area), so a repaint of part of a picture
// could differ in the last bit from the whole; the kept pixels are the same whatever part
// is drawn, and within one level of resampling on the spot. Entries are keyed by the
// bitmap, its device-space scale, its placement within a pixel and the filter; the least
// recently used go first once the kept pixels pass the capacity, an entry whose bitmap
// was released is dropped, and a sweep drops what a whole frame did not draw. Main actor
// only.
class ScaledImages {
public:
    static ScaledImages& shared();

    // Paints `source` (the pixels of `bitmap`) through the current matrix of `cr` with the
    // good filter and `opacity`, from a kept surface when one fits. Answers false, having
    // drawn nothing, when the matrix is not a plain scale and move (rotated, flipped, or
    // already at the bitmap's own size) or the result would not fit the capacity: the
    // caller then draws as usual.
    bool paint(cairo_t* cr, const std::shared_ptr<const Bitmap>& bitmap, cairo_surface_t* source, double opacity);

    // A picture a frame is about to draw: the bitmap and the matrix it is drawn through.
    struct Ahead {
        std::shared_ptr<const Bitmap> bitmap;
        cairo_matrix_t matrix;
    };
    // Ahead of painting a whole frame on a target of the given device scale (at no device
    // offset): the reductions paint() would make for these placements and does not keep
    // yet are made on helper threads while the rest of the frame is painted, and paint()
    // takes each when it comes to draw it (making it there and then when no helper has
    // started on it). They are the very pixels paint() makes itself. settle() waits for
    // the helpers and lets go of what no draw took; a new batch settles the last one.
    void prepare(const std::vector<Ahead>& pictures, double deviceScaleX, double deviceScaleY);
    void settle();
    // How many reductions batches were given to make, and how many of them paint() took
    // (made on a helper or by paint() itself), since the start; for tests.
    std::uint64_t prepared() const;
    std::uint64_t taken() const;

    // Around a frame painted once (a picture): a reduction made from then on, on the spot or
    // ahead, goes as soon as it has been drawn for the last time the pictures given to
    // prepare() say it is drawn (at once where they do not name it); whatever is left goes
    // at the end. What was kept before is drawn from and stays. Not nested.
    void startOneFrame();
    void endOneFrame();

    // A sweep around the painting of a whole frame: at its end, the entries not drawn since
    // its start go (a closed sheet's pictures, a dragged picture's earlier placements), as
    // do those whose bitmap was released. Entries drawn later are made again.
    void startSweep();
    void endSweep();

    // Bytes of kept pixels allowed; lowering it drops the least recently used at once.
    void setCapacity(std::size_t bytes);
    std::size_t capacity() const;
    std::size_t bytesHeld() const;
    std::size_t count() const;
    // How often a draw found its surface kept, and how often one was made.
    std::uint64_t hits() const;
    std::uint64_t misses() const;
    // Off: paint() always answers false (pictures made without the cache, for comparison).
    void setEnabled(bool enabled);
    void clear();

    ScaledImages(const ScaledImages&) = delete;
    ScaledImages& operator=(const ScaledImages&) = delete;

private:
    ScaledImages();
    ~ScaledImages();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zentra::paint
