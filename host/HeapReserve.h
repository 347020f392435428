#pragma once

#include <cstddef>

namespace host {

// Blocks up to `largestHeapBlock` bytes come from the heap from now on. The heap then grows
// by `bytes` at once, all of it made resident in one request, so that the start-up filling
// it (the view graph, decoded pictures, painted surfaces) takes no page fault for each page
// it touches first. `bytes` should not exceed what the start-up fills anyway: the pages are
// resident whether used or not, until the heap gives back its free top. Answers whether the
// system made them resident (systems without such requests fault the pages in as usual).
// Call once, early, on the main thread.
bool reserveResidentHeap(std::size_t bytes, std::size_t largestHeapBlock);

}  // namespace host
