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

}  // namespace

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
