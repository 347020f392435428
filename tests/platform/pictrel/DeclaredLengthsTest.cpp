/*
 * Checks that the length each PNG chunk, JPEG segment or HEIF box declares is checked against the
 * bytes left in the file, before anything is decoded. Small helpers build headers by hand with
 * chosen declared and actual lengths, and one table test runs each case through
 * pictrel::declaredLengthsFit. A second test decodes the 130-byte PNG with a lying text chunk, and
 * expects a source to be made but no image.
 */
#include "tests/Tapestrel/PictureFiles.h"

#include "platform/Pictrel.h"
#include "platform/pictrel/ImageFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

using tapestrel_test::encodePicture;
using tapestrel_test::PictureFormat;

void appendBigEndian(Bytes& out, std::uint64_t value, int size) {
    // Writes the low `size` bytes of `value`, most significant first; for example size 4 and value
    // 13 give 0, 0, 0, 13.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// A PNG chunk: length, type, data and a CRC (never checked before the decoder).
void appendChunk(Bytes& out, std::uint32_t declaredLength, std::string_view type, std::size_t actualLength) {
    // The declared and actual lengths differ on purpose, so a chunk can claim more bytes than it
    // carries.
    appendBigEndian(out, declaredLength, 4);
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), actualLength, 'x');
    appendBigEndian(out, 0, 4);
}

// Builds the PNG signature and a well-formed 13-byte IHDR for a 1 x 1 picture, 33 bytes in all.
Bytes pngStart() {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendBigEndian(out, 13, 4);
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    appendBigEndian(out, 1, 4);  // width
    appendBigEndian(out, 1, 4);  // height
    // Bit depth 8 and colour type 6 (RGBA), then compression, filter and interlace methods 0.
    out.insert(out.end(), {8, 6, 0, 0, 0});
    // A zero CRC, which the length check does not read.
    appendBigEndian(out, 0, 4);
    return out;
}

// The 130-byte reproducer: a text chunk that declares 0x50CD0000 bytes and holds 85.
Bytes pngWithLyingTextChunk() {
    Bytes out = pngStart();
    // 33 bytes of start plus 4 + 4 + 85 + 4 for the chunk makes the 130 bytes asserted below.
    appendChunk(out, 0x50CD0000, "tEXt", 85);
    return out;
}

// When `largeSize` is set, the 32-bit size field is 1 and the real size follows as 64 bits, as ISO
// boxes allow; a size of 0 means the box runs to the end of the file.
Bytes heifBox(std::uint64_t declared, std::string_view type, std::size_t actual, bool largeSize = false) {
    Bytes out;
    appendBigEndian(out, largeSize ? 1 : declared, 4);
    out.insert(out.end(), type.begin(), type.end());
    if (largeSize) appendBigEndian(out, declared, 8);
    out.insert(out.end(), actual, 0);
    return out;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct LengthCase {
    const char* name;
    Bytes bytes;
    ImageFormat format;
    bool fits;
};

TEST(DeclaredLengths, AreCheckedAgainstTheBytesThatRemain) {
    auto picture = [](PictureFormat format) {
        tapestrel_test::PictureSpec spec;
        spec.format = format;
        return encodePicture(spec);
    };
    const Bytes png = picture(PictureFormat::png);
    const Bytes jpeg = picture(PictureFormat::jpeg);
    const Bytes heic = picture(PictureFormat::heic);
    Bytes idatCut = pngStart();
    appendChunk(idatCut, 4000, "IDAT", 100);
    // Drops the 4-byte CRC, so the file ends 3900 bytes short, inside the IDAT data.
    idatCut.resize(idatCut.size() - 4);
    Bytes overLimit = pngStart();
    // 0x80000000 is one past the largest chunk length PNG allows.
    appendChunk(overLimit, 0x80000000u, "tEXt", 4);
    // Start of image, then an APP1 segment declaring 0x7FFF bytes with only six after it.
    const Bytes jpegLyingSegment{0xFF, 0xD8, 0xFF, 0xE1, 0x7F, 0xFF, 'E', 'x', 'i', 'f', 0, 0};
    // 4 + 4 + 12 gives exactly the 20 bytes declared, so each HEIF case fails or passes on its
    // second box alone.
    const Bytes ftyp = heifBox(20, "ftyp", 12);
    const LengthCase cases[] = {
        {"a real PNG", png, ImageFormat::png, true},
        {"a PNG text chunk declaring 0x50CD0000 bytes", pngWithLyingTextChunk(), ImageFormat::png, false},
        {"a PNG chunk over the format's limit", overLimit, ImageFormat::png, false},
        {"a PNG cut inside its image data (the decoder's to report)", idatCut, ImageFormat::png, true},
        {"a real JPEG", jpeg, ImageFormat::jpeg, true},
        {"a JPEG segment longer than the file", jpegLyingSegment, ImageFormat::jpeg, false},
        {"a real HEIC", heic, ImageFormat::heif, true},
        {"a HEIF box longer than the file", joined({ftyp, heifBox(0x7FFFFFFF, "meta", 16)}), ImageFormat::heif, false},
        {"a HEIF box with a 64-bit size longer than the file",
         joined({ftyp, heifBox(0xFFFFFFFFFFull, "mdat", 16, true)}), ImageFormat::heif, false},
        {"a HEIF box smaller than its header", joined({ftyp, heifBox(3, "free", 0)}), ImageFormat::heif, false},
        {"a HEIF box running to the end of the file", joined({ftyp, heifBox(0, "mdat", 40)}), ImageFormat::heif, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictrel::declaredLengthsFit(c.bytes, c.format), c.fits);
    }
}

TEST(DeclaredLengths, APictureThatLiesAboutAChunkIsNotDecoded) {
    const auto bytes = pngWithLyingTextChunk();
    ASSERT_EQ(bytes.size(), 130u);
    // The source must still be made; only decoding the image is refused.
    const auto source = JvImageSourceCreateWithData(bytes, nullptr);
    ASSERT_TRUE(source);
    EXPECT_FALSE(JvImageSourceCreateImageAtIndex(source, 0, nullptr));
}

}  // namespace
