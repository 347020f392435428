/*
 * Implements the ProfilesTest helpers: spec makers for generated profiles, and file operations
 * that map machine paths into the test's temporary folder. start() builds a one-display scenario
 * rooted at that folder, and the remaining helpers look up the colour-profile module and its rows.
 * Files may be written before or after start(), while the colour section reaches the manager only
 * when start() copies it into the scenario.
 */
#include "tests/profiles/ProfilesFixture.h"

#include "core/Display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace displays {

pigmentor::ProfileSpec ProfilesTest::displayProfile(std::string name,
                                                    std::optional<pigmentor::MakeAndModelFields> mmod) {
    pigmentor::ProfileSpec spec;
    spec.description = std::move(name);
    // With no fields the spec gets no make-and-model tag at all.
    if (mmod) spec.makeAndModel = pigmentor::makeAndModelTag(*mmod);
    return spec;
}

pigmentor::MakeAndModelFields ProfilesTest::made(std::uint32_t manufacturer, std::uint32_t model,
                                                 std::uint32_t serial) {
    // The manufacture date is always 0.
    return {manufacturer, model, serial, 0};
}

void ProfilesTest::install(const std::string& machinePath, const pigmentor::ProfileSpec& spec) {
    const auto bytes = pigmentor::makeProfileBytes(spec);
    // A fatal assertion in this helper returns only from the helper; the calling test goes on.
    ASSERT_FALSE(bytes.empty()) << spec.description;
    // Dropping the leading "/" makes the path relative, since appending an absolute path with "/"
    // would replace the root instead of extending it; machine paths must therefore start with "/".
    const auto path = _root.path() / machinePath.substr(1);
    std::filesystem::create_directories(path.parent_path());
    // Truncation lets a second install rewrite a file in place, as the rewrite test needs.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void ProfilesTest::link(const std::string& machinePath, const std::string& destination) {
    const auto path = _root.path() / machinePath.substr(1);
    std::filesystem::create_directories(path.parent_path());
    // Only the link's own location is mapped under the root; the destination text is written into
    // the link unchanged.
    std::filesystem::create_symlink(destination, path);
}

bool ProfilesTest::exists(const std::string& machinePath) const {
    return std::filesystem::exists(_root.path() / machinePath.substr(1));
}

void ProfilesTest::start() {
    auto scenario = rowOfDisplays(1);
    scenario.displays[0].vendorID = kVendor;
    scenario.displays[0].productID = kProduct;
    scenario.fileRoot = _root.path().string();
    // The colour section is copied here, so edits made after start() do not reach the running
    // manager.
    scenario.sections["colorProfiles"] = _colorSection;
    startWith(scenario);
}

std::shared_ptr<ColorProfileModule> ProfilesTest::module(DisplayID displayID) {
    return ManagerTest::module<ColorProfileModule>(displayID, ModuleType::colorProfile);
}

std::vector<std::string> ProfilesTest::names(const std::vector<ColorProfileListEntry>& rows) {
    std::vector<std::string> result;
    // A row without a profile is a separator and shows as "--".
    for (const auto& row : rows) result.push_back(row.colorProfile ? row.colorProfile->name : "--");
    return result;
}

ColorProfileListEntry ProfilesTest::row(const ColorProfileModule& module, const std::string& name) {
    for (const auto& entry : module.profiles())
        if (entry.colorProfile && entry.colorProfile->name == name) return entry;
    // Records a non-fatal failure and returns an empty entry, so the test keeps running.
    ADD_FAILURE() << "no row named " << name;
    return {};
}

}  // namespace displays
