/*
 * Renders the DisplayNavigation chooser through the zentra test Driver on the simulated machine
 * and checks its order, widths, heights, titles, selection marks, preview rebuilding and tablet
 * artwork. The fixture's chooser() builds a navigation over the given displays, with one shared
 * DisplayNavigationState and a selection held in a shared_ptr that the binding's getter and setter
 * capture, so tests read and write *selection directly. Each picture is a black box tagged
 * "picture-<id>", and items are found through itemId. The expected sizes rest on the simulated
 * machine's preview dimensions, given in the tests' own comments.
 */
#include "shell/DisplayNavigation.h"

#include "core/Display.h"
#include "tests/support/Displays.h"
#include "tests/support/MachineTest.h"
#include "tests/support/Scenarios.h"

#include "platform/Notara.h"
#include "platform/Zentra.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Query;

// Builds the accessibility identifier that the tests query for each display's item.
std::string itemId(DisplayID id) { return "DisplayNavigationItem-" + std::to_string(id); }

class DisplayNavigationView : public MachineTest {
protected:
    enum class Titles { none, titleOnly, both };

    // Titles::none leaves both builders empty, titleOnly sets only the title builder, and both
    // also adds a subtitle builder. Every navigation shares the fixture's state and selection.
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
            .titleContent = {},
            .subtitleContent = {},
            .mainContent = [] { return zentra::Text("Page"); },
        };
        if (titles != Titles::none)
            navigation.titleContent = [](const DisplayRef& d) {
                return zentra::Text("Title " + std::to_string(d->id()));
            };
        if (titles == Titles::both) {
            navigation.subtitleContent = [](const DisplayRef& d) -> std::optional<zentra::View> {
                // Display 2 deliberately gets no subtitle, so tests can check alignment when one
                // item lacks one.
                if (d->id() == 2) return std::nullopt;
                return zentra::Text("Subtitle " + std::to_string(d->id()));
            };
        }
        return navigation;
    }

    // Shared by every chooser in a test. The tablet test replaces it after restarting the machine.
    std::shared_ptr<DisplayNavigationState> state = DisplayNavigationState::make();
    std::shared_ptr<DisplayRef> selection = std::make_shared<DisplayRef>();
};

// The first render should do one update covering all three displays and ask for one preview per
// display, not one per layout pass.
TEST_F(DisplayNavigationView, TheFirstRenderAsksOncePerDisplayAndCatchesTheRecordsUpAfterIt) {
    clearJournal();
    Driver driver(zentra::View(chooser({local(1), local(2), local(3)})), {1400, 600});

    EXPECT_EQ(state->update(), 1u);
    EXPECT_EQ(state->unorderedDisplays().size(), 3u);
    EXPECT_EQ(journalArguments("displayEnclosurePreview").size(), 3u);
    EXPECT_TRUE(driver.exists(Query::text("Page")));
}

TEST_F(DisplayNavigationView, ListsItemsInChooserOrderWhateverTheCallersOrder) {
    // The TV (3) stands left of the built-in panel (1), the monitor (2) right of it.
    auto navigation = chooser({local(1), local(2), local(3)});
    std::vector<DisplayID> ids;
    for (const auto& item : navigation.displayItems()) ids.push_back(item.id());
    // Items follow chooser order, 3, 1, 2 by screen placement, while the records keep the order of
    // the list passed in.
    EXPECT_EQ(ids, (std::vector<DisplayID>{3, 1, 2}));
    // The records keep the caller's order.
    EXPECT_EQ(state->unorderedDisplays().front().display->id(), 1);
}

// Each item is 4 points wider than its base width. One display gets 300 + 4 = 304, and several
// displays take the 160-point preview plus 4, which is 164.
TEST_F(DisplayNavigationView, OneItemIsThreeHundredWideAndSeveralTakeTheirPreviewWidth) {
    struct Case {
        std::string_view name;
        std::vector<DisplayID> displays;
        double width;
    };
    // The machine's large previews are 160 points wide.
    const Case cases[] = {{"one display", {1}, 304}, {"two displays", {1, 2}, 164}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DisplayRef> displays;
        for (auto id : c.displays) displays.push_back(local(id));
        Driver driver(zentra::View(chooser(displays)), {1400, 600});
        for (auto id : c.displays) EXPECT_DOUBLE_EQ(driver.require(Query::identifier(itemId(id))).frame.width, c.width);
    }
}

