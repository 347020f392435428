/*
 * Checks that the environment's current-window action answers the window of the graph a view is in
 * at the moment the action is called, and null where there is none. AsksForWindow calls the action
 * when it appears, from its button and from a sheet's button, and appends each answer to a list
 * shared with the fixture. Each test drives the graph and then reads that list.
 */
#include "platform/Halcyra.h"
#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zentra {
namespace {

using Seen = std::vector<std::shared_ptr<ZqWindow>>;

// Asks for its window when it appears and when its button is clicked; optionally presents a
// sheet that does the same.
struct AsksForWindow {
    std::shared_ptr<Seen> seen;
    Binding<bool> showSheet;

    View body() const {
        // The action is read when the body runs, but it answers at each call, so a window set on
        // the graph later is still the one seen.
        const auto withCurrentWindow = environment<WithCurrentWindowKey>();
        auto seen = this->seen;
        auto record = [seen](std::shared_ptr<ZqWindow> window) { seen->push_back(std::move(window)); };
        return VStack({Button("Ask", [withCurrentWindow, record] { withCurrentWindow(record); })})
            .onAppear([withCurrentWindow, record] { withCurrentWindow(record); })
            .sheet(showSheet, {}, [record] {
                // Read inside the sheet's content, from the sheet's own environment, which the
                // third test expects to answer the presenter's window.
                const auto inSheet = environment<WithCurrentWindowKey>();
                return Button("Ask in sheet", [inSheet, record] { inSheet(record); });
            });
    }
};

class CurrentWindow : public RuntimeTest {
protected:
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    Binding<bool> noSheet = Binding<bool>::constant(false);
};

TEST_F(CurrentWindow, AViewIsHandedTheWindowItsGraphWasGivenAlreadyWhenItFirstAppears) {
    const auto window = ZqWindow::make();
    Driver driver(View(AsksForWindow{seen, noSheet}), {400, 300}, window);

    ASSERT_EQ(seen->size(), 1u);
    EXPECT_EQ(seen->front(), window);
}

TEST_F(CurrentWindow, TheActionAnswersTheWindowAtTheTimeOfTheCallAndNoneWithoutOne) {
    Driver driver(View(AsksForWindow{seen, noSheet}));
    const auto window = ZqWindow::make();
    driver.graph().setWindow(window);
    driver.click(Query::text("Ask"));
    driver.graph().setWindow(nullptr);
    driver.click(Query::text("Ask"));

    // The first null comes from the call on appear, made before setWindow, when the graph had no
    // window yet.
    EXPECT_EQ(*seen, (Seen{nullptr, window, nullptr}));
}

TEST_F(CurrentWindow, ASheetShowsInTheWindowOfItsPresenter) {
    bool shown = true;
    Binding<bool> showSheet([&shown] { return shown; }, [&shown](bool value) { shown = value; });
    const auto window = ZqWindow::make();
    Driver driver(View(AsksForWindow{seen, showSheet}), {400, 300}, window);
    // Cleared so that only the sheet button's answer is checked, not the answer from the call on
    // appear.
    seen->clear();

    driver.click(Query::text("Ask in sheet"));

    EXPECT_EQ(*seen, Seen{window});
}

TEST_F(CurrentWindow, OutsideAGraphTheActionAnswersNone) {
    bool called = false;
    environment<WithCurrentWindowKey>()([&called](std::shared_ptr<ZqWindow> window) {
        called = true;
        EXPECT_EQ(window, nullptr);
    });
    EXPECT_TRUE(called);
}

}  // namespace
}  // namespace zentra
