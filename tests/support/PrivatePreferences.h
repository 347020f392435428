#pragma once

#include "tests/support/TemporaryFolder.h"

#include "platform/preferences/PreferencesControl.h"

#include <filesystem>
#include <optional>
#include <string>

// Preferences of the test's own: the preference service starts over on a folder the test
// owns, so what one test writes reaches no other test and no user, and starts over again on
// its default root when the object goes. A fixture holds one from its SetUp (emplace, before
// the models that read preferences are made) to its TearDown (reset, once they are gone).
class PrivatePreferences {
public:
    // In a temporary folder of its own, removed when the object goes.
    explicit PrivatePreferences(const char* prefix = "prefs-test") : _folder(std::in_place, prefix) {
        _root = _folder->path();
        kernova::setPreferencesRoot(_root);
    }
    // At `root`, inside a folder the test already owns and removes itself.
    explicit PrivatePreferences(std::filesystem::path root) : _root(std::move(root)) {
        kernova::setPreferencesRoot(_root);
    }
    ~PrivatePreferences() { kernova::resetPreferences(); }
    PrivatePreferences(const PrivatePreferences&) = delete;
    PrivatePreferences& operator=(const PrivatePreferences&) = delete;

    const std::filesystem::path& root() const { return _root; }

private:
    std::optional<TemporaryFolder> _folder;
    std::filesystem::path _root;
};
