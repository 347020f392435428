// Writes the property-list fuzz target's seeds into the folder named by its argument:
// preference-like dictionaries holding every kind of value, each in both formats, made
// by the project's own encoder, and small lists whose shared objects expand past the
// reader's limits.
#include "platform/plist/Coding.h"
#include "tests/support/fuzz/HostilePropertyLists.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Any argument count but one prints the usage and exits with 2, apart from the 1 that means a seed
// could not be made.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using plist::Value;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Edge values on purpose: a negative integer, the largest unsigned 64-bit value, which no
    // int64_t holds, a date before the reference date and an empty array inside an array.
    const plist::Dictionary everyKind{
        {"text", Value("Displays")},
        {"integer", Value(std::int64_t{-42})},
        {"large", Value(plist::Integer::fromUnsigned(0xFFFFFFFFFFFFFFFFull))},
        {"real", Value(1.5)},
        {"flag", Value(true)},
        {"data", Value(plist::Data{0x00, 0xFF, 0x10})},
        {"date", Value(plist::Date{-1.25})},
        {"array", Value(plist::Array{Value(1.0), Value("two"), Value(plist::Array{})})},
        {"nested", Value(plist::Dictionary{{"inner", Value(plist::Dictionary{{"k", Value(false)}})}})},
    };
    const plist::Dictionary presets{
        {"displayPresets", Value(plist::Array{Value(plist::Dictionary{{"name", Value("Photo")}, {"id", Value(3)}})})},
        {"showListByDefault", Value(false)},
    };
    int written = 0;
    // Two dictionaries in two formats make four files, each named by the dictionary plus ".bplist"
    // or ".xml", such as "presets.xml".
    for (const auto& [name, dictionary] : {std::pair{"every-kind", everyKind}, std::pair{"presets", presets}}) {
        for (const auto& [suffix, format] :
             {std::pair{".bplist", plist::Format::binary}, std::pair{".xml", plist::Format::xml}}) {
            // The first encoding error ends the run with 1.
            const auto bytes = plist::encode(Value(dictionary), format);
            if (!bytes) {
                std::fprintf(stderr, "cannot encode %s: %s\n", name, bytes.error().message.c_str());
                return 1;
            }
            std::ofstream(folder / (std::string(name) + suffix), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
            ++written;
        }
    }
    // Already encoded bytes, written under the names they come with.
    for (const auto& [name, bytes] : hostile::sharedObjectLists()) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ++written;
    }
    // 8 holds only when sharedObjectLists gives four files beside the four encoded ones; any other
    // count fails the run.
    return written == 8 ? 0 : 1;
}
