// A deterministic stand-in for libFuzzer's driver, so that the fuzz target runs in the
// ordinary build and in CI: every seed file as it is, then a bounded number of mutations
// of the seeds drawn from a fixed-seed generator. The same arguments always run the same
// inputs, so a failure found here can be replayed.
//
// Every fuzz target of the project links this driver in the ordinary build, and libFuzzer's
// own in a PANE_LIBFUZZER build (scripts/fuzz.sh).
//
// Usage: TARGET [--runs N] [--seed S] [--save-failing DIR] FILE-OR-FOLDER...
// A folder stands for every file in it, in name order.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One of the mutations libFuzzer favours for binary formats: flipped bits, bytes set to
// boundary values, runs erased or duplicated, truncation, and lengths and sizes written as
// large numbers so that headers lie about what follows.
void mutate(Bytes& bytes, std::mt19937_64& random) {
    const auto pick = [&](std::size_t limit) { return limit == 0 ? 0 : std::size_t(random() % limit); };
    const int steps = 1 + int(random() % 4);
    for (int step = 0; step < steps && !bytes.empty(); ++step) {
        const std::size_t at = pick(bytes.size());
        switch (random() % 7) {
            case 0: bytes[at] ^= std::uint8_t(1u << (random() % 8)); break;
            case 1: {
                static constexpr std::uint8_t kBoundaries[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
                bytes[at] = kBoundaries[pick(std::size(kBoundaries))];
                break;
            }
            case 2:
                bytes.erase(bytes.begin() + std::ptrdiff_t(at),
                            bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), at + 1 + pick(64))));
                break;
            case 3: {
                const std::size_t length = std::min(bytes.size() - at, 1 + pick(64));
                const Bytes run(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + length));
                bytes.insert(bytes.begin() + std::ptrdiff_t(pick(bytes.size())), run.begin(), run.end());
                break;
            }
            case 4: bytes.resize(at); break;
            case 5:
                for (std::size_t i = at; i < std::min(bytes.size(), at + 4); ++i) bytes[i] = 0xFF;
                break;
            default:
                for (std::size_t i = at; i < std::min(bytes.size(), at + 2); ++i) bytes[i] = std::uint8_t(random());
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 200;
    std::uint64_t seed = 1;
    std::string saveDirectory;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::strtol(argv[++i], nullptr, 10);
        } else if (argument == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (argument == "--save-failing" && i + 1 < argc) {
            saveDirectory = argv[++i];
        } else {
            std::vector<std::filesystem::path> files;
            std::error_code error;
            if (std::filesystem::is_directory(argv[i], error)) {
                for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
                    if (entry.is_regular_file()) files.push_back(entry.path());
                std::sort(files.begin(), files.end());
            } else {
                files.emplace_back(argv[i]);
            }
            for (const auto& file : files) {
                seeds.push_back(readFile(file.c_str()));
                if (seeds.back().empty()) {
                    std::fprintf(stderr, "fuzz: cannot read seed %s\n", file.c_str());
                    return 2;
                }
            }
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz: no seed files\n");
        return 2;
    }

    for (const auto& input : seeds) LLVMFuzzerTestOneInput(input.data(), input.size());
    std::mt19937_64 random(seed);
    for (long run = 0; run < runs; ++run) {
        Bytes input = seeds[std::size_t(random() % seeds.size())];
        mutate(input, random);
        if (!saveDirectory.empty()) {
            // Written before the call, so that the input that brings the process down stays.
            std::ofstream(saveDirectory + "/last-input", std::ios::binary)
                .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("fuzz: %zu seeds and %ld mutated inputs run\n", seeds.size(), runs);
    return 0;
}
