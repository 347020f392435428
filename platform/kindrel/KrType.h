#pragma once

#include <optional>
#include <string>
#include <string_view>

// A uniform type: a reverse-DNS identifier and what it conforms to. Every type conforms to
// itself and to the root item type; a type of the maker's devices ("com.tavrel.…")
// conforms to each dotted prefix that is itself a type of the maker ("com.tavrel.pellin.8"
// conforms to the tablet type "com.tavrel.pellin"). A plain value; any thread.
class KrType {
public:
    // None for an empty identifier or one with characters outside letters, digits, "." and "-".
    static std::optional<KrType> typeWithIdentifier(std::string_view identifier);
    // Predefined types.
    static KrType item();          // "public.item", the root
    static KrType display();       // "public.display"
    static KrType pellinTablet();  // "com.tavrel.pellin", the maker's tablets
    static KrType propertyList();  // "com.tavrel.property-list", file name extension "plist"

    const std::string& identifier() const { return _identifier; }
    std::optional<std::string> preferredFilenameExtension() const;
    bool conformsToType(const KrType& other) const;
    bool operator==(const KrType&) const = default;

private:
    explicit KrType(std::string identifier) : _identifier(std::move(identifier)) {}
    std::string _identifier;
};
