// Fuzz target for the preset file reader: any bytes are read as a preset file; a record that
// reads is written back and must read again to the same file, with version 2, and must give
// its settings dictionary. Every answer is allowed except a crash, a hang, a leak, a
// sanitizer report, or a record that does not survive its own file.
#include "presets/PresetRecord.h"

#include "platform/plist/Coding.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto record = displays::PresetRecord::fromFileContents({data, size});
    if (!record) return 0;
    if (record->exportVersion != displays::kPresetExportVersion) fail("a read record does not say version 2");
    (void)record->presetSettingsDictionary();
    // Text that the file held but the writer cannot carry is refused with an error, which is allowed.
    const auto file = record->fileContents();
    if (!file) return 0;
    const auto again = displays::PresetRecord::fromFileContents(*file);
    if (!again) fail("a preset file the program wrote does not read");
    const auto fileAgain = again->fileContents();
    if (!fileAgain || *fileAgain != *file) fail("a preset file changed in a round trip");
    return 0;
}
