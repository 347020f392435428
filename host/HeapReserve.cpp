#include "host/HeapReserve.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace host {

bool reserveResidentHeap(std::size_t bytes, std::size_t largestHeapBlock) {
#if defined(__linux__) && defined(M_TOP_PAD) && defined(M_MMAP_THRESHOLD)
#ifdef MADV_POPULATE_WRITE
    constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
    constexpr int kPopulateWrite = 23;  // Linux 5.14 and later: populate the range as if written
#endif
    constexpr std::size_t kDefaultTopPad = 128 << 10;
    mallopt(M_MMAP_THRESHOLD, int(largestHeapBlock));
    // The next growth of the heap comes with this much room, and a trim right after it leaves
    // the room in place.
    mallopt(M_TOP_PAD, int(bytes));
    // A block larger than the room the heap has now makes it grow; freed, it returns to the
    // room at the top.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* block = std::malloc(largestHeapBlock / 2);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const long pageSize = sysconf(_SC_PAGESIZE);
    bool resident = false;
    // Only a stretch the heap has just grown by (an allocator of another kind, as under a
    // sanitizer, leaves the program break alone).
    if (block && before != std::uintptr_t(-1) && end != std::uintptr_t(-1) && pageSize > 0 && end >= before &&
        end - before >= bytes) {
        const auto page = std::uintptr_t(pageSize);
        const std::uintptr_t first = (end - bytes + page - 1) & ~(page - 1);
        const std::uintptr_t last = end & ~(page - 1);
        resident = last > first && madvise(reinterpret_cast<void*>(first), last - first, kPopulateWrite) == 0;
    }
    std::free(block);
    mallopt(M_TOP_PAD, int(kDefaultTopPad));
    // Free room at the top up to that size stays with the heap rather than going back.
    mallopt(M_TRIM_THRESHOLD, int(bytes));
    return resident;
#else
    (void)bytes;
    (void)largestHeapBlock;
    return false;
#endif
}

}  // namespace host
