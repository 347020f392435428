// jemalloc's options for the programs that allocate with it (pane_program_allocator in
// cmake/Pane.cmake): compiled into the program, read by jemalloc when it starts; the
// MALLOC_CONF environment variable still overrides them. The header declares malloc_conf
// with C linkage.
#include <jemalloc/jemalloc.h>

// - narenas:1: one arena for every thread, as the C library's allocator is bounded to one heap
//   at start-up (host/main.cpp). The program's own threads are few and short (fontconfig's start,
//   the decoder's loading, the snapshot's compression bands), yet jemalloc gave each its own
//   arena, whose metadata and pages stayed with the program and whose purges after the thread
//   ended cost a system call each.
// - tcache:false: no thread keeps a cache of small blocks of its own, which each short thread
//   filled on its first allocations, and the blocks it held no other thread could take. The
//   main thread, whose frames make and let go of thousands of small blocks, turns its cache
//   back on below.
const char* malloc_conf = "narenas:1,tcache:false";

namespace {

// The main thread's cache of small blocks, on before main() runs: the frames of a click, a
// drag or an unplug run on it and allocate from the cache without taking the arena's lock.
[[gnu::constructor]] void cacheSmallBlocksOnTheMainThread() {
    bool on = true;
    mallctl("thread.tcache.enabled", nullptr, nullptr, &on, sizeof on);
}

}  // namespace
