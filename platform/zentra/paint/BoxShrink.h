#pragma once

#include <cstdint>

namespace zentra::paint {

// A picture made smaller with the good filter as Cairo's image backend applies it: every
// target pixel is a separable box of source pixels, weighted by how much of each the
// target pixel covers, with the sample point held to a fixed set of sub-pixel phases and
// the weights kept as 16.16 fixed-point numbers. Source pixels outside the picture count
// as clear. Words are Cairo's premultiplied ARGB32 in native order.
struct ShrinkSource {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int strideWords = 0;
    // RGB24: the top byte is not read, every pixel is opaque.
    bool opaque = false;
};

struct ShrinkTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int strideWords = 0;
};

// Whether `shrinkWithBox` takes a picture drawn at `scaleX` × `scaleY` target pixels per
// source pixel, placed at `offsetX`, `offsetY`: a reduction to three quarters or less on
// both axes and not below 1/1024, other than a halving with every sample on a pixel corner
// (Cairo filters that bilinearly). Below a sixteenth Cairo's box stays sixteen source
// pixels wide between samples further apart, as this one's does. Others are left to Cairo.
bool boxShrinkTakes(double scaleX, double scaleY, double offsetX, double offsetY);

// Fills the whole target: target pixel (x, y) samples the source at
// ((x + 0.5 − offsetX) / scaleX, (y + 0.5 − offsetY) / scaleY); pixels outside the
// picture's own rectangle in the target are clear. Answers false, having
// written nothing, when `boxShrinkTakes` does not take the scales or a size is empty.
bool shrinkWithBox(const ShrinkSource& source, double scaleX, double scaleY, double offsetX, double offsetY,
                   const ShrinkTarget& target);

// As shrinkWithBox with the picture at the target's corner, for a picture made smaller
// outside Cairo (a thumbnail): any scale from 1 down to a sixteenth on either axis, also
// those Cairo filters otherwise. Above three quarters the box is one source pixel wide, a
// blend of the nearest two. Answers false, having written nothing, for other scales or an
// empty size.
bool shrinkPictureWithBox(const ShrinkSource& source, double scaleX, double scaleY, const ShrinkTarget& target);

// Which of the processor's vector lanes shrinkWithBox may use where it has them: none, the
// 128-bit ones, or the widest it has (at first). Every choice computes the same pixels.
// Any thread.
enum class BoxShrinkLanes { none, narrow, widest };
void allowBoxShrinkLanes(BoxShrinkLanes lanes);

}  // namespace zentra::paint
