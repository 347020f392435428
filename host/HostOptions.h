#pragma once

#include "platform/zentra/core/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

// What the command line asks of displays-pane. A plain value; parsed once at start.
struct HostOptions {
    bool showsHelp = false;
    bool showsGallery = false;
    std::optional<std::string> snapshotPath;
    // None: 720 × 900 points for a window; a picture grows taller to show all the content.
    std::optional<zentra::Size> size;
    std::optional<double> scale;  // none: the display's own (1 for snapshots)
};

// The options, or a message saying which argument is wrong and why.
struct ParsedOptions {
    std::optional<HostOptions> options;
    std::string error;
};
ParsedOptions parseHostOptions(const std::vector<std::string>& arguments);

// The usage text --help prints.
std::string hostUsage();

}  // namespace host
