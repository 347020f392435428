#pragma once

#include "platform/Lattica.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The bytes of a picture file, and the pixel rows of a decoded image, for comparing decodes;
// what the process has mapped.
namespace pictrel_test {

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a file whose name holds `fileName` is mapped into this process.
inline bool mappedHere(const std::string& fileName) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(fileName) != std::string::npos) return true;
    return false;
}

inline std::vector<std::uint8_t> pixelsOf(const JvImage& image) {
    const auto bytes = image.dataProvider()->bytes();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return {data, data + image.bytesPerRow() * image.height()};
}

}  // namespace pictrel_test
