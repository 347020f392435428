#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The memory a decoder writes a picture's pixels into. Any thread.
namespace pictrel {

// `size` bytes from malloc (freed with free), none when there is no memory. The whole pages
// of a large block are made and mapped in one call (MADV_POPULATE_WRITE) rather than one
// page fault for each page the decode first writes, which on a virtual machine costs
// several microseconds apiece; where the system cannot, they fault in as before.
inline void* allocatePixels(std::size_t size) {
    constexpr std::size_t kPopulatedFrom = std::size_t(64) << 10;
    void* const block = std::malloc(size);
    if (!block || size < kPopulatedFrom) return block;
#ifdef MADV_POPULATE_WRITE
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
    return block;
}

}  // namespace pictrel
