/*
 * Tests the sections of the smaller service frameworks using DevicesTest's `load` and `refusal`
 * helpers. Bad values and unknown keys must be refused naming the offending part. Good sections
 * make the frameworks' answers follow the scenario, and the process part counts sudden-termination
 * calls.
 */
#include "tests/support/DevicesTest.h"

#include "platform/Halora.h"
#include "platform/Lucerny.h"
#include "platform/Quennet.h"
#include "platform/processinfo/ZqProcessInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::HasSubstr;

using ServiceSectionsTest = DevicesTest;

// Each section is wrapped in a one-display scenario. The refusal must contain either the message
// or the unknown key, such as the misspelt "form" or the spelling "invertColours".
TEST_F(ServiceSectionsTest, BadSectionsAreRefusedWithTheirPath) {
    struct Case {
        const char* section;
        const char* says;
    };
    const Case cases[] = {
        {R"("lucerny": { "eveningShift": { "from": "25:00" } })", "a time is"},
        {R"("lucerny": { "eveningShift": { "form": "22:00" } })", "form"},
        {R"("lucerny": { "properties": [ { "id": -1 } ] })", "not negative"},
        {R"("clock": { "timeZone": "Mars/Olympus" })", "no time zone"},
        {R"("clock": { "start": "yesterday" })", "a start is"},
        {R"("halora": { "present": "yes" })", "halora"},
        {R"("quennet": { "invertColours": true })", "invertColours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const std::string text = R"({ "displays": [ { "id": 1 } ], )" + std::string(c.section) + "}";
        EXPECT_THAT(refusal(text), HasSubstr(c.says));
    }
}

TEST_F(ServiceSectionsTest, TheSmallFrameworksAnswerFromTheirSections) {
    auto machine =
        load(R"({ "displays": [ { "id": 1 } ], "halora": { "present": false }, "quennet": { "invertColors": true },
                        "lucerny": { "eveningShift": { "client": false }, "ambitint": { "client": false } } })");
    EXPECT_EQ(HaloraWakeFunction(), nullptr);
    EXPECT_TRUE(VbWhiteOnBlackIsEnabled());
    EXPECT_EQ(YkClient().eveglowClient(), nullptr);
    EXPECT_EQ(YkAmbitintClient::make(), nullptr);
    // Two disables and one enable leave the count at 1, so the part keeps a counter, not a flag.
    // It is read under the machine lock.
    ZqProcessInfo::processInfo().disableSuddenTermination();
    ZqProcessInfo::processInfo().disableSuddenTermination();
    ZqProcessInfo::processInfo().enableSuddenTermination();
    auto guard = machine->lock();
    EXPECT_EQ(machine->part<sim::ProcessPart>().suddenTerminationDisabled, 1);
}

}  // namespace
