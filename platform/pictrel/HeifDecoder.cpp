// The decoder module for plain HEIC pictures through libheif alone: one 8-bit opaque
// primary image, decoded at its stored size (also when a thumbnail would do but the file
// holds none) and, for a thumbnail smaller than that, shrunk with the toolkit's box shrink
// to the size the general decoder would give it. It leaves to the general decoder whatever
// needs more (alpha, deeper samples, an embedded thumbnail, an orientation from the file's
// EXIF block) and every file libheif does not read cleanly, so that it never answers
// differently from it but in a thumbnail's resampling. Any thread.
#include "platform/pictrel/DecoderModule.h"
#include "platform/pictrel/ThumbnailGeometry.h"
#include "platform/pictrel/ThumbnailShrink.h"

#include <libheif/heif.h>

#include <cstdlib>
#include <memory>

namespace {

struct ContextRelease {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

void releaseImage(void* image) { heif_image_release(static_cast<heif_image*>(image)); }

int decode(const std::uint8_t* bytes, std::size_t size, const PictrelModuleRequest& request, PictrelModuleBitmap& out) {
    if (request.embedded == kPictrelEmbeddedOnly) return kPictrelNotHandled;
    std::unique_ptr<heif_context, ContextRelease> context(heif_context_alloc());
    if (!context) return kPictrelNotHandled;
    if (heif_context_read_from_memory_without_copy(context.get(), bytes, size, nullptr).code != heif_error_Ok)
        return kPictrelNotHandled;
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return kPictrelNotHandled;
    std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    // A thumbnail the file carries is libvips' to choose; without one, a request that
    // allows it is a request for the picture.
    if (request.embedded != kPictrelEmbeddedNever && heif_image_handle_get_number_of_thumbnails(handle.get()) > 0)
        return kPictrelNotHandled;

    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0) return kPictrelNotHandled;
    // The whole picture is decoded whatever the bound, so the limit holds for it as stored.
    if (std::uint64_t(width) * std::uint64_t(height) > request.maxDecodedPixels) return kPictrelFailed;
    if (heif_image_handle_has_alpha_channel(handle.get()) ||
        heif_image_handle_get_luma_bits_per_pixel(handle.get()) != 8)
        return kPictrelNotHandled;
    const bool carriesExif = heif_image_handle_get_number_of_metadata_blocks(handle.get(), "Exif") > 0;
    if (request.applyOrientation && carriesExif) return kPictrelNotHandled;

    // Four bytes a pixel straight from libheif: the bitmap skips the fourth, so the
    // decoder's own image is handed out without a copy.
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok)
        return kPictrelNotHandled;
    std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    if (heif_image_get_width(image.get(), heif_channel_interleaved) != width ||
        heif_image_get_height(image.get(), heif_channel_interleaved) != height ||
        heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
        return kPictrelNotHandled;
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || stride < width * 4) return kPictrelNotHandled;
    const int carriesThumbnail = heif_image_handle_get_number_of_thumbnails(handle.get()) > 0 ? 1 : 0;
    const auto shrunk = request.maxPixelSize ? pictrel::thumbnailSize(width, height, request.maxPixelSize)
                                             : pictrel::ThumbnailSize{std::uint64_t(width), std::uint64_t(height)};
    if (shrunk.width == std::uint64_t(width) && shrunk.height == std::uint64_t(height)) {
        out = PictrelModuleBitmap{const_cast<std::uint8_t*>(plane),
                                  std::size_t(width),
                                  std::size_t(height),
                                  std::size_t(stride),
                                  0,
                                  releaseImage,
                                  image.release(),
                                  carriesExif ? 1 : 0,
                                  carriesThumbnail,
                                  0};
        return kPictrelDecoded;
    }
    // Within the stored size, so within the limit.
    void* pixels = std::malloc(std::size_t(shrunk.width * shrunk.height * 4));
    if (!pixels) return kPictrelNotHandled;
    if (!pictrel::shrinkOpaquePicture(plane, std::size_t(width), std::size_t(height), std::size_t(stride),
                                      static_cast<std::uint8_t*>(pixels), std::size_t(shrunk.width),
                                      std::size_t(shrunk.height))) {
        std::free(pixels);
        return kPictrelNotHandled;
    }
    out = PictrelModuleBitmap{pixels,
                              std::size_t(shrunk.width),
                              std::size_t(shrunk.height),
                              std::size_t(shrunk.width) * 4,
                              0,
                              std::free,
                              pixels,
                              carriesExif ? 1 : 0,
                              carriesThumbnail,
                              1};
    return kPictrelDecoded;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int pictrel_heif_decode(const std::uint8_t* bytes, std::size_t size,
                                                                          int format,
                                                                          const PictrelModuleRequest* request,
                                                                          PictrelModuleBitmap* out) {
    if (!bytes || !request || !out || format != kPictrelHeif) return kPictrelNotHandled;
    return decode(bytes, size, *request, *out);
}
