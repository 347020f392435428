#pragma once

#include <dlfcn.h>

// A shared library of the host machine, opened when first needed and never closed: the full
// path the build found first, then its name on the dynamic loader's path. Null when neither
// loads (dlerror() then says why). Any thread. The log, ICU, LittleCMS and SDL come this way;
// the frameworks the pane itself loads at run time come from the simulated machine's loader
// (platform/loader), which sits above the machine and so cannot serve the layers below it.
namespace hostlibrary {

inline void* openHostLibrary(const char* path, const char* soname) {
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    return handle ? handle : ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace hostlibrary
