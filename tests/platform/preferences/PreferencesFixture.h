#pragma once

#include "tests/support/PrivatePreferences.h"

#include "platform/preferences/PreferencesControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes a file whole, making its folders; reads one whole ("" when it cannot be read).
void writeFile(const std::filesystem::path& path, std::string_view contents);
std::string readFile(const std::filesystem::path& path);

// Gives every preferences test a fresh, empty data root of its own and collects what the
// store reports, so tests neither touch the user's files nor see each other's.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The file a domain's values live in for the current user on any host.
    std::filesystem::path userFile(const std::string& domain) const;
    // Whether any report so far contains `text`.
    bool wasReported(const std::string& text) const;

    std::optional<PrivatePreferences> _preferences;
    std::filesystem::path _root;
    std::vector<std::string> _reports;
};
