#pragma once

#include <cstddef>
#include <cstdint>

// The face of a decoder built as a loadable module, so that the libraries behind it
// (libvips and its loaders, libheif and its codecs) are mapped only once a picture needs
// them. Plain C types only: the module and the program share no C++ objects.
extern "C" {

enum PictrelModuleFormat { kPictrelJpeg = 0, kPictrelPng = 1, kPictrelHeif = 2 };
enum PictrelModuleEmbedded { kPictrelEmbeddedNever = 0, kPictrelEmbeddedIfPresent = 1, kPictrelEmbeddedOnly = 2 };

struct PictrelModuleRequest {
    std::uint64_t maxPixelSize;  // 0: full size
    int applyOrientation;
    int embedded;  // PictrelModuleEmbedded
    std::uint64_t maxDecodedPixels;
};

// Four bytes per pixel, `bytesPerRow` apart: RGBX, or premultiplied RGBA when `hasAlpha`.
// `release(releaseContext)` frees the pixels (the context may be the pixels themselves or
// the decoder's own image that holds them).
struct PictrelModuleBitmap {
    void* pixels;
    std::size_t width;
    std::size_t height;
    std::size_t bytesPerRow;
    int hasAlpha;
    void (*release)(void*);
    void* releaseContext;
    // What the file holds beside the picture, as far as the decoder looked: an EXIF block,
    // a thumbnail of its own. Set by the plain readers.
    int carriesExif;
    int carriesThumbnail;
    // The pixels are the picture made smaller than stored (a thumbnail the decoder made).
    int resized;
};

enum PictrelModuleOutcome { kPictrelFailed = 0, kPictrelDecoded = 1, kPictrelNotHandled = 2 };

// Decodes `bytes` as asked: kPictrelDecoded with `out` filled, kPictrelFailed for a file
// that cannot be decoded within the limit, or kPictrelNotHandled when this decoder leaves
// the picture to another. Any thread.
using PictrelModuleDecode = int (*)(const std::uint8_t* bytes, std::size_t size, int format,
                                    const PictrelModuleRequest* request, PictrelModuleBitmap* out);

}  // extern "C"
