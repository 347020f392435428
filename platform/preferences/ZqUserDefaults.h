#pragma once

#include "platform/plist/Value.h"

#include <optional>
#include <string>
#include <string_view>

// Basilon's user defaults: the standard defaults (the application's own domain) and
// named suites, each a view of one preference domain for the current user on any host.
// Reads see managed values first, as app values do; writes are stored and written to
// disk at once, so a value set survives a restart. Holds no state of its own besides the
// domain name; usable from any thread.
class ZqUserDefaults {
public:
    // Follows the application domain (kernova::setApplicationDomain()) at every call.
    static ZqUserDefaults& standardUserDefaults();
    // A suite always opens; a suite name the store refuses as a domain reads as empty and
    // refuses writes, with a report.
    explicit ZqUserDefaults(std::string suiteName);

    std::string domain() const;

    // reading
    std::optional<plist::Value> objectForKey(std::string_view key) const;
    std::optional<plist::Value> valueForKey(std::string_view key) const { return objectForKey(key); }
    // kernova::booleanReading() of the stored value: absent reads false.
    bool boolForKey(std::string_view key) const;

    // writing
    void setObject(std::optional<plist::Value> value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void removeObjectForKey(std::string_view key) { setObject(std::nullopt, key); }

private:
    ZqUserDefaults() = default;

    std::optional<std::string> _suiteName;
};
