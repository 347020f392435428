#pragma once

#include "platform/pigmentor/JqURL.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The colour-management system's value types: digests, make-and-model records, the
// dictionaries its calls hand over, and the profile object. Values and immutable objects;
// any executor.

// A profile's MD5 digest: 16 bytes. The platform type has no equality or hash of its own.
struct PigmentorMD5 {
    std::array<std::uint8_t, 16> bytes{};
};

// The make and model recorded for a device, all unsigned 32-bit.
struct PigmentorMakeAndModel {
    std::uint32_t manufacturer = 0;
    std::uint32_t model = 0;
    std::uint32_t serialNumber = 0;
    std::uint32_t manufactureDate = 0;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    std::uint32_t reserved3 = 0;
    std::uint32_t reserved4 = 0;
};

struct PigmentorDictionary;
using PigmentorDictionaryRef = std::shared_ptr<const PigmentorDictionary>;
// A value of a Pigmentor dictionary: text, URL, integer or a nested dictionary.
using PigmentorValue = std::variant<std::string, JqURL, std::int64_t, PigmentorDictionaryRef>;

// An ordered dictionary with text keys: entries enumerate in the order they were set.
struct PigmentorDictionary {
    std::vector<std::pair<std::string, PigmentorValue>> entries;

    const PigmentorValue* find(std::string_view key) const;
    // Replaces the value of `key`, or appends the entry.
    void set(std::string key, PigmentorValue value);
    // A one-line rendering for logs: {key = value; ...}.
    std::string description() const;
};

// A profile's digest worked out when it is first asked for, from the file's bytes then.
class PigmentorLaterDigest {
public:
    virtual ~PigmentorLaterDigest() = default;
    virtual PigmentorMD5 digest() const = 0;
};

// One opened profile: the file's URL as opened and what the file held then. Two profile
// objects are equal when they stand for the same file with the same content, whichever call
// made them. Immutable; shared by reference.
class PigmentorProfile {
public:
    struct Contents {
        std::optional<std::string> description;
        std::string deviceClass;
        std::string colorSpace;
        std::optional<std::vector<std::uint8_t>> makeAndModelTag;
        bool isPQBased = false;
        bool isHLGBased = false;
        PigmentorMD5 digest;  // as read or summed with the rest, unless `laterDigest` gives it
        std::shared_ptr<const PigmentorLaterDigest> laterDigest;
    };
    PigmentorProfile(JqURL url, Contents contents)
        : _url(std::move(url)), _urlText(_url.description()), _contents(std::move(contents)) {}

    const JqURL& url() const { return _url; }
    // url().description(), made once: the calls' journal lines name the profile each time.
    const std::string& urlText() const { return _urlText; }
    const Contents& contents() const { return _contents; }
    // The profile's digest: from the contents, or worked out now when they leave it for later.
    PigmentorMD5 digest() const;

    bool isEqual(const PigmentorProfile& other) const;
    std::size_t hash() const;

private:
    JqURL _url;
    std::string _urlText;
    Contents _contents;
};
using PigmentorProfileRef = std::shared_ptr<const PigmentorProfile>;

// The error a call can hand back through its error out-parameter.
struct PigmentorError {
    std::int64_t code = 0;
    std::string description;
};
