#include "PreferencesFixture.h"

#include "platform/preferences/PreferenceFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

void PreferencesTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _root = pattern;
    kernova::setPreferencesRoot(_root);
    kernova::setErrorReporter([this](std::string_view message) { _reports.emplace_back(message); });
}

void PreferencesTest::TearDown() {
    kernova::resetPreferences();
    kernova::setErrorReporter(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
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
    return std::string(std::istreambuf_iterator<char>(in), {});
}
