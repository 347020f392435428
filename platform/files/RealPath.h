#pragma once

#include <optional>
#include <string>
#include <string_view>

// The machine's realpath(): the canonical absolute machine path of an existing file or
// folder, with every symbolic link, "." and ".." resolved the way the machine's kernel
// resolves them (never above the machine's "/"). None when `path` is not absolute, names
// nothing, or cannot be resolved. The answer is as long as it needs to be: no fixed buffer
// bounds it. Any thread.
std::optional<std::string> machineRealpath(std::string_view path);
