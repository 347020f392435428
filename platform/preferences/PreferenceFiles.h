#pragma once

#include "platform/preferences/PreferenceScope.h"

#include "platform/plist/Expected.h"
#include "platform/plist/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where preference files live and how they are read and written: one binary property list
// per (domain, user scope, host scope) under a data root. Reading never fails (a missing
// file is empty, a damaged one is empty with the reason); writing is atomic.
namespace kernova {

// Domains become file names, so only reverse-DNS-like names pass: letters, digits, '.',
// '-' and '_', starting with a letter or digit, no "..", at most kMaxDomainLength bytes.
inline constexpr std::size_t kMaxDomainLength = 200;
// Why `domain` cannot name a preference file, or nothing when it can.
std::optional<std::string> domainNameProblem(std::string_view domain);

// $XDG_DATA_HOME/displays-pane/preferences when that is an absolute path, else
// $HOME/.local/share/displays-pane/preferences; nothing when neither is usable.
std::optional<std::filesystem::path> defaultPreferencesRoot(std::optional<std::string_view> xdgDataHome,
                                                            std::optional<std::string_view> home);

// Precondition: the domain passed domainNameProblem().
std::filesystem::path preferenceFilePath(const std::filesystem::path& root, std::string_view domain,
                                         UserScope user, HostScope host);

// What a preference file holds. `problem` says why a file that exists was read as empty.
struct PreferenceFileContents {
    plist::Dictionary values;
    std::optional<std::string> problem;
};
PreferenceFileContents readPreferenceFile(const std::filesystem::path& path);

// How a write may be made to fail, for tests and the simulated machine.
enum class WriteFault {
    none,
    failBeforeWriting,      // nothing touches the disk
    interruptBeforeRename,  // the temporary file is written and synced, then the "crash"
};

// Writes `bytes` to `path` so that a reader sees either the old or the new file, never a
// mix: a temporary file in the same folder, fsync, rename over the old file, fsync of the
// folder. Returns why it failed; the old file is then untouched.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, const plist::Data& bytes,
                                               WriteFault fault = WriteFault::none);

}  // namespace kernova
