// Fuzz target for the scenario loader: any bytes are parsed as scenario text. Every answer
// is allowed except a crash, a hang, a leak, a sanitizer report or an exception out of the
// loader (which would abort the fuzzer).
#include "platform/sim/ScenarioLoader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)sim::parseScenario(text, "fuzz.json");
    return 0;
}
