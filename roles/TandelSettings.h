#pragma once

#include <memory>
#include <optional>

class ZqUserDefaults;

namespace displays {

// The tablet display's options in the defaults suite "com.tavrel.tandel.display", read
// afresh at every call. One shared instance, made on first use and dropped at a runtime
// reset; main actor only.
class TandelSettings {
public:
    static std::shared_ptr<TandelSettings> shared();
    TandelSettings();
    ~TandelSettings();

    bool sidebarShownKey() const;  // true when absent
    bool sidebarRightKey() const;  // false when absent
    bool showFendrowKey() const;   // true when absent
    bool fendrowTopKey() const;    // false when absent
    // Whether spaces span the displays; asked once, then kept.
    bool spacesSpanDisplays();

private:
    std::unique_ptr<ZqUserDefaults> _defaults;
    std::optional<bool> _spacesSpanDisplays;
};

}  // namespace displays
