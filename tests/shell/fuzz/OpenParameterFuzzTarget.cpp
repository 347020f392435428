// Fuzz target for the bytes of an open parameter (a deep link from the settings
// application): the first byte chooses whether the descriptor reports its true size or a
// damaged one taken from the next eight bytes; the rest is the descriptor's data. The key
// is read and looked up as a deep-link anchor. Every answer is allowed except a crash, a
// hang, a leak or a sanitizer report.
#include "platform/Preferra.h"
#include "platform/sim/Machine.h"
#include "shell/DeepLinkAnchorKey.h"
#include "shell/OpenParameterKey.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool lyingSize = (data[0] & 1) != 0;
    ++data;
    --size;
    long reported = 0;
    if (lyingSize) {
        if (size < sizeof(std::int64_t)) return 0;
        std::int64_t declared = 0;
        std::memcpy(&declared, data, sizeof declared);
        reported = static_cast<long>(declared);
        data += sizeof declared;
        size -= sizeof declared;
    }
    TqDesc desc;
    desc.data.assign(data, data + size);
    if (!lyingSize) reported = TqGetDescDataSize(&desc);
    const auto read = displays::readOpenParameterKey(&desc, reported);
    if (read.outcome == displays::OpenParameterRead::key) (void)displays::deepLinkAnchorKey(read.key);
    // The simulated machine journals every descriptor read; a long run must not keep them.
    sim::Machine::shared()->journal().clear();
    return 0;
}
