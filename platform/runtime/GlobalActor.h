#pragma once

#include "platform/runtime/Executor.h"
#include "platform/runtime/Hop.h"

#include <memory>
#include <string>
#include <utility>

namespace runtime {

// A global actor: one process-wide serial executor, never main, never running two jobs at
// once, named after the actor. Declare one in a line:
//     struct WindowServerActor : runtime::GlobalActor<WindowServerActor> {
//         static constexpr const char* kName = "WindowServerActor"; };
// Its executor is created on first use and lives for the whole process.
template <class Actor>
class GlobalActor {
public:
    static Executor& shared() {
        static const std::shared_ptr<Executor> executor = makeSerialExecutor(Actor::kName);
        return *executor;
    }

    // From a task: runs `work` on the actor and comes back (see callOn()).
    template <class F>
    static auto run(F work) {
        return callOn(shared(), std::move(work));
    }
};

}  // namespace runtime
