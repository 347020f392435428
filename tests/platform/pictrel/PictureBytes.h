#pragma once

#include "platform/Lattica.h"
#include "platform/pictrel/DecoderProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The bytes of a picture file, and the pixel rows of a decoded image, for comparing decodes;
// what the process has mapped; a fixture whose tests share one decoder process.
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

// The tests of a suite decode through one decoder process, kept from the suite's first test
// to its last, instead of a process started for each decode (which costs far more than a
// small decode, most of all in the sanitized build). The decodes take the same path: only
// the process's life is longer. Each suite ends with the process gone and waited for.
template <class Base = ::testing::Test>
class OneDecoderProcess : public Base {
public:
    static void SetUpTestSuite() { pictrel::keepDecoderProcess(true); }
    static void TearDownTestSuite() {
        pictrel::keepDecoderProcess(false);
        pictrel::collectEndedDecoderProcesses(true);
    }
};

}  // namespace pictrel_test
