#pragma once

#include "tests/Tapestrel/PictureFiles.h"
#include "tests/support/PrivatePreferences.h"
#include "tests/support/TemporaryFolder.h"

#include "platform/UnifiedLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tapestrel_test {

// Gives each test a machine of its own: an empty file tree in a fresh temporary folder as
// the machine root, the default identity, volume layout and users, no faults, and a log
// capture. Everything is put back to the defaults afterwards.
class MachineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host file behind a machine path.
    std::filesystem::path host(std::string_view machinePath) const;
    void writePicture(std::string_view machinePath, const PictureSpec& spec) const;
    void writeBytes(std::string_view machinePath, const std::vector<std::uint8_t>& bytes) const;
    void writeText(std::string_view machinePath, std::string_view text) const;
    void makeLink(std::string_view machinePath, std::string_view destination) const;

    // The rendered texts of the captured lines of one category of "com.tavrel.wallpaper".
    std::vector<std::string> lineTexts(std::string_view category) const;

    ulog::ScopedCapture capture;

private:
    std::optional<TemporaryFolder> _folder;
    std::optional<PrivatePreferences> _preferences;
    std::filesystem::path _root;
};

// Every control face the package reads, back to its default.
void resetMachineDefaults();

}  // namespace tapestrel_test
