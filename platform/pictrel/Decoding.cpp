#include "platform/pictrel/Decoding.h"

#include "platform/pictrel/DecoderModule.h"
#include "platform/pictrel/DecoderProcess.h"
#include "platform/pictrel/ImageFormat.h"
#include "platform/pictrel/JpegDecoder.h"
#include "platform/pictrel/PngDecoder.h"
#include "platform/pictrel/ThumbnailGeometry.h"

#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace pictrel {

namespace {

// The decoding function a module exports, loaded into this process on first use (once,
// whichever thread asks first); none when the module cannot be loaded. Only when no decoder
// process can be started: modules stay loaded, the libraries behind them keep process-wide
// state.
PictrelModuleDecode loadModule(const char* path, const char* symbol) {
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    return reinterpret_cast<PictrelModuleDecode>(dlsym(module, symbol));
}

PictrelModuleDecode heifModule() {
    static const PictrelModuleDecode decode = loadModule(PICTREL_HEIF_MODULE, "pictrel_heif_decode");
    return decode;
}

PictrelModuleDecode vipsModule() {
    static const PictrelModuleDecode decode = loadModule(PICTREL_VIPS_MODULE, "pictrel_vips_decode");
    return decode;
}

// Decodes with a module in the decoder process, or in this one when asked to or when no
// process can be started; `missing` is the outcome when the module cannot be loaded.
int decodeWithModule(const char* path, wire::ModuleKind kind, PictrelModuleDecode (*loadHere)(),
                     std::span<const std::uint8_t> bytes, ImageFormat format, const PictrelModuleRequest& request,
                     PictrelModuleBitmap& out, int missing) {
    if (!decodesInThisProcess())
        if (const auto answer = decodeInDecoderProcess(path, kind, bytes, int(format), request, out))
            return answer->moduleMissing ? missing : answer->outcome;
    const auto decode = loadHere();
    if (!decode) return missing;
    return decode(bytes.data(), bytes.size(), int(format), &request, &out);
}

PictrelModuleRequest moduleRequest(const DecodeRequest& request, const Limits& limits) {
    PictrelModuleRequest moduleRequest{};
    moduleRequest.maxPixelSize = request.maxPixelSize.value_or(0);
    moduleRequest.applyOrientation = request.applyOrientation ? 1 : 0;
    moduleRequest.embedded = int(request.embedded);
    moduleRequest.maxDecodedPixels = limits.maxDecodedPixels;
    return moduleRequest;
}

// Plain JPEG pictures are read in this process, or in the decoder process while the program
// holds it (its start-up, when the process runs for HEIC pictures anyway): libjpeg's code
// and buffers then stay out of this process, whose memory peaks at the end of its start.
// Both run the same reader. A process that fails the decode answers as for other decodes.
int decodeJpeg(std::span<const std::uint8_t> bytes, const PictrelModuleRequest& request, PictrelModuleBitmap& out) {
    if (!decodesInThisProcess())
        if (const auto answer =
                decodeInDecoderProcess("libjpeg", wire::kPlainJpeg, bytes, int(ImageFormat::jpeg), request, out, true))
            if (!answer->moduleMissing) return answer->outcome;
    return decodePlainJpeg(bytes, request, out);
}

int decodePlain(std::span<const std::uint8_t> bytes, ImageFormat format, const PictrelModuleRequest& request,
                PictrelModuleBitmap& out) {
    switch (format) {
        case ImageFormat::png: return decodePlainPng(bytes, request, out);
        case ImageFormat::heif:
            return decodeWithModule(PICTREL_HEIF_MODULE, wire::kHeifModule, heifModule, bytes, format, request, out,
                                    kPictrelNotHandled);
        case ImageFormat::jpeg: return decodeJpeg(bytes, request, out);
    }
    return kPictrelNotHandled;
}

int decodeThroughLibvips(std::span<const std::uint8_t> bytes, ImageFormat format, const PictrelModuleRequest& request,
                         PictrelModuleBitmap& out) {
    return decodeWithModule(PICTREL_VIPS_MODULE, wire::kVipsModule, vipsModule, bytes, format, request, out,
                            kPictrelFailed);
}

// Turns the decoders' R G B X/A bytes into the words painters draw from (alpha first,
// little-endian: B G R A in memory), in place. Skipped bytes become 255, so that an opaque
// picture reads as opaque whichever way its words are taken.
// A word at a time (R G B A read little-endian is 0xAABBGGRR; B G R A is 0xAARRGGBB), so
// that the compiler turns each row into a few vector instructions instead of byte swaps
// (the sizes are read once: stores through bytes could otherwise change them).
void toAlphaFirstLittleEndian(const PictrelModuleBitmap& bitmap) {
    static_assert(std::endian::native == std::endian::little);
    auto* const rows = static_cast<std::uint8_t*>(bitmap.pixels);
    const std::size_t width = bitmap.width, height = bitmap.height, bytesPerRow = bitmap.bytesPerRow;
    const std::uint32_t opaque = bitmap.hasAlpha ? 0 : 0xFF000000u;
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* const row = rows + y * bytesPerRow;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t word;
            std::memcpy(&word, row + x * 4, 4);
            word = (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16) | opaque;
            std::memcpy(row + x * 4, &word, 4);
        }
    }
}

