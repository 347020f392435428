#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Binary property lists that are small on disk and stand for trees too large to build: a
// reference to a shared object reads as a copy of it. Seeds of the fuzz targets that read
// property lists (plist, preset files), so that every run starts from them.
namespace hostile {

using Bytes = std::vector<std::uint8_t>;

// A binary list of `objects` (each its bytes, object 0 the top) with references and offsets
// `width` bytes wide.
inline Bytes binaryList(const std::vector<Bytes>& objects, int width) {
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    const auto append = [&out](std::uint64_t value, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
    };
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const auto table = out.size();
    for (auto offset : offsets) append(offset, width);
    out.insert(out.end(), 6, 0);
    out.push_back(std::uint8_t(width));
    out.push_back(1);
    append(objects.size(), 8);
    append(0, 8);
    append(table, 8);
    return out;
}

// Arrays that each hold the next one twice, `levels` deep (at most 254), over an empty
// array: 2^levels references to it once read. 30 levels take 162 bytes.
inline Bytes doublingArrays(int levels) {
    std::vector<Bytes> objects;
    for (int i = 0; i < levels; ++i) objects.push_back({0xA2, std::uint8_t(i + 1), std::uint8_t(i + 1)});
    objects.push_back({0xA0});
    return binaryList(objects, 1);
}

// An array of `count` references to one text of 4 KB, as one array, or through `nesting`
// arrays of `count` references each.
inline Bytes referencesToOneText(std::uint32_t count, int nesting = 1) {
    std::vector<Bytes> objects;
    for (int level = 0; level < nesting; ++level) {
        Bytes array{0xAF,
                    0x12,
                    std::uint8_t(count >> 24),
                    std::uint8_t(count >> 16),
                    std::uint8_t(count >> 8),
                    std::uint8_t(count)};
        array.insert(array.end(), count, std::uint8_t(level + 1));
        objects.push_back(std::move(array));
    }
    Bytes text{0x5F, 0x11, 0x10, 0x00};
    text.insert(text.end(), 4096, 'x');
    objects.push_back(std::move(text));
    return binaryList(objects, 4);
}

// Each with the name its seed file takes.
inline std::vector<std::pair<std::string, Bytes>> sharedObjectLists() {
    return {
        {"shared-arrays-30-levels.bplist", doublingArrays(30)},
        {"shared-arrays-20-levels.bplist", doublingArrays(20)},
        {"shared-text-200000-references.bplist", referencesToOneText(200000)},
        {"shared-text-255-by-255-references.bplist", referencesToOneText(255, 2)},
    };
}

}  // namespace hostile