TEST_F(DisplayNavigationView, EveryItemFitsTheStripSoItsTitleIsNotUnderThePage) {
    Driver driver(zentra::View(chooser({local(1), local(2), local(3)})), {720, 600});

    // The strip is the tallest preview plus the tallest title plus 11 points. Every item must lie
    // inside it, and every title must end at least 11 points above its bottom.
    const double strip = state->displayHeight() + state->titleHeight() + 11;
    for (DisplayID id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        const auto& item = driver.require(Query::identifier(itemId(id))).frame;
        EXPECT_GE(item.y, 0);
        EXPECT_LE(item.maxY(), strip);
        const auto& title = driver.require(Query::text("Title " + std::to_string(id))).frame;
        EXPECT_LE(title.maxY(), strip - 11);
    }
}

TEST_F(DisplayNavigationView, TheTallestPreviewAndTitleAreKeptAndEveryItemTakesThem) {
    Driver driver(zentra::View(chooser({local(1), local(2)})), {1400, 600});

    // 120 is the height of the large preview pictures, so the taller of the two previews is the
    // one kept.
    EXPECT_DOUBLE_EQ(state->displayHeight(), 120);
    EXPECT_GT(state->titleHeight(), 0);
    const auto& first = driver.require(Query::identifier(itemId(1)));
    const auto& second = driver.require(Query::identifier(itemId(2)));
    EXPECT_DOUBLE_EQ(first.frame.height, second.frame.height);
    // Display 2 has no subtitle, yet both titles start at the same height.
    EXPECT_DOUBLE_EQ(driver.require(Query::text("Title 1")).frame.y, driver.require(Query::text("Title 2")).frame.y);
    // Both previews stand at the same height: the laptop's screen starts 8 points down its
    // picture, the monitor's 5.
    EXPECT_DOUBLE_EQ(driver.require(Query::identifier("picture-1")).frame.y - 8,
                     driver.require(Query::identifier("picture-2")).frame.y - 5);
}

// With no title builders, no title text is rendered and the measured title height stays 0.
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
    // Titles are expected to be semibold, and subtitles centre-aligned.
    EXPECT_EQ(title.style->font.weight, zentra::FontWeight::semibold);
    // A subtitle that wraps stands centred under the title, line by line.
    const auto* subtitle = driver.require(Query::text("Subtitle 1")).as<zentra::TextContent>();
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->alignment, zentra::TextAlignment::center);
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
        // The chooser is rebuilt per case after the selection is written, so each render starts
        // from that case's selection.
        auto navigation = chooser({local(1), local(2)});
        Driver driver(zentra::View(navigation), {1400, 600});
        for (DisplayID id : {1, 2}) {
            const auto& traits = driver.require(Query::identifier(itemId(id))).accessibility->traits;
            // Every item keeps the button trait whether or not it is marked.
            EXPECT_TRUE(zentra::hasTrait(traits, zentra::AccessibilityTrait::button));
            EXPECT_EQ(zentra::hasTrait(traits, zentra::AccessibilityTrait::selected), c.marked == id);
        }
        const auto item = navigation.selectedItem().get();
        // selectedItem() gives nullopt both when nothing is selected and when the selected display
        // is not among the items.
        EXPECT_EQ(item ? std::optional(item->id()) : std::nullopt, c.marked);
    }
}

TEST_F(DisplayNavigationView, SelectingAnItemWritesItsDisplayAndNoneClearsIt) {
    const auto one = local(1), two = local(2);
    auto navigation = chooser({one, two});
    const auto items = navigation.displayItems();
    ASSERT_EQ(items.size(), 2u);

    // Setting the item writes that item's displayProvider through the binding, and setting nullopt
    // writes a null DisplayRef.
    navigation.selectedItem().set(items[1]);
    EXPECT_EQ(*selection, items[1].item->displayProvider);
    navigation.selectedItem().set(std::nullopt);
    EXPECT_EQ(*selection, nullptr);
}

