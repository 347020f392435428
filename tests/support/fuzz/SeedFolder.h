#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>

// The folder a seed maker writes into, its one argument, made if missing; none, after a usage
// line on standard error, when it was called otherwise.
inline std::optional<std::filesystem::path> seedFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return std::nullopt;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    return folder;
}
