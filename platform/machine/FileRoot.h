#pragma once

#include "platform/plist/Expected.h"

#include <filesystem>
#include <string>
#include <string_view>

// The simulated machine's file tree: every absolute path that the platform layer is asked
// about ("/System/Library/Servira/DefaultDesktop.heic") names a file below one real folder
// of the host, the machine root. Nothing outside the root is ever read through these
// functions. The root is process-wide state; every function may be called from any thread.
namespace machine {

// The current root. Until setFileRoot() is called it is the default scenario's tree.
std::filesystem::path fileRoot();
// Control face: the scenario (or a test) names the root. An empty path means a machine
// without files: every lookup then fails.
void setFileRoot(std::filesystem::path root);
// The default scenario's tree, shipped with the sources.
std::filesystem::path defaultFileRoot();

enum class PathError {
    notAbsolute,   // the machine path does not start with "/"
    outsideRoot,   // "..", or a link destination, leads above the machine's "/"
    tooManyLinks,  // a chain of links longer than the kernel would follow
    noRoot,        // the machine has no file tree
    notFound,      // ".." after a component that does not exist
};

std::string_view pathErrorText(PathError error);
// The POSIX error number that a system call would report for `error`.
int pathErrorNumber(PathError error);

using HostPath = plist::Expected<std::filesystem::path, PathError>;

// Lexical mapping: "." and ".." are folded, links are not looked at.
HostPath hostPath(std::string_view machinePath);

enum class FinalLink { follow, keep };

// Maps a machine path to the host path it names, following symbolic links the way the
// machine's kernel would: an absolute destination starts again at the machine's "/", a
// relative one at the link's own folder, and no link or ".." may leave the root. With
// FinalLink::keep the last component is not followed (for reading a link itself).
// Components that do not exist are carried over as they are; opening the result then
// fails the ordinary way. A ".." after a missing component is PathError::notFound, as the
// kernel would answer: folding it away would let the rest of the path be walked by the
// host's kernel, unchecked.
HostPath resolveHostPath(std::string_view machinePath, FinalLink finalLink = FinalLink::follow);

}  // namespace machine
