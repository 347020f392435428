/*
 * Gives each preferences test a PrivatePreferences root of its own and sends every store report
 * into _reports, undoing both in TearDown, plus helpers that write and read files whole.
 */
#include "PreferencesFixture.h"

#include "platform/preferences/PreferenceFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

void PreferencesTest::SetUp() {
    _preferences.emplace("prefs-test");
    _root = _preferences->root();
    // The lambda holds this, so TearDown sets the reporter back to nullptr before the fixture
    // goes.
    kernova::setErrorReporter([this](std::string_view message) { _reports.emplace_back(message); });
}

void PreferencesTest::TearDown() {
    _preferences.reset();
    kernova::setErrorReporter(nullptr);
}

std::filesystem::path PreferencesTest::userFile(const std::string& domain) const {
    return kernova::preferenceFilePath(_root, domain, kernova::UserScope::current, kernova::HostScope::any);
}

bool PreferencesTest::wasReported(const std::string& text) const {
    return std::any_of(_reports.begin(), _reports.end(),
                       [&](const std::string& report) { return report.find(text) != std::string::npos; });
}

void writeFile(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty range and so "".
    return std::string(std::istreambuf_iterator<char>(in), {});
}
