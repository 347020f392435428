#pragma once

#include "platform/files/ZqURL.h"

#include <optional>
#include <string>
#include <string_view>

namespace tapestrel {

// Where a link at `linkPath` with the stored `destination` leads when the files are read
// under `rootPath` (a volume root or a preboot data path): an absolute destination is
// taken inside the root, a relative one from the link's own folder; "." and ".." are
// folded. None when the result leaves the root. Pure.
std::optional<std::string> linkTargetPath(std::string_view linkPath, std::string_view destination,
                                          std::string_view rootPath);

// One level of link resolution for a file read under `root`. A file that exists (links
// followed) comes back unchanged; so does a path that is no link, or whose link leads out
// of the root. Otherwise the link's target under the root comes back, and the step is
// logged on "access". Never fails; any thread.
ZqURL resolvingSymlink(const ZqURL& url, const ZqURL& root);

}  // namespace tapestrel
