#pragma once

#include "platform/preferences/PreferencesControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

    std::filesystem::path _root;
    std::vector<std::string> _reports;
};
