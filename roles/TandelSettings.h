#pragma once

#include "platform/Notara.h"

#include <memory>
#include <optional>
#include <string_view>

class ZqUserDefaults;

namespace displays {

// The keys of the tablet display's options in their suite.
enum class TandelPreferenceKey { showFendrow, fendrowTop, sidebarShown, sidebarRight, doubleTapEnabled };
std::string_view rawValue(TandelPreferenceKey key);
// The value an absent key stands for.
bool defaultValue(TandelPreferenceKey key);

// The tablet display's options in the defaults suite "com.tavrel.tandel.display", shared with
// the tablet framework: read afresh at every call (an absent key reads as its default),
// written so that the default leaves no key behind, each change reported to the tablet
// display manager. Observable: every read registers the reader of the options, and every
// write tells them, so the chooser's picture of the tablet follows the options. One shared
// instance, made on first use and dropped at a runtime reset; main actor only.
class TandelSettings : public notara::Observable {
public:
    static std::shared_ptr<TandelSettings> shared();
    TandelSettings();
    ~TandelSettings();

    bool sidebarShown() const;      // true when absent
    bool sidebarRight() const;      // false when absent
    bool showFendrow() const;       // true when absent
    bool fendrowTop() const;        // false when absent
    bool doubleTapEnabled() const;  // false when absent
    void setDoubleTapEnabled(bool enabled) { setPreference(enabled, TandelPreferenceKey::doubleTapEnabled); }

    // Stores `value` under `key` unless the option already reads so: the default by removing
    // the key, the other value as a Boolean; then logs the key and reports it to the tablet
    // display manager.
    void setPreference(bool value, TandelPreferenceKey key);

    // Whether spaces span the displays (space-management mode 0); asked once, then kept.
    bool spacesSpanDisplays();

private:
    bool read(TandelPreferenceKey key) const;

    std::unique_ptr<ZqUserDefaults> _defaults;
    std::optional<bool> _spacesSpanDisplays;
};

}  // namespace displays