// The previews and titles built, through plain functions as the pane's own builders are.
int previewsBuilt = 0;
// These counters are globals that are never reset, so the test compares counts before and after a
// change rather than absolute values.
int titlesBuilt = 0;
zentra::View countedPreview(const DisplayRef& display, zentra::Size size) {
    ++previewsBuilt;
    return zentra::ColorView(zentra::Color::black()).frame(size.width, size.height);
}
zentra::View countedTitle(const DisplayRef& display) {
    ++titlesBuilt;
    return zentra::Text("Title " + std::to_string(display->id()));
}

// An observable holder for the selection, so that a write to display is a change the rendered view
// can react to, unlike the fixture's plain shared_ptr.
class ObservedSelection final : public notara::Observable {
public:
    notara::Observed<DisplayRef, notara::ByIdentity> display{*this, "display"};
};

TEST_F(DisplayNavigationView, SelectingAnotherDisplayMarksItWithoutBuildingAnyPreviewAgain) {
    const auto selected = std::make_shared<ObservedSelection>();
    const auto one = local(1), two = local(2), three = local(3);
    selected->display.set(one);
    auto navigation = chooser({one, two, three});
    // This replaces the fixture's binding, so selection changes reach the rendered view through
    // the observable.
    navigation.selectedDisplay = zentra::Binding<DisplayRef>([selected] { return selected->display.get(); },
                                                             [selected](DisplayRef d) { selected->display.set(d); });
    navigation.displayContent = countedPreview;
    navigation.titleContent = countedTitle;
    Driver driver(zentra::View(navigation), {1400, 600});
    // Settling first lets all pending builds finish before the counts are read.
    driver.settle();
    // Layout may build items more than once, so only a lower bound of one build per display is
    // asserted.
    ASSERT_GE(previewsBuilt, 3);
    ASSERT_GE(titlesBuilt, 3);
    const int previewsBefore = previewsBuilt;

    selected->display.set(two);
    driver.settle();

    const auto isMarked = [&](DisplayID id) {
        return zentra::hasTrait(driver.require(Query::identifier(itemId(id))).accessibility->traits,
                                zentra::AccessibilityTrait::selected);
    };
    EXPECT_FALSE(isMarked(1));
    EXPECT_TRUE(isMarked(2));
    // Titles observe the chooser's measured heights, which every layout writes again, so
    // only the previews are held to this.
    EXPECT_EQ(previewsBuilt, previewsBefore);
}

TEST_F(DisplayNavigationView, ThePictureFillsTheScreenAreaOfThePreview) {
    Driver driver(zentra::View(chooser({local(1)})), {1400, 600});
    const auto& picture = driver.require(Query::identifier("picture-1"));
    // The machine's large laptop preview: screen (16, 31, 128, 81) in a 160 × 120 picture, at
    // scale 1.
    EXPECT_DOUBLE_EQ(picture.frame.width, 129);
    EXPECT_DOUBLE_EQ(picture.frame.height, 82);
}

// The displays a root view hands its chooser; a new list renders the root again, which makes
// a new chooser, as the pane's root view does.
class DisplayList : public notara::Observable {
public:
    // The constructor is private, so a list exists only through make() inside a shared_ptr, and
    // the displays are stored before anyone observes it.
    static std::shared_ptr<DisplayList> make(std::vector<DisplayRef> displays) {
        auto list = std::shared_ptr<DisplayList>(new DisplayList());
        list->_displays.set(std::move(displays));
        return list;
    }
    // An Observed value, so that set() renders Root again and Root builds a new chooser over the
    // new list.
    notara::Observed<std::vector<DisplayRef>> _displays{*this, "displays"};

private:
    DisplayList() = default;
};

