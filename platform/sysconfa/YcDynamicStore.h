#pragma once

#include <optional>
#include <string>

// Sysconfa's dynamic store: the computer's name, or none when the machine has none (or a
// fault makes the call answer none). Any thread.
std::optional<std::string> YcDynamicStoreCopyComputerName();
