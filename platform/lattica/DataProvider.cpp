/*
 * Gives a provider's bytes back through its release function when the provider is destroyed; a
 * provider made on first read gets its bytes and release function from make.
 */
#include "platform/lattica/DataProvider.h"

#include "platform/lattica/LatticaControl.h"

JvDataProvider::~JvDataProvider() {
    // A lazy provider that was never read has no release function, so nothing runs.
    if (_release) _release(_info, _data, _size);
}

// Runs once, under the call_once in bytes(); the members it sets are mutable because bytes() is
// const.
void JvDataProvider::makeBytes() const {
    JvDataProviderMade made = _make();
    _info = made.info;
    _data = made.data;
    _release = std::move(made.release);
}

JvDataProviderRef JvDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               JvDataProviderReleaseDataCallback release) {
    // Returning before construction means no provider holds the release function.
    if (lattica::isFaultSet(lattica::Fault::dataProviderCreate)) return nullptr;
    return std::make_shared<const JvDataProvider>(info, data, size, std::move(release));
}
