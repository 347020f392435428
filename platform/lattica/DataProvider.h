#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

// Bytes that an image reads its pixels from, with the function that gives them back.
// The release function runs exactly once, when the last holder lets the provider go.
// Immutable after creation; any thread.
using JvDataProviderReleaseDataCallback = std::function<void(void* info, const void* data, std::size_t size)>;

class JvDataProvider {
public:
    JvDataProvider(void* info, const void* data, std::size_t size, JvDataProviderReleaseDataCallback release)
        : _info(info), _data(data), _size(size), _release(std::move(release)) {}
    ~JvDataProvider();
    JvDataProvider(const JvDataProvider&) = delete;
    JvDataProvider& operator=(const JvDataProvider&) = delete;

    std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(_data), _size}; }

private:
    void* _info;
    const void* _data;
    std::size_t _size;
    JvDataProviderReleaseDataCallback _release;
};
using JvDataProviderRef = std::shared_ptr<const JvDataProvider>;

// None when the machine makes the call fail (lattica::Fault::dataProviderCreate); the
// release function is then not called, and the memory stays the caller's.
JvDataProviderRef JvDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               JvDataProviderReleaseDataCallback release);
