#pragma once

#include "platform/Pigmentor.h"
#include "platform/runtime/Async.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Digests compare and hash byte by byte, index 0 first; the platform type has neither.
bool operator==(const PigmentorMD5& a, const PigmentorMD5& b);
template <>
struct std::hash<PigmentorMD5> {
    std::size_t operator()(const PigmentorMD5& digest) const noexcept;
};

namespace displays {

// One colour-profile file known to the colour-management system: its description, URL,
// profile object and digest. Equal when all four are (URL and profile by the platform's
// equality), so a file rewritten at the same URL gives a record unequal to the old one. An
// immutable value; may be handed between actors.
struct ColorProfile {
    std::string name;
    JqURL profileURL;
    PigmentorProfileRef profile;
    PigmentorMD5 digest;

    // From a profile object: none when it has no URL or no description. Logs nothing.
    static std::optional<ColorProfile> make(const PigmentorProfileRef& profile);
    // From an installed profile's information dictionary: none (logged) when it holds no URL
    // or the profile cannot be opened.
    static std::optional<ColorProfile> make(const PigmentorDictionary& profileInfo);

    // The file's path for the rows: standardized, the home folder written "~"; empty when the
    // URL has no path.
    std::string displayPath() const;

    // Makes the profile the display's custom default profile: for the current user, then,
    // only when that succeeded and the file lies in a shared profile folder, for every user.
    // Runs on the WindowServerActor; failures are logged. Answers whether the display took
    // the profile (the current user's write).
    runtime::Async<bool> makeProfileForDisplay(std::uint32_t displayID) const;

    friend bool operator==(const ColorProfile& a, const ColorProfile& b);
};

// Whether the file at `path`, resolved to its canonical form, lies in a profile folder that
// serves every user of the computer. A path that cannot be resolved is not shared.
bool isInSharedProfileFolder(std::string_view path);

// A profile record held once for every list that shows it: each display lists every
// installed profile (the others' factory profiles among them), so a copy per row would grow
// with the square of the displays. Reads as an optional record; equal when the records are.
class SharedColorProfile {
public:
    SharedColorProfile() = default;
    // The record made earlier and still held, equal to `record`, or a new one.
    SharedColorProfile(std::optional<ColorProfile> record);  // NOLINT(google-explicit-constructor)
    SharedColorProfile(ColorProfile record);                 // NOLINT(google-explicit-constructor)

    explicit operator bool() const { return _record != nullptr; }
    bool has_value() const { return _record != nullptr; }
    const ColorProfile& operator*() const { return *_record; }
    const ColorProfile* operator->() const { return _record.get(); }

    friend bool operator==(const SharedColorProfile& a, const SharedColorProfile& b) {
        if (!a._record || !b._record) return !a._record && !b._record;
        return a._record == b._record || *a._record == *b._record;
    }

private:
    std::shared_ptr<const ColorProfile> _record;
};

// One row of the profile lists: a profile, or (without one) the separator between the
// profiles made for the display and the others. Its identity is the profile's URL, none for
// every separator.
struct ColorProfileListEntry {
    SharedColorProfile colorProfile;

    static ColorProfileListEntry separator() { return {}; }
    bool isSeparator() const { return !colorProfile; }
    std::optional<JqURL> id() const;

    friend bool operator==(const ColorProfileListEntry&, const ColorProfileListEntry&) = default;
};

}  // namespace displays

template <>
struct std::hash<displays::ColorProfile> {
    std::size_t operator()(const displays::ColorProfile& profile) const noexcept;
};
template <>
struct std::hash<displays::ColorProfileListEntry> {
    std::size_t operator()(const displays::ColorProfileListEntry& entry) const noexcept;
};
