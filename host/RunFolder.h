#pragma once

#include "platform/machine/FileDescriptor.h"
#include "platform/plist/Expected.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace host {

struct HostOptions;

// A folder of one run's own: made with a unique name "PREFIX-XXXXXX" under the system's
// temporary folder ($TMPDIR, else /tmp) and removed, with everything in it, when the object
// goes. The run holds a lock on it (flock) while it lives: a folder of this form that no run
// holds, unchanged for an hour, belongs to a run that was killed outright, and the next run
// to make one removes it.
class RunFolder {
public:
    // The folder, or why it could not be made; `parent` for the temporary folder.
    static plist::Expected<std::unique_ptr<RunFolder>, std::string> make(
        const std::string& prefix, std::optional<std::filesystem::path> parent = std::nullopt);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

    // From now until the object goes, a stop asked by SIGTERM, SIGHUP or SIGINT first
    // removes the folder, then ends the process as the signal would have.
    void removeWhenStopped();

private:
    RunFolder(std::filesystem::path path, machine::FileDescriptor lock)
        : _path(std::move(path)), _lock(std::move(lock)) {}
    std::filesystem::path _path;
    machine::FileDescriptor _lock;  // the folder itself, open and locked
};

// Where the pane keeps its preferences for this run, already made: the folder that
// --preferences names; for a headless run (a script, the tree, a picture) without it, a
// fresh folder of the run's own, kept in `runFolder` until the run ends, so that the run
// neither reads nor changes the user's store; none for a window, which keeps the user's
// store under the XDG data home. An error names the folder that cannot be used.
plist::Expected<std::optional<std::filesystem::path>, std::string> preferencesFolder(
    const HostOptions& options, std::unique_ptr<RunFolder>& runFolder);

// A new, empty file for a picture nobody named (the window's stand-in when no window can be
// opened): "<temporary folder>/displays-pane-snapshot-XXXXXX.png", never the working folder.
plist::Expected<std::filesystem::path, std::string> makeUnnamedSnapshotFile();

}  // namespace host
