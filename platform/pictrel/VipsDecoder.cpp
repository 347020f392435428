// The decoder module behind every picture the direct decoders leave: libvips (HEIC through
// libheif, JPEG through libjpeg with shrink on load, PNG) with libexif for the thumbnails
// JPEG files carry. Runs on the caller's thread; libvips is started once, on first use,
// from whichever thread gets there first.
#include "platform/pictrel/DecoderModule.h"
#include "platform/pictrel/ThumbnailGeometry.h"

#include <libexif/exif-data.h>
#include <vips/vips.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace pictrel {

namespace {

enum class ImageFormat { jpeg, png, heif };
enum class EmbeddedThumbnail { never, ifPresent, only };

struct DecodeRequest {
    std::optional<std::uint64_t> maxPixelSize;
    bool applyOrientation = false;
    EmbeddedThumbnail embedded = EmbeddedThumbnail::never;
};

struct Limits {
    std::uint64_t maxDecodedPixels = 0;
};

struct ImageRelease {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using ImagePtr = std::unique_ptr<VipsImage, ImageRelease>;

void dropLibraryMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

bool startVips() {
    if (VIPS_INIT("displays-pane") != 0) return false;
    // Every decode reads a different file once: the operation cache would only hold
    // memory and file handles.
    vips_cache_set_max(0);
    vips_cache_set_max_mem(0);
    vips_cache_set_max_files(0);
    // With several worker threads a truncated file is sometimes decoded to the end with
    // the missing rows left blank instead of failing: the worker that meets the end of
    // the data is not always the one whose error the sink reports. One thread per
    // pipeline makes every truncated file a failure.
    vips_concurrency_set(1);
    // Damaged files are expected input here; their warnings are not the user's business.
    g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                      dropLibraryMessage, nullptr);
    return true;
}

// libvips keeps one process-wide error text that grows with every failure; a decoder
// fed damaged files in a loop must not let it grow without bound.
class ErrorTextReset {
public:
    ~ErrorTextReset() { vips_error_clear(); }
};

ImagePtr load(std::span<const std::uint8_t> bytes, ImageFormat format, int jpegShrink, bool heifThumbnail) {
    VipsImage* out = nullptr;
    // The loaders only read the buffer; their signature predates const.
    void* data = const_cast<std::uint8_t*>(bytes.data());
    int result = -1;
    switch (format) {
        case ImageFormat::jpeg:
            result = vips_jpegload_buffer(data, bytes.size(), &out, "shrink", jpegShrink, "fail_on",
                                          VIPS_FAIL_ON_TRUNCATED, "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
            break;
        case ImageFormat::png:
            result = vips_pngload_buffer(data, bytes.size(), &out, "fail_on", VIPS_FAIL_ON_TRUNCATED, "access",
                                         VIPS_ACCESS_SEQUENTIAL, nullptr);
            break;
        case ImageFormat::heif:
            result = vips_heifload_buffer(data, bytes.size(), &out, "thumbnail", heifThumbnail ? TRUE : FALSE,
                                          "fail_on", VIPS_FAIL_ON_TRUNCATED, "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
            break;
    }
    if (result != 0) return nullptr;
    return ImagePtr(out);
}

// The thumbnail a JPEG carries in its EXIF block, as JPEG bytes.
std::vector<std::uint8_t> exifThumbnailBytes(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> thumbnail;
    ExifData* exif = exif_data_new_from_data(bytes.data(), unsigned(std::min<std::size_t>(bytes.size(), 0xFFFFFFFFu)));
    if (!exif) return thumbnail;
    if (exif->data && exif->size > 0) thumbnail.assign(exif->data, exif->data + exif->size);
    exif_data_unref(exif);
    return thumbnail;
}

// The embedded thumbnail, or none when the file has none. `storage` keeps the bytes the
// returned image reads from.
ImagePtr loadEmbedded(std::span<const std::uint8_t> bytes, ImageFormat format, const VipsImage& primary,
                      std::vector<std::uint8_t>& storage) {
    switch (format) {
        case ImageFormat::heif: {
            // libheif hands out the primary image when there is no thumbnail.
            auto thumbnail = load(bytes, format, 1, true);
            if (!thumbnail || (thumbnail->Xsize == primary.Xsize && thumbnail->Ysize == primary.Ysize)) return nullptr;
            return thumbnail;
        }
        case ImageFormat::jpeg:
            storage = exifThumbnailBytes(bytes);
            if (storage.size() < 3 || storage[0] != 0xFF || storage[1] != 0xD8) return nullptr;
            return load(storage, ImageFormat::jpeg, 1, false);
        case ImageFormat::png: return nullptr;
    }
    return nullptr;
}

// Each step replaces `current` with its output; false when a step fails.
class Pipeline {
public:
    explicit Pipeline(ImagePtr image) : _current(std::move(image)) {}
    VipsImage* get() const { return _current.get(); }
    ImagePtr take() { return std::move(_current); }

    template <class Step>
    bool apply(Step step) {
        VipsImage* out = nullptr;
        if (step(_current.get(), &out) != 0) return false;
        _current.reset(out);
        return true;
    }

private:
    ImagePtr _current;
};

std::uint64_t decodedPixels(const VipsImage& image) { return std::uint64_t(image.Xsize) * std::uint64_t(image.Ysize); }

void releasePixels(void* pixels) { g_free(pixels); }

bool makeBitmap(VipsImage* image, bool hasAlpha, PictrelModuleBitmap& out) {
    std::size_t size = 0;
    void* pixels = vips_image_write_to_memory(image, &size);
    if (!pixels) return false;
    out = PictrelModuleBitmap{pixels,
                              std::size_t(image->Xsize),
                              std::size_t(image->Ysize),
                              std::size_t(image->Xsize) * 4,
                              hasAlpha ? 1 : 0,
                              releasePixels,
                              pixels,
                              0,
                              0,
                              0};
    return true;
}

struct Source {
    ImagePtr image;
    int orientation = 1;
};

// What to decode: the embedded thumbnail when asked for and present, else the picture,
// shrunk on load where the format allows. Opening reads headers only; no image when the
// file cannot be opened or holds more pixels than the limit.
Source openSource(std::span<const std::uint8_t> bytes, ImageFormat format, const DecodeRequest& request,
                  const Limits& limits, std::vector<std::uint8_t>& embeddedStorage) {
    auto primary = load(bytes, format, 1, false);
    // Even a JPEG shrunk on load has every block of the full picture decoded, so the
    // limit holds for the picture as stored as well as for what comes out of the decoder.
    if (!primary || decodedPixels(*primary) > limits.maxDecodedPixels) return {};
    Source source{nullptr, vips_image_get_orientation(primary.get())};
    if (request.embedded != EmbeddedThumbnail::never) {
        source.image = loadEmbedded(bytes, format, *primary, embeddedStorage);
        if (!source.image && request.embedded == EmbeddedThumbnail::only) return {};
    }
    if (!source.image && format == ImageFormat::jpeg && request.maxPixelSize) {
        const int shrink = jpegShrinkFactor(primary->Xsize, primary->Ysize, *request.maxPixelSize);
        if (shrink > 1) source.image = load(bytes, format, shrink, false);
    }
    if (!source.image) source.image = std::move(primary);
    if (!source.image || decodedPixels(*source.image) > limits.maxDecodedPixels) return {};
    return source;
}

// sRGB with three colour bands, and alpha premultiplied so that resizing does not bleed
// the colour of transparent pixels into their neighbours.
bool toPremultipliedRGB(Pipeline& pipeline, bool& hasAlpha) {
    if (!vips_colourspace_issupported(pipeline.get())) return false;
    if (!pipeline.apply([](VipsImage* in, VipsImage** out) {
            return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
        }))
        return false;
    hasAlpha = vips_image_hasalpha(pipeline.get());
    const int bands = hasAlpha ? 4 : 3;
    if (pipeline.get()->Bands < bands) return false;
    if (pipeline.get()->Bands > bands && !pipeline.apply([&](VipsImage* in, VipsImage** out) {
            return vips_extract_band(in, out, 0, "n", bands, nullptr);
        }))
        return false;
    return !hasAlpha ||
           pipeline.apply([](VipsImage* in, VipsImage** out) { return vips_premultiply(in, out, nullptr); });
}

bool shrinkToBound(Pipeline& pipeline, std::uint64_t maxPixelSize) {
    const std::uint64_t width = pipeline.get()->Xsize;
    const std::uint64_t height = pipeline.get()->Ysize;
    const std::uint64_t longer = std::max(width, height);
    const std::uint64_t wanted = thumbnailLongerSide(width, height, maxPixelSize);
    if (wanted >= longer) return true;
    const double scale = double(wanted) / double(longer);
    return pipeline.apply([&](VipsImage* in, VipsImage** out) {
        return vips_resize(in, out, scale, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
    });
}

// Four bytes per pixel: RGBA, or RGB and an opaque filler byte.
bool toEightBitPixels(Pipeline& pipeline, bool hasAlpha) {
    if (!pipeline.apply([](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); })) return false;
    return hasAlpha ||
           pipeline.apply([](VipsImage* in, VipsImage** out) { return vips_bandjoin_const1(in, out, 255.0, nullptr); });
}

bool turnUpright(Pipeline& pipeline, int orientation) {
    if (orientation <= 1 || orientation > 8) return true;
    // Rotation reads out of order, so the (already reduced) picture is decoded first.
    VipsImage* decoded = vips_image_copy_memory(pipeline.get());
    if (!decoded) return false;
    pipeline = Pipeline(ImagePtr(decoded));
    // An embedded thumbnail carries no orientation of its own: the picture's applies.
    vips_image_set_int(pipeline.get(), VIPS_META_ORIENTATION, orientation);
    return pipeline.apply([](VipsImage* in, VipsImage** out) { return vips_autorot(in, out, nullptr); });
}

bool isDecoderAvailable() {
    static const bool started = startVips();
    return started;
}

bool decodeImage(std::span<const std::uint8_t> bytes, ImageFormat format, const DecodeRequest& request,
                 const Limits& limits, PictrelModuleBitmap& out) {
    if (!isDecoderAvailable()) return false;
    const ErrorTextReset resetErrorText;
    std::vector<std::uint8_t> embeddedStorage;
    auto source = openSource(bytes, format, request, limits, embeddedStorage);
    if (!source.image) return false;
    Pipeline pipeline(std::move(source.image));
    bool hasAlpha = false;
    if (!toPremultipliedRGB(pipeline, hasAlpha)) return false;
    if (request.maxPixelSize && !shrinkToBound(pipeline, *request.maxPixelSize)) return false;
    if (!toEightBitPixels(pipeline, hasAlpha)) return false;
    if (request.applyOrientation && !turnUpright(pipeline, source.orientation)) return false;
    return makeBitmap(pipeline.get(), hasAlpha, out);
}

}  // namespace

}  // namespace pictrel

extern "C" __attribute__((visibility("default"))) int pictrel_vips_decode(const std::uint8_t* bytes, std::size_t size,
                                                                          int format,
                                                                          const PictrelModuleRequest* request,
                                                                          PictrelModuleBitmap* out) {
    using namespace pictrel;
    if (!request || !out || format < kPictrelJpeg || format > kPictrelHeif) return kPictrelFailed;
    DecodeRequest decodeRequest;
    if (request->maxPixelSize) decodeRequest.maxPixelSize = request->maxPixelSize;
    decodeRequest.applyOrientation = request->applyOrientation != 0;
    decodeRequest.embedded = EmbeddedThumbnail(std::clamp(request->embedded, 0, 2));
    const Limits limits{request->maxDecodedPixels};
    return decodeImage({bytes, size}, ImageFormat(format), decodeRequest, limits, *out) ? kPictrelDecoded
                                                                                        : kPictrelFailed;
}
