#pragma once

#include "platform/basilon/ZqError.h"
#include "platform/plist/Expected.h"

#include <string>
#include <string_view>

// Basilon's file manager over the machine's file tree: every path is a machine path,
// resolved below the machine root. Holds no state; any thread.
class ZqFileManager {
public:
    static ZqFileManager& defaultManager();

    // True when something is reachable at `path`, links followed.
    bool fileExistsAtPath(std::string_view path) const;
    // The stored text of the link at `path` (the link itself is not followed), or an error
    // in the POSIX domain: EINVAL for a file that is no link, ENOENT for nothing there.
    plist::Expected<std::string, ZqErrorRef> destinationOfSymbolicLinkAtPath(std::string_view path) const;
};