JvImageRef makeImage(const PictrelModuleBitmap& bitmap) {
    const auto release = bitmap.release;
    void* const context = bitmap.releaseContext;
    const auto releaseNow = [&] {
        if (release) release(context);
    };
    if (!bitmap.pixels || bitmap.width == 0 || bitmap.height == 0 || bitmap.bytesPerRow < bitmap.width * 4) {
        releaseNow();
        return nullptr;
    }
    auto provider = JvDataProviderCreateWithData(nullptr, bitmap.pixels, bitmap.bytesPerRow * bitmap.height,
                                                 [release, context](void*, const void*, std::size_t) {
                                                     if (release) release(context);
                                                 });
    if (!provider) {
        releaseNow();
        return nullptr;
    }
    toAlphaFirstLittleEndian(bitmap);
    const JvBitmapInfo info =
        (bitmap.hasAlpha ? kJvImageAlphaPremultipliedFirst : kJvImageAlphaNoneSkipFirst) | kJvBitmapByteOrder32Little;
    return JvImageCreate(bitmap.width, bitmap.height, 8, 32, bitmap.bytesPerRow,
                         JvColorSpaceCreateWithName(kJvColorSpaceSRGB), info, std::move(provider), nullptr, false,
                         JvColorRenderingIntent::defaultIntent);
}

JvImageRef decodeWith(DecoderChoice choice, std::span<const std::uint8_t> bytes, ImageFormat format,
                      const DecodeRequest& request, const Limits& limits, std::optional<PlainDecodeFacts>& plainFacts) {
    plainFacts.reset();
    if (request.maxPixelSize && *request.maxPixelSize == 0) return nullptr;
    if (!declaredLengthsFit(bytes, format)) return nullptr;
    const auto asked = moduleRequest(request, limits);
    PictrelModuleBitmap bitmap{};
    int outcome = kPictrelNotHandled;
    if (choice != DecoderChoice::libvipsOnly) outcome = decodePlain(bytes, format, asked, bitmap);
    // Facts of the stored picture come only with it, not with a thumbnail made of it.
    const bool plain = outcome == kPictrelDecoded && !bitmap.resized;
    if (outcome == kPictrelNotHandled && choice != DecoderChoice::plainOnly)
        outcome = decodeThroughLibvips(bytes, format, asked, bitmap);
    if (outcome != kPictrelDecoded) return nullptr;
    auto image = makeImage(bitmap);
    if (image && plain)
        plainFacts =
            PlainDecodeFacts{image->width(), image->height(), bitmap.carriesExif != 0, bitmap.carriesThumbnail != 0};
    return image;
}

}  // namespace

void loadHeifDecoderAhead() {
    holdDecoderProcess();
    try {
        std::thread([] {
            // A thread that comes late, once the decodes are done and the hold released,
            // starts no process that nothing would use or end.
            if (!startDecoderProcess(PICTREL_HEIF_MODULE, wire::kHeifModule, true)) heifModule();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the module loads when a picture first needs it.
    }
}

void releaseHeifDecoderAhead() { releaseDecoderProcess(); }

bool collectReleasedDecoders(bool wait) { return collectEndedDecoderProcesses(wait); }

void workWhileWaitingForDecodes(std::function<bool()> step) { setWorkWhileWaiting(std::move(step)); }

JvImageRef decodeImageWith(DecoderChoice choice, std::span<const std::uint8_t> bytes, ImageFormat format,
                           const DecodeRequest& request, const Limits& limits) {
    std::optional<PlainDecodeFacts> ignored;
    return decodeWith(choice, bytes, format, request, limits, ignored);
}

JvImageRef decodeImageReporting(std::span<const std::uint8_t> bytes, ImageFormat format, const DecodeRequest& request,
                                const Limits& limits, std::optional<PlainDecodeFacts>& plainFacts) {
    return decodeWith(DecoderChoice::automatic, bytes, format, request, limits, plainFacts);
}

// Mirrors the request checks of the plain readers: the ones that read the file's content
// (colour type, depth, damage) passed when the facts were gathered.
bool plainDecodeServes(ImageFormat format, const PlainDecodeFacts& facts, const DecodeRequest& request,
                       const Limits& limits) {
    if (facts.width == 0 || facts.height == 0) return false;
    if (request.embedded == EmbeddedThumbnail::only) return false;
    if (request.maxPixelSize &&
        (*request.maxPixelSize == 0 ||
         thumbnailLongerSide(facts.width, facts.height, *request.maxPixelSize) < std::max(facts.width, facts.height)))
        return false;
    if (facts.width > limits.maxDecodedPixels / facts.height) return false;
    const bool allowsThumbnail = request.embedded != EmbeddedThumbnail::never;
    switch (format) {
        case ImageFormat::png: return !(request.applyOrientation && facts.carriesExif);
        case ImageFormat::jpeg: return !((request.applyOrientation || allowsThumbnail) && facts.carriesExif);
        case ImageFormat::heif:
            return !(request.applyOrientation && facts.carriesExif) && !(allowsThumbnail && facts.carriesThumbnail);
    }
    return false;
}

JvImageRef decodeImage(std::span<const std::uint8_t> bytes, ImageFormat format, const DecodeRequest& request,
                       const Limits& limits) {
    return decodeImageWith(DecoderChoice::automatic, bytes, format, request, limits);
}

}  // namespace pictrel
