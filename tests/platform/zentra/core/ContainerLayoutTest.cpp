#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

namespace zentra {
namespace {

class ContainerLayout : public RuntimeTest {};

// A container answers the size its layout gives and places its children by the same layout:
// a label whose icon takes no width leaves no gap for it, when measured as when placed, so a
// title that fits its ideal width stays on one line.
TEST_F(ContainerLayout, ALabelWithoutAnIconWidthGivesItsTitleTheWidthItMeasuredWith) {
    // The symbol "star" has no picture here: the icon takes no width.
    Driver driver(VStack({HStack({Label("Outside", "star"), LabeledContent("Key", Text("Value"))})}), {260, 200});
    const Node* title = driver.node(*driver.find(Query::text("Outside")));
    const Node* value = driver.node(*driver.find(Query::text("Value")));
    const Node* label = driver.node(*driver.find(Query::kind(NodeKind::label)));
    EXPECT_EQ(title->frame.height, value->frame.height) << driver.dump();
    EXPECT_EQ(label->frame.width, title->frame.width) << driver.dump();
}

}  // namespace
}  // namespace zentra
