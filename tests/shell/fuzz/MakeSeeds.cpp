// Writes the open-parameter fuzz target's seeds into the folder named by its argument:
// every deep-link anchor key as a descriptor that reports its true size, and one that
// reports a damaged size.
#include "shell/DeepLinkAnchorKey.h"
#include "tests/support/fuzz/SeedFolder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const auto made = seedFolder(argc, argv);
    if (!made) return 2;
    const std::filesystem::path& folder = *made;
    for (const auto key : displays::kAllDeepLinkAnchorKeys) {
        const auto raw = displays::rawValue(key);
        std::ofstream(folder / std::string(raw), std::ios::binary) << '\0' << raw;
    }
    // Flag byte 1: a reported size of 4097 (one past the limit) in host byte order.
    std::ofstream damaged(folder / "damaged-size", std::ios::binary);
    const std::int64_t size = 4097;
    damaged << '\1';
    damaged.write(reinterpret_cast<const char*>(&size), sizeof size);
    damaged << "resolutionSection";
    return 0;
}
