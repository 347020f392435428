#pragma once

#include "platform/runtime/GlobalActor.h"

namespace displays {

// The one global actor on which every window-server call that changes a display mode,
// activates or installs a preset, or sets a colour profile runs: such calls leave the main
// actor and never overlap. Process-wide; its serial executor is made on first use. Callers
// on main hop onto it for the call and back: `co_await WindowServerActor::run([&] {...})`.
struct WindowServerActor : runtime::GlobalActor<WindowServerActor> {
    static constexpr const char* kName = "WindowServerActor";
};

}  // namespace displays
