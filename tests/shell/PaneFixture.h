#pragma once

#include "shell/PanorelExtension.h"

#include "platform/UnifiedLog.h"
#include "platform/sim/Scenario.h"
#include "tests/support/RuntimeTest.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace displays {

// A fresh runtime, machine and log capture, with the application inactive at start (so the
// first activation notification is a change). The add-display model and the displays
// manager exist and have settled before the test; the journal and the log are then empty.
// One pane log line: its level and message.
struct LogLine {
    ulog::Level level;
    std::string message;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

class PaneTest : public RuntimeTest {
protected:
    using Line = LogLine;

    void SetUp() override;
    // Starts over on `scenario`: new runtime, machine, capture and shared models.
    void startWith(sim::Scenario scenario);

    // The modes sent to the add-display model's discovery session, oldest first ("1", "2").
    std::vector<std::string> modesSent() const;
    std::size_t journalCount(std::string_view call) const;
    // The pane's log lines.
    std::vector<Line> lines() const;
    std::vector<std::string> messages() const;
    std::vector<ulog::CapturedLine> capturedLines() const { return _capture->lines(); }

    std::unique_ptr<ulog::ScopedCapture> _capture;
};

// Counts the changes of what `read` reads, arming again after every change, once the write
// that caused it is done. Main actor.
class ChangeWatch {
public:
    explicit ChangeWatch(std::function<void()> read);
    int changes() const { return *_changes; }

private:
    static void arm(const std::shared_ptr<std::function<void()>>& read, const std::shared_ptr<int>& changes);
    std::shared_ptr<std::function<void()>> _read;
    std::shared_ptr<int> _changes;
};

}  // namespace displays
