/*
 * Builds types only from identifiers that pass a character check. Conformance holds by identity,
 * by the root item type, or by a dotted-prefix rule applied only between identifiers that both
 * start with "com.tavrel.".
 */
#include "platform/kindrel/KrType.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kMakerPrefix = "com.tavrel.";

// The cast keeps std::isalnum defined for bytes above 127.
bool isIdentifierCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

}  // namespace

std::optional<KrType> KrType::typeWithIdentifier(std::string_view identifier) {
    if (identifier.empty() || !std::all_of(identifier.begin(), identifier.end(), isIdentifierCharacter))
        return std::nullopt;
    return KrType(std::string(identifier));
}

KrType KrType::item() { return KrType("public.item"); }
KrType KrType::display() { return KrType("public.display"); }
KrType KrType::pellinTablet() { return KrType("com.tavrel.pellin"); }
KrType KrType::propertyList() { return KrType("com.tavrel.property-list"); }

// Only the property-list type has an extension; every other type gives none.
std::optional<std::string> KrType::preferredFilenameExtension() const {
    if (*this == propertyList()) return std::string("plist");
    return std::nullopt;
}

bool KrType::conformsToType(const KrType& other) const {
    if (other == *this || other == item()) return true;
    // Example: "com.tavrel.pellin.8" (19 characters) against "com.tavrel.pellin" (17) is longer,
    // shares the prefix and has '.' at index 17, so it conforms. "com.tavrel.pelliny" fails the
    // dot test.
    if (!_identifier.starts_with(kMakerPrefix) || !other._identifier.starts_with(kMakerPrefix)) return false;
    return _identifier.size() > other._identifier.size() && _identifier.starts_with(other._identifier) &&
           _identifier[other._identifier.size()] == '.';
}
