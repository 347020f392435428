#include "platform/pictrel/ImageFormat.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pictrel {

namespace {

constexpr std::array<std::uint8_t, 3> kJpegSignature{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::string_view, 10> kHeifBrands{"heic", "heix", "hevc", "hevx", "heim",
                                                       "heis", "mif1", "msf1", "avif", "avis"};

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           std::uint32_t(bytes[at + 3]);
}

std::uint64_t bigEndian64(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint64_t(bigEndian32(bytes, at)) << 32 | bigEndian32(bytes, at + 4);
}

// Chunks: a 4-byte length, a 4-byte type, the data and a 4-byte CRC, up to IEND.
bool pngChunksFit(std::span<const std::uint8_t> bytes) {
    std::size_t at = kPngSignature.size();
    while (bytes.size() - at >= 8) {
        const std::uint64_t length = bigEndian32(bytes, at);
        // The format caps a chunk at 2^31 - 1 bytes.
        if (length > 0x7FFFFFFFu) return false;
        const std::string_view type(reinterpret_cast<const char*>(bytes.data()) + at + 4, 4);
        const std::uint64_t remaining = bytes.size() - at - 8;
        // Only image data may be cut short by an early end of file; any other chunk that
        // claims more than is there is a lie about its size.
        if (length + 4 > remaining) return type == "IDAT" && remaining > 0;
        at += 8 + std::size_t(length) + 4;
        if (type == "IEND") break;
    }
    return true;
}

// Segments up to the start of scan: a marker and, for most, a 2-byte length that counts
// itself. Lengths are small, but one may still point past the end.
bool jpegSegmentsFit(std::span<const std::uint8_t> bytes) {
    std::size_t at = 2;
    while (bytes.size() - at >= 4) {
        if (bytes[at] != 0xFF) return true;  // not a marker: left to the decoder
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        const std::size_t length = std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2) return false;
        if (length > bytes.size() - at - 2) return false;
        if (marker == 0xDA || marker == 0xD9) break;  // start of scan, end of image
        at += 2 + length;
    }
    return true;
}

// Boxes: a 4-byte size and type; size 1 means a 64-bit size follows, 0 "to the end".
bool heifBoxesFit(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        std::uint64_t size = bigEndian32(bytes, at);
        std::uint64_t header = 8;
        if (size == 1) {
            if (bytes.size() - at < 16) return false;
            size = bigEndian64(bytes, at + 8);
            header = 16;
        } else if (size == 0) {
            return true;
        }
        if (size < header || size > bytes.size() - at) return false;
        at += std::size_t(size);
    }
    return true;
}

}  // namespace

bool declaredLengthsFit(std::span<const std::uint8_t> bytes, ImageFormat format) {
    switch (format) {
        case ImageFormat::png: return bytes.size() >= kPngSignature.size() && pngChunksFit(bytes);
        case ImageFormat::jpeg: return bytes.size() >= 2 && jpegSegmentsFit(bytes);
        case ImageFormat::heif: return heifBoxesFit(bytes);
    }
    return false;
}

std::optional<ImageFormat> sniffImageFormat(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, kJpegSignature)) return ImageFormat::jpeg;
    if (startsWith(bytes, kPngSignature)) return ImageFormat::png;
    if (bytes.size() >= 12) {
        const std::string_view box(reinterpret_cast<const char*>(bytes.data()) + 4, 4);
        const std::string_view brand(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
        if (box == "ftyp" && std::find(kHeifBrands.begin(), kHeifBrands.end(), brand) != kHeifBrands.end())
            return ImageFormat::heif;
    }
    return std::nullopt;
}

}  // namespace pictrel
