#pragma once

#include "platform/files/ZqURL.h"

#include <optional>

namespace tapestrel {

// The preboot data path that belongs to the volume at `root`: the mount point of its
// volume group's preboot volume, then the group's UUID. None, with an error line on
// "access" saying which step failed, when the storage framework cannot tell. Any thread.
std::optional<ZqURL> prebootDataVolume(const ZqURL& root);

}  // namespace tapestrel