TEST_F(DisplayNavigationView, AfterTheDisplaysChangeTheHeightsAreMeasuredAfreshAndMayShrink) {
    struct Root {
        std::shared_ptr<DisplayList> list;
        // Each body() call makes a fresh DisplayNavigation over the list's current displays, and
        // all of them share the fixture's state.
        std::function<DisplayNavigation(std::vector<DisplayRef>)> make;
        zentra::View body() const { return zentra::View(make(list->_displays.get())); }
    };
    auto list = DisplayList::make({local(1), local(2)});
    Driver driver(zentra::View(Root{list, [this](std::vector<DisplayRef> d) { return chooser(std::move(d)); }}),
                  {1400, 600});
    // The two displays first settle on the large previews' height of 120.
    ASSERT_DOUBLE_EQ(state->displayHeight(), 120);
    const double titleHeight = state->titleHeight();

    // Display 3 has only small previews, so every display now shows a small one.
    sim::leaveOutLargePreview(3);
    list->_displays.set({local(1), local(2), local(3)});
    driver.settle();

    // The update counter reaches 2 after the list changes. The displays then share the small size,
    // the preview height drops to 75, and the title height stays the same.
    EXPECT_EQ(state->update(), 2u);
    EXPECT_EQ(state->displayPreviewSize(), XwDisplayEnclosurePreviewSize::small);
    EXPECT_DOUBLE_EQ(state->displayHeight(), 75);
    EXPECT_DOUBLE_EQ(state->titleHeight(), titleHeight);
    EXPECT_DOUBLE_EQ(driver.require(Query::identifier(itemId(3))).frame.width, 124);
}

// Walks every image node and returns the first one whose source is a NamedImage with this name, or
// null when there is none.
const zentra::Node* namedImage(const Driver& driver, std::string_view name) {
    for (auto identity : driver.findAll(Query::kind(zentra::NodeKind::image))) {
        const auto* node = driver.node(identity);
        const auto* image = node ? node->as<zentra::ImageContent>() : nullptr;
        const auto* named = image ? std::get_if<zentra::NamedImage>(&image->source) : nullptr;
        if (named && named->name == name) return node;
    }
    return nullptr;
}

TEST_F(DisplayNavigationView, ATabletPreviewDrawsItsSidebarLeftAndTouchStripBelowWithThePictureTopRight) {
    restart(tabletScenario(false, false));
    // A fresh state after the restart, so nothing measured or cached on the default machine
    // carries over.
    state = DisplayNavigationState::make();
    Driver driver(zentra::View(chooser({local(20)})), {1400, 600});

    // The screen area of the machine's large tablet preview is 113 × 89 points.
    const zentra::Rect picture = driver.require(Query::identifier("picture-20")).frame;
    // The picture sits at the top right of the screen area, so the screen's left edge is the
    // picture's right edge minus the 113-point screen width.
    const double screenLeft = picture.maxX() - 113, screenTop = picture.y;
    const auto* sidebar = namedImage(driver, "TandelSidebar");
    const auto* fendrow = namedImage(driver, "TandelFendrow");
    ASSERT_NE(sidebar, nullptr);
    ASSERT_NE(fendrow, nullptr);
    // Each artwork keeps its aspect ratio inside its frame, centred on the frame's centre.
    auto expectFitted = [](const zentra::Rect& image, zentra::Point centre, zentra::Size frame) {
        EXPECT_NEAR(image.x + image.width / 2, centre.x, 1e-6);
        EXPECT_NEAR(image.y + image.height / 2, centre.y, 1e-6);
        EXPECT_LE(image.width, frame.width + 1e-6);
        EXPECT_LE(image.height, frame.height + 1e-6);
        EXPECT_TRUE(std::abs(image.width - frame.width) < 1e-6 || std::abs(image.height - frame.height) < 1e-6);
    };
    // The sidebar takes 13/199 of the screen width, about 7.38 points. Its band is 257/278 of the
    // 89-point height, about 82.3 points, and 257/556 is the centre of that band.
    const double sidebarWidth = 113 * 13.0 / 199;
    expectFitted(sidebar->frame, {screenLeft + sidebarWidth / 2, screenTop + 89 * 257.0 / 556},
                 {sidebarWidth, 89 * 257.0 / 278});
    // The strip is 173/199 of the width, about 98.2 points, centred half that width right of the
    // sidebar. Its 21/278 height, about 6.7 points, is centred at 535/556 = 257/278 + 21/556, so
    // it begins just where the sidebar band ends.
    expectFitted(fendrow->frame, {screenLeft + sidebarWidth + 113 * 173.0 / 398, screenTop + 89 * 535.0 / 556},
                 {113 * 173.0 / 199, 89 * 21.0 / 278});
    // The picture must start right of the sidebar and be no taller than the sidebar band, so it
    // covers neither artwork.
    EXPECT_GE(picture.x, screenLeft + sidebarWidth - 1e-6);
    EXPECT_LE(picture.height, 89 * 257.0 / 278 + 1e-6);
}

}  // namespace
}  // namespace displays
