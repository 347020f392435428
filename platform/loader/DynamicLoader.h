#pragma once

#include <cstdint>
#include <string>

// The dynamic loader over the machine's table of simulated libraries: frameworks that the
// pane loads at run time (Halora, the ambient-display framework) are entries whose symbols
// are machine functions; no library of the host is ever loaded. Libraries are never closed.
// Any thread.
namespace loader {

inline constexpr int kLazyBinding = 1;  // RTLD_LAZY

// Whether the library at `path` could be loaded.
bool dlopen_preflight(const std::string& path);
// A handle for the library, or null.
void* dlopen(const std::string& path, int mode);
// The address of the symbol, or null.
void* dlsym(void* handle, const std::string& name);

// Halora's projector calibrator entry, as its symbol is called: the display ID in, a status
// out (ignored by callers).
inline constexpr const char* kHaloraPath = "/System/Library/PrivateFrameworks/Halora.framework/Halora";
using QkvdShowUIFunction = std::int32_t (*)(std::uint32_t displayID);

// Control face: take a library away or give it back, or leave out one of its symbols.
void setLibraryPresent(const std::string& path, bool present);
void setSymbolPresent(const std::string& path, const std::string& name, bool present);

}  // namespace loader
