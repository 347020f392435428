// Writes the preset file fuzz target's seeds into the folder named by its argument: preset
// files with and without the optional keys, in both property-list formats, made by the
// program's own writer, and one with a key of the wrong type; and small lists whose shared
// objects expand past the reader's limits, as an import may be handed.
#include "presets/PresetRecord.h"

#include "platform/plist/Coding.h"
#include "tests/support/fuzz/HostilePropertyLists.h"
#include "tests/support/fuzz/SeedFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool write(const std::filesystem::path& path, const plist::Data& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const auto made = seedFolder(argc, argv);
    if (!made) return 2;
    const std::filesystem::path& folder = *made;

    displays::PresetRecord bare;
    bare.name = "Plain";
    bare.whitepoint = WqsWhitePoint::d65;
    bare.maxSDRLuminance = 100;

    displays::PresetRecord full = bare;
    full.name = "Grading Suite";
    full.description = "Every optional key";
    full.colorspace = WqsPresetColorSpace::bt2020;
    full.whitepoint = WqsWhitePoint::custom;
    full.customWhitePointX = 0.3127;
    full.customWhitePointY = 0.329;
    full.transferFunctions = {WqsEOTFStandard::bt1886Annex1, WqsEOTFStandard{4}};
    full.defaultTransferFunction = WqsEOTFStandard::bt1886Annex1;
    full.purePower = 2.4;
    full.hostSystemGamma = 1.1;
    full.latencyMode = WqsLatencyMode::higherQuality;
    full.maxHDRLuminance = 1600;
    full.enableGlobalBacklight = true;
    full.disableHostToneMap = false;
    full.perceptualOptimizations = WqsPerceptualOptimization::preferContrast;

    auto wrongType = full.encoded();
    wrongType.set("PresetColorSpace", "P3");

    bool ok = true;
    for (const auto& [name, dictionary] :
         {std::pair{"bare", bare.encoded()}, std::pair{"full", full.encoded()}, std::pair{"wrong-type", wrongType}}) {
        for (const auto format : {plist::Format::binary, plist::Format::xml}) {
            auto bytes = plist::encode(plist::Value(dictionary), format);
            if (!bytes) return 1;
            const auto file = std::string(name) + (format == plist::Format::binary ? ".bplist" : ".xml.plist");
            ok = write(folder / file, *bytes) && ok;
        }
    }
    for (const auto& [name, bytes] : hostile::sharedObjectLists()) ok = write(folder / name, bytes) && ok;
    return ok ? 0 : 1;
}
