#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

// Bytes that an image reads its pixels from, with the function that gives them back.
// The release function runs exactly once, when the last holder lets the provider go.
// Immutable after creation (a provider made on first read makes its bytes once); any
// thread.
using JvDataProviderReleaseDataCallback = std::function<void(void* info, const void* data, std::size_t size)>;

// What a provider made on first read hands back: its bytes (at least the provider's size)
// and how to give them back. Data of none reads as no bytes.
struct JvDataProviderMade {
    void* info = nullptr;
    const void* data = nullptr;
    JvDataProviderReleaseDataCallback release;
};

class JvDataProvider {
public:
    JvDataProvider(void* info, const void* data, std::size_t size, JvDataProviderReleaseDataCallback release)
        : _info(info), _data(data), _size(size), _release(std::move(release)) {}
    // Bytes made by `make` when first read, from whichever thread reads first: pictures
    // that are often handed out but seldom drawn cost nothing until drawn.
    JvDataProvider(std::size_t size, std::function<JvDataProviderMade()> make) : _size(size), _make(std::move(make)) {}
    ~JvDataProvider();
    JvDataProvider(const JvDataProvider&) = delete;
    JvDataProvider& operator=(const JvDataProvider&) = delete;

    std::span<const std::byte> bytes() const {
        if (_make) std::call_once(_made, [this] { makeBytes(); });
        if (!_data) return {};
        return {static_cast<const std::byte*>(_data), _size};
    }

private:
    void makeBytes() const;

    mutable void* _info = nullptr;
    mutable const void* _data = nullptr;
    std::size_t _size;
    mutable JvDataProviderReleaseDataCallback _release;
    std::function<JvDataProviderMade()> _make;
    mutable std::once_flag _made;
};
using JvDataProviderRef = std::shared_ptr<const JvDataProvider>;

// None when the machine makes the call fail (lattica::Fault::dataProviderCreate); the
// release function is then not called, and the memory stays the caller's.
JvDataProviderRef JvDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               JvDataProviderReleaseDataCallback release);
