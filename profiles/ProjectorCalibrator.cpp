#include "profiles/ProjectorCalibrator.h"

#include "core/DisplaysLogger.h"

#include "platform/loader/DynamicLoader.h"

#include <cstdint>

namespace displays {

void openProjectorCalibrator(DisplayID displayID) {
    if (!loader::dlopen_preflight(loader::kHaloraPath)) return;
    // The library stays loaded for the life of the process, as the framework expects.
    void* library = loader::dlopen(loader::kHaloraPath, loader::kLazyBinding);
    if (!library) return;
    void* entry = loader::dlsym(library, "QkvdShowUI");
    if (!entry) {
        log(ulog::Level::error, "Unable to open projector calibrator?", "body");
        return;
    }
    reinterpret_cast<loader::QkvdShowUIFunction>(entry)(static_cast<std::uint32_t>(displayID));
}

}  // namespace displays
