#pragma once

#include "tests/support/ManagerTest.h"
#include "tests/support/TemporaryFolder.h"

#include "profiles/ColorProfileModule.h"

#include "platform/pigmentor/IccProfile.h"
#include "platform/sim/Scenario.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace displays {

// The manager on a machine whose file tree is a folder of the test's own, with ICC profiles
// generated into it before the start. Display 1 (vendor 0x1234, product 0x5678) has no
// presets, so it gets a colour-profile module; the user's home folder is /Users/ada.
class ProfilesTest : public ManagerTest {
protected:
    static constexpr std::uint32_t kVendor = 0x1234;
    static constexpr std::uint32_t kProduct = 0x5678;
    static constexpr const char* kUserFolder = "/Users/ada/Library/Pigmentor/Profiles";
    static constexpr const char* kLocalFolder = "/Library/Pigmentor/Profiles";
    static constexpr const char* kSystemFolder = "/System/Library/Pigmentor/Profiles";

    // Profile specs: a display profile with this name and make-and-model tag (none: no tag).
    static pigmentor::ProfileSpec displayProfile(std::string name, std::optional<pigmentor::MakeAndModelFields> mmod);
    static pigmentor::MakeAndModelFields made(std::uint32_t manufacturer, std::uint32_t model = 0,
                                              std::uint32_t serial = 0);

    // Writes a generated profile at a machine path (before or after the start).
    void install(const std::string& machinePath, const pigmentor::ProfileSpec& spec);
    // A link at `machinePath` to `destination` (a machine path text).
    void link(const std::string& machinePath, const std::string& destination);
    bool exists(const std::string& machinePath) const;

    // The scenario's "colorProfiles" section; edit before start().
    nlohmann::json& colorSection() { return _colorSection; }
    void start();
    std::shared_ptr<ColorProfileModule> module(DisplayID displayID = 1);
    // The names of the module's rows, "--" for a separator.
    static std::vector<std::string> names(const std::vector<ColorProfileListEntry>& rows);
    // The row of `module` with this name, or a failure.
    static ColorProfileListEntry row(const ColorProfileModule& module, const std::string& name);

    TemporaryFolder _root{"profiles-test"};
    nlohmann::json _colorSection = {{"home", "/Users/ada"}};
};

}  // namespace displays
