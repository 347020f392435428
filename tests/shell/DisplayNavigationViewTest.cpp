#include "shell/DisplayNavigation.h"

#include "core/Display.h"
#include "tests/shell/ChooserFixture.h"

#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Query;

std::string itemId(DisplayID id) { return "DisplayNavigationItem-" + std::to_string(id); }

class DisplayNavigationView : public ChooserFixture {
protected:
    enum class Titles { none, titleOnly, both };

    DisplayNavigation chooser(std::vector<DisplayRef> displays, Titles titles = Titles::both) {
        DisplayNavigation navigation{
            .displays = std::move(displays),
            .state = state,
            .selectedDisplay = zentra::Binding<DisplayRef>([s = selection] { return *s; },
                                                           [s = selection](DisplayRef d) { *s = std::move(d); }),
            .displayContent =
                [](const DisplayRef& display, zentra::Size size) {
                    return zentra::ColorView(zentra::Color::black())
                        .frame(size.width, size.height)
                        .accessibilityIdentifier("picture-" + std::to_string(display->id()));
                },
            .mainContent = [] { return zentra::Text("Page"); },
        };
        if (titles != Titles::none)
            navigation.titleContent = [](const DisplayRef& d) { return zentra::Text("Title " + std::to_string(d->id())); };
        if (titles == Titles::both) {
            navigation.subtitleContent = [](const DisplayRef& d) -> std::optional<zentra::View> {
                if (d->id() == 2) return std::nullopt;
                return zentra::Text("Subtitle " + std::to_string(d->id()));
            };
        }
        return navigation;
    }

    std::shared_ptr<DisplayNavigationState> state = DisplayNavigationState::make();
    std::shared_ptr<DisplayRef> selection = std::make_shared<DisplayRef>();
};

TEST_F(DisplayNavigationView, TheFirstRenderAsksOncePerDisplayAndCatchesTheRecordsUpAfterIt) {
    clearJournal();
    Driver driver(zentra::View(chooser({local(1), local(2), local(3)})), {1400, 600});

    EXPECT_EQ(state->update(), 1u);
    EXPECT_EQ(state->unorderedDisplays().size(), 3u);
    EXPECT_EQ(previewCalls().size(), 3u);
    EXPECT_TRUE(driver.exists(Query::text("Page")));
}

TEST_F(DisplayNavigationView, OneItemIsThreeHundredWideAndSeveralTakeTheirPreviewWidth) {
    struct Case {
        std::string_view name;
        std::vector<DisplayID> displays;
        double width;
    };
    // The machine's large previews are 320 points wide.
    const Case cases[] = {{"one display", {1}, 304}, {"two displays", {1, 2}, 324}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DisplayRef> displays;
        for (auto id : c.displays) displays.push_back(local(id));
        Driver driver(zentra::View(chooser(displays)), {1400, 600});
        for (auto id : c.displays) EXPECT_DOUBLE_EQ(driver.require(Query::identifier(itemId(id))).frame.width, c.width);
    }
}

TEST_F(DisplayNavigationView, TheTallestPreviewAndTitleAreKeptAndEveryItemTakesThem) {
    Driver driver(zentra::View(chooser({local(1), local(2)})), {1400, 600});

    EXPECT_DOUBLE_EQ(state->displayHeight(), 240);
    EXPECT_GT(state->titleHeight(), 0);
    const auto& first = driver.require(Query::identifier(itemId(1)));
    const auto& second = driver.require(Query::identifier(itemId(2)));
    EXPECT_DOUBLE_EQ(first.frame.height, second.frame.height);
    // Display 2 has no subtitle, yet both titles start at the same height.
    EXPECT_DOUBLE_EQ(driver.require(Query::text("Title 1")).frame.y, driver.require(Query::text("Title 2")).frame.y);
    EXPECT_DOUBLE_EQ(driver.require(Query::identifier("picture-1")).frame.y,
                     driver.require(Query::identifier("picture-2")).frame.y);
}

TEST_F(DisplayNavigationView, WithoutTitleBuildersTheTitleBlockIsEmptyAndMeasuresNothing) {
    Driver driver(zentra::View(chooser({local(1), local(2)}, Titles::none)), {1400, 600});
    EXPECT_EQ(state->titleHeight(), 0);
    EXPECT_FALSE(driver.exists(Query::text("Title 1")));
}

TEST_F(DisplayNavigationView, ShowsTheTitleAndASubtitleOnlyWhereTheBuilderGivesOne) {
    Driver driver(zentra::View(chooser({local(1), local(2)})), {1400, 600});
    EXPECT_TRUE(driver.exists(Query::text("Title 1")));
    EXPECT_TRUE(driver.exists(Query::text("Subtitle 1")));
    EXPECT_TRUE(driver.exists(Query::text("Title 2")));
    EXPECT_FALSE(driver.exists(Query::text("Subtitle 2")));
    const auto& title = driver.require(Query::text("Title 1"));
    EXPECT_EQ(title.style.font.weight, zentra::FontWeight::semibold);
}

TEST_F(DisplayNavigationView, MarksOnlyTheSelectedDisplaysItem) {
    struct Case {
        std::string_view name;
        std::optional<DisplayID> selected;  // none: nothing selected; 3: a display not listed
        std::optional<DisplayID> marked;
    };
    const Case cases[] = {
        {"the second display", 2, 2},
        {"a display not among the items", 3, std::nullopt},
        {"nothing", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *selection = c.selected ? local(*c.selected) : nullptr;
        auto navigation = chooser({local(1), local(2)});
        Driver driver(zentra::View(navigation), {1400, 600});
        for (DisplayID id : {1, 2}) {
            const auto& traits = driver.require(Query::identifier(itemId(id))).accessibility.traits;
            EXPECT_TRUE(zentra::hasTrait(traits, zentra::AccessibilityTrait::button));
            EXPECT_EQ(zentra::hasTrait(traits, zentra::AccessibilityTrait::selected), c.marked == id);
        }
        const auto item = navigation.selectedItem().get();
        EXPECT_EQ(item ? std::optional(item->id()) : std::nullopt, c.marked);
    }
}

TEST_F(DisplayNavigationView, SelectingAnItemWritesItsDisplayAndNoneClearsIt) {
    const auto one = local(1), two = local(2);
    auto navigation = chooser({one, two});
    const auto items = navigation.displayItems();
    ASSERT_EQ(items.size(), 2u);

    navigation.selectedItem().set(items[1]);
    EXPECT_EQ(*selection, items[1].item->displayProvider);
    navigation.selectedItem().set(std::nullopt);
    EXPECT_EQ(*selection, nullptr);
}

TEST_F(DisplayNavigationView, ThePictureFillsTheScreenAreaOfThePreview) {
    Driver driver(zentra::View(chooser({local(1)})), {1400, 600});
    const auto& picture = driver.require(Query::identifier("picture-1"));
    // The machine's large preview: screen (10, 60, 300, 170) in a 320 × 240 picture, at scale 1.
    EXPECT_DOUBLE_EQ(picture.frame.width, 301);
    EXPECT_DOUBLE_EQ(picture.frame.height, 171);
}

}  // namespace
}  // namespace displays
