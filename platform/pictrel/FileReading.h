#pragma once

#include "platform/plist/Expected.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pictrel {

using FileBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The whole content of the regular file at a machine path, or the POSIX error number why
// not: ENOENT, EISDIR or EINVAL for anything but a regular file (FIFOs and devices are
// never waited on or read), EFBIG above `maxBytes`. Any thread.
plist::Expected<FileBytes, int> readRegularFile(std::string_view machinePath, std::uint64_t maxBytes);

}  // namespace pictrel
