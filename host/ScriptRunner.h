#pragma once

#include "host/PaneSession.h"
#include "host/Script.h"
#include "host/Settle.h"

#include <optional>
#include <ostream>

namespace host {

struct ScriptRunOptions {
    double snapshotScale = 1;
    // Pictures grow taller than the window to show all the content (the host's default when
    // no size is asked for).
    bool snapshotsGrowToContent = true;
    SettleLimits settleLimits;
};

// Runs the steps in order on `session`; `tree` and `snapshot` report on `out`. Stops at the
// first step that fails (an expectation not met, a view that is not there, a display already
// connected, a picture that cannot be written, a pane that never settles) and answers it
// with the script's file and the step's line. After the last step the window server's
// arrangement must be whole (ArrangementCheck.h), or the last step's line is answered.
std::optional<ScriptError> runScript(const Script& script, PaneSession& session, std::ostream& out,
                                     const ScriptRunOptions& options = {});

// Runs one step as runScript does, without the closing arrangement check: why it failed, or
// none. `expect no errors` counts the lines logged while this one step ran. A `resize` step
// changes `options` as it does for the steps after it in a script.
std::optional<std::string> runScriptStep(const ScriptStep& step, PaneSession& session, std::ostream& out,
                                         ScriptRunOptions& options);

}  // namespace host
