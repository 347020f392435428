// The snapshot's PNG writer when memory runs out on the threads that compress its rows: the
// picture fails with an out-of-memory status and the program goes on. A program of its own,
// for it replaces the allocator to refuse the rows' buffers.
#include "platform/zentra/paint/PngEncoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Allocations of exactly this many bytes are refused (none while it is 0).
std::atomic<std::size_t> gRefusedSize{0};

}  // namespace

void* operator new(std::size_t size) {
    if (size != 0 && size == gRefusedSize.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace zentra::paint {
namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

TEST(PngOutOfMemoryTest, RowsThatFindNoMemoryFailThePictureNotTheProgram) {
    // An opaque picture of an odd width: its rows' buffers (three bytes a pixel and the filter
    // byte) are the only allocations of that size.
    constexpr int kWidth = 777;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, 300);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);

    std::vector<unsigned char> bytes;
    gRefusedSize = std::size_t(kWidth) * 3 + 1;
    const cairo_status_t refused = writeSurfaceAsPng(surface, appendBytes, &bytes);
    gRefusedSize = 0;
    EXPECT_EQ(refused, CAIRO_STATUS_NO_MEMORY);

    bytes.clear();
    EXPECT_EQ(writeSurfaceAsPng(surface, appendBytes, &bytes), CAIRO_STATUS_SUCCESS) << "the writer did not recover";
    EXPECT_FALSE(bytes.empty());
    cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace zentra::paint
