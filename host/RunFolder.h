#pragma once

#include "platform/plist/Expected.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace host {

struct HostOptions;

// A folder of one run's own: made with a unique name under the system's temporary folder
// ($TMPDIR, else /tmp) and removed, with everything in it, when the object goes.
class RunFolder {
public:
    // The folder, or why it could not be made.
    static plist::Expected<std::unique_ptr<RunFolder>, std::string> make(const std::string& prefix);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    explicit RunFolder(std::filesystem::path path) : _path(std::move(path)) {}
    std::filesystem::path _path;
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
