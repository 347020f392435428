#pragma once

#include "core/ModuleRules.h"

#include <cstdint>

// The mask the pane reads the keyboard's modifier flags through. Pure; any thread.
namespace displays {

// Bits 18 to 31 of the toolkit's modifier flags: Control (0x40000), Option (0x80000),
// Command (0x100000) and the higher device-independent flags. Caps Lock and Shift sit below
// bit 18 and are dropped with the device-dependent low bits, so holding them never counts.
inline constexpr std::uint64_t kKeptModifierBits = 0xFFFC0000;

constexpr std::uint64_t maskedModifierFlags(std::uint64_t flags) { return flags & kKeptModifierBits; }

// Option among any other keys (flags already masked); isOptionAlone() asks for Option alone.
constexpr bool includesOption(std::uint64_t maskedFlags) { return (maskedFlags & kOptionModifierFlag) != 0; }

}  // namespace displays
