#pragma once

#include "platform/zentra/core/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// What the command line asks of displays-pane. A plain value; parsed once at start.
struct HostOptions {
    bool showsHelp = false;
    bool showsGallery = false;
    // A scenario name (a file under scenarios/) or a path; none: the compiled-in default.
    std::optional<std::string> scenario;
    // Runs with an exit: the script's steps, then the tree, then the picture, each once the
    // pane has settled. With none of them the pane opens in a window.
    std::optional<std::string> scriptPath;
    bool printsTree = false;
    std::optional<std::string> snapshotPath;
    // None: 720 × 900 points for a window; a picture grows taller to show all the content.
    std::optional<zentra::Size> size;
    std::optional<double> scale;  // none: the display's own (1 for snapshots)
    // The folder that keeps the pane's preferences. None: a run that exits keeps them in a
    // folder of its own, made afresh and removed at the end; a window uses the user's store.
    std::optional<std::string> preferencesPath;

    // Whether the host exits after its work instead of opening a window.
    bool exitsWhenDone() const { return scriptPath || printsTree || snapshotPath; }
};

// The options, or a message saying which argument is wrong and why.
struct ParsedOptions {
    std::optional<HostOptions> options;
    std::string error;
};
ParsedOptions parseHostOptions(const std::vector<std::string>& arguments);

// "WIDTHxHEIGHT" in points, each from 1 to 16384; none for anything else.
std::optional<zentra::Size> parseSizeText(std::string_view text);

// The usage text --help prints.
std::string hostUsage();

}  // namespace host
