// Fuzz target for the host script parser: any bytes are parsed as a script. Every answer is
// allowed except a crash, a hang, a leak, a sanitizer report or an exception out of it.
#include "host/Script.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)host::parseScript(text, "fuzz.txt");
    return 0;
}
