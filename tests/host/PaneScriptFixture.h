#pragma once

#include "host/PaneSession.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"

#include "platform/sim/Scenario.h"
#include "tests/support/MachineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace host {

// The pane started by the host on a fresh machine, settled; scripts run against it in
// process, with their output captured.
class PaneScriptFixture : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        auto machine = installMachine(scenario());
        ASSERT_TRUE(machine.hasValue()) << machine.error().text();
        _session = std::make_unique<PaneSession>();
        ASSERT_EQ(_session->settle(), std::nullopt);
    }
    void TearDown() override {
        _session.reset();
        MachineTest::TearDown();
    }
    virtual sim::Scenario scenario() const { return sim::defaultScenario(); }

    // Parses and runs `text` as the script "test.txt"; answers the run's error text, or "".
    std::string run(const std::string& text) {
        auto script = parseScript(text, "test.txt");
        if (!script) return "parse: " + script.error().text();
        auto error = runScript(*script, *_session, _out);
        return error ? error->text() : "";
    }

    std::unique_ptr<PaneSession> _session;
    std::ostringstream _out;
};

}  // namespace host
