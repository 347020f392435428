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
// file is empty, a damaged or unreadable one is empty with the reason); writing is atomic.
// Below the root nothing is reached through a symbolic link: a scope folder or a file that
// is a link is neither read nor written through.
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
std::filesystem::path preferenceFilePath(const std::filesystem::path& root, std::string_view domain, UserScope user,
                                         HostScope host);

// What a preference file holds. `problem` says why a file that exists was read as empty:
// either the file is damaged (its bytes are not a preference dictionary; a write may
// replace it once it is kept aside) or it could not be read at all (permissions, I/O, a
// link, not a regular file; a write must leave it alone).
struct PreferenceFileContents {
    plist::Dictionary values;
    std::optional<std::string> problem;
    bool isDamaged = false;
};
PreferenceFileContents readPreferenceFile(const std::filesystem::path& path);

// Moves a damaged file aside within its folder to a name no earlier copy has:
// NAME.damaged, else NAME.damaged-2, NAME.damaged-3, ... Returns the new path or why not.
plist::Expected<std::filesystem::path, std::string> keepDamagedCopy(const std::filesystem::path& path);

// How a write may be made to fail, for tests and the simulated machine.
enum class WriteFault {
    none,
    failBeforeWriting,      // nothing touches the disk
    interruptBeforeRename,  // the temporary file is written and synced, then the "crash"
    unreadableFile,         // the file on disk cannot be read before the write (EIO)
};

// Writes `bytes` to `path` so that a reader sees either the old or the new file, never a
// mix: a temporary file in the same folder, fsync, rename over the old file, fsync of the
// folder. The new file keeps the old one's permissions (a new one is private to the user).
// Temporary files that a killed writer left in the folder are removed first; a writer at
// work holds a lock on its own, which keeps it. Returns why it failed; the old file is then
// untouched.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, const plist::Data& bytes,
                                               WriteFault fault = WriteFault::none);

}  // namespace kernova
