#include "platform/preferra/Preferra.h"

#include <algorithm>
#include <cstring>

long TqGetDescDataSize(const TqDesc* desc) { return desc ? static_cast<long>(desc->data.size()) : 0; }

TqOSErr TqGetDescData(const TqDesc* desc, void* buffer, long maximumSize) {
    if (!desc || !buffer || maximumSize < 0) return -50;  // paramErr
    auto count = std::min<std::size_t>(desc->data.size(), static_cast<std::size_t>(maximumSize));
    if (count > 0) std::memcpy(buffer, desc->data.data(), count);
    return kTqNoErr;
}
