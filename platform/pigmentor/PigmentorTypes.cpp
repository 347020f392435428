/*
 * Implements the Pigmentor dictionary's lookup, update and log rendering, and the profile object's
 * digest, equality and hash. A dictionary keeps its entries in a vector searched front to back, so
 * order follows first insertion and a repeated key replaces its value in place. Profiles compare
 * and hash by URL plus the 16 digest bytes, so two objects of one file and content match whichever
 * call made them.
 */
#include "platform/pigmentor/PigmentorTypes.h"

#include <algorithm>

namespace {

// Quotes text, writes integers in decimal, nests dictionaries by their own description and shows a
// null dictionary as "{}".
std::string valueDescription(const PigmentorValue& value) {
    struct Describe {
        std::string operator()(const std::string& text) const { return "\"" + text + "\""; }
        std::string operator()(const JqURL& url) const { return url.description(); }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(const PigmentorDictionaryRef& dictionary) const {
            return dictionary ? dictionary->description() : "{}";
        }
    };
    return std::visit(Describe{}, value);
}

}  // namespace

const PigmentorValue* PigmentorDictionary::find(std::string_view key) const {
    const auto entry = std::find_if(entries.begin(), entries.end(), [key](const auto& e) { return e.first == key; });
    return entry == entries.end() ? nullptr : &entry->second;
}

void PigmentorDictionary::set(std::string key, PigmentorValue value) {
    const auto entry = std::find_if(entries.begin(), entries.end(), [&key](const auto& e) { return e.first == key; });
    if (entry != entries.end()) {
        entry->second = std::move(value);
        return;
    }
    entries.emplace_back(std::move(key), std::move(value));
}

std::string PigmentorDictionary::description() const {
    std::string text = "{";
    for (const auto& [key, value] : entries) {
        // A size above 1 means an entry already follows the opening brace, so entries come out as
        // {a = 1; b = "x"}.
        if (text.size() > 1) text += "; ";
        text += key + " = " + valueDescription(value);
    }
    return text + "}";
}

PigmentorMD5 PigmentorProfile::digest() const {
    return _contents.laterDigest ? _contents.laterDigest->digest() : _contents.digest;
}

// A mismatched URL ends the check before any later digest is worked out.
bool PigmentorProfile::isEqual(const PigmentorProfile& other) const {
    if (_url != other._url) return false;
    // Two objects of one reading of the file are equal without working the digest out.
    if (_contents.laterDigest && _contents.laterDigest == other._contents.laterDigest) return true;
    // Otherwise the 16 bytes decide, which may work out a later digest on either side.
    return digest().bytes == other.digest().bytes;
}

// Mixes the URL's hash with each digest byte times 31, so objects isEqual accepts hash alike.
std::size_t PigmentorProfile::hash() const {
    std::size_t seed = std::hash<JqURL>{}(_url);
    for (auto byte : digest().bytes) seed = seed * 31 + byte;
    return seed;
}
