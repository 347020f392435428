#pragma once

#include "platform/pictrel/ImageSource.h"
#include "platform/pictrel/PictrelControl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Decoding on the caller's thread. Plain PNG pictures are read by libpng, plain JPEG
// pictures by libjpeg, plain HEIC pictures by libheif (and shrunk for thumbnails with the
// toolkit's box shrink); everything else (alpha, deeper samples, other colour spaces, other
// resizing, embedded thumbnails, orientation) and every file the plain readers do not read
// cleanly goes through libvips. libheif and libvips live in modules that the decoder
// process loads (DecoderProcess.h), so the program never maps them; only when that process cannot be started does
// the program load them itself, on first use.
namespace pictrel {

enum class EmbeddedThumbnail { never, ifPresent, only };

struct DecodeRequest {
    std::optional<std::uint64_t> maxPixelSize;  // bound of the longer side; none: full size
    bool applyOrientation = false;
    EmbeddedThumbnail embedded = EmbeddedThumbnail::never;
};

// An 8-bit sRGB bitmap in little-endian 32-bit words, alpha first (B G R A in memory): the
// alpha byte skipped (and 255) for opaque pictures, premultiplied for pictures with alpha. None for anything that
// cannot be decoded within `limits`.
JvImageRef decodeImage(std::span<const std::uint8_t> bytes, ImageFormat format, const DecodeRequest& request,
                       const Limits& limits);

// Starts the decoder process and has it load the HEIC decoder module (libheif and its
// codecs) on a thread of its own and returns at once, so that a program about to decode such
// a picture gets both ready beside its own start-up. Decoding is as without it: it waits for
// a loading still under way, and takes the general decoder when the module could not be
// loaded. Any thread; once is enough. The process then stays between decodes until
// `releaseHeifDecoderAhead`, which the program calls once its start-up decodes are done
// (they come with pauses between them, and each start of the process costs as much as a
// small decode).
void loadHeifDecoderAhead();
void releaseHeifDecoderAhead();
// Releasing returns without waiting for the process to exit (about a millisecond); the
// program waits for it later, when it will have exited: with `wait`, whatever is left, or
// without, only what has exited. Answers whether nothing is left to wait for.
bool collectReleasedDecoders(bool wait);

// Work the calling thread does while its decodes wait for the decoder process (to start, to
// load its module, to answer) instead of sleeping: `step` is called between checks until it
// answers false, and should take no more than a millisecond or so. Only the calling thread's
// decodes run it; an empty `step` takes it away.
void workWhileWaitingForDecodes(std::function<bool()> step);

// Which decoder `decodeImage` uses; `automatic` is the order above. The others force one
// path, so that tests can hold the plain readers to libvips' pixels; a plain reader
// answers none for a picture it leaves to libvips.
enum class DecoderChoice { automatic, plainOnly, libvipsOnly };
JvImageRef decodeImageWith(DecoderChoice choice, std::span<const std::uint8_t> bytes, ImageFormat format,
                           const DecodeRequest& request, const Limits& limits);

// What a plain reader found in a file beside the pixels it decoded at their stored size
// (none for a thumbnail it made smaller).
struct PlainDecodeFacts {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool carriesExif = false;
    bool carriesThumbnail = false;
    friend bool operator==(const PlainDecodeFacts&, const PlainDecodeFacts&) = default;
};

// As `decodeImage`; `plainFacts` is set when a plain reader made the image at its stored size.
JvImageRef decodeImageReporting(std::span<const std::uint8_t> bytes, ImageFormat format, const DecodeRequest& request,
                                const Limits& limits, std::optional<PlainDecodeFacts>& plainFacts);

// Whether the plain reader that decoded a file with `facts` would decode it again, to the
// same pixels, for `request` under `limits` (a false answer only means "decode to know").
// Pure.
bool plainDecodeServes(ImageFormat format, const PlainDecodeFacts& facts, const DecodeRequest& request,
                       const Limits& limits);

}  // namespace pictrel
