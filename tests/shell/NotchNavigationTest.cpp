/*
 * Drives NotchNavigation<Tile> inside a headless Driver and checks strip height, overlap with the
 * content, selection, paging, keyboard focus, contrast, layout direction and the page-button
 * style. Shown holds the items and the selection as observed values that the test changes. Host
 * rebuilds the view from them, drawing grey tiles named "tile N" and a "page" text. The fixture's
 * show sets the items first, optionally wraps the root in environment modifiers, and opens a
 * Driver on a window that is 300 by 200 unless stated otherwise. The static helpers walk the node
 * graph to find frames, page-button symbols, notch mask images and gradient fills. Tests that
 * change observed state call settle before they read frames again.
 */
#include "shell/NotchNavigation.h"

#include "platform/Notara.h"
#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/SystemColors.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Node;
using zentra::NodeKind;
using zentra::Query;

// A strip item: a tile of a given size.
struct Tile {
    int number = 0;
    double width = 100;
    double height = 60;
    int id() const { return number; }
    // The defaulted equality compares number, width and height. So Tile{3} equals an item only
    // when that item has the default 100 by 60 size, which is why the tests select Tile{1, 80}
    // among items made 80 wide.
    friend bool operator==(const Tile&, const Tile&) = default;
};

std::string tileName(int number) { return "tile " + std::to_string(number); }

// Numbers run from 0 to count - 1, and every tile gets the same size.
std::vector<Tile> tiles(int count, double width = 100, double height = 60) {
    std::vector<Tile> made;
    for (int i = 0; i < count; ++i) made.push_back({i, width, height});
    return made;
}

class TestNavigationState final : public NotchNavigationState {};

// What the container shows, owned by the test: the items and the selection.
class Shown final : public notara::Observable {
public:
    // Each Observed field is registered with this owner under a name. Setting a field is what the
    // views react to, once the driver settles.
    notara::Observed<std::vector<Tile>> _items{*this, "items", {}};
    notara::Observed<std::optional<Tile>> _selected{*this, "selected", std::nullopt};
};

struct Host {
    std::shared_ptr<Shown> shown;
    std::shared_ptr<NotchNavigationState> state;
    double rowHeight = 0;
    double titleHeight = 0;

    zentra::View body() const {
        auto row = [](const Tile& tile) {
            return zentra::ColorView(zentra::Color::gray(0.5))
                .frame(tile.width, tile.height)
                .accessibilityIdentifier(tileName(tile.number));
        };
        auto page = [] { return zentra::Text("Page").accessibilityIdentifier("page"); };
        // The selection goes in as a binding to shown->_selected, so clicks and performClick write
        // their result straight back into Shown. A rowHeight of 0 leaves the strip to use the
        // measured height.
        return zentra::View(NotchNavigation<Tile>{shown->_items.get(), state, row, page,
                                                  notara::bind(shown, shown->_selected), rowHeight, titleHeight});
    }
};

class NotchNavigationView : public RuntimeTest {
protected:
    std::shared_ptr<Shown> shown = std::make_shared<Shown>();
    std::shared_ptr<TestNavigationState> state = std::make_shared<TestNavigationState>();

    std::unique_ptr<Driver> show(std::vector<Tile> items, zentra::Size window = {300, 200}, double rowHeight = 0,
                                 std::function<zentra::View(zentra::View)> wrap = {}) {
        // The items are set before the root is built, so the very first layout already sees them.
        shown->_items.set(std::move(items));
        zentra::View root(Host{shown, state, rowHeight, 0});
        if (wrap) root = wrap(root);
        return std::make_unique<Driver>(root, window);
    }

    static zentra::Rect frameOf(const Driver& driver, const std::string& identifier) {
        return driver.require(Query::identifier(identifier)).frame;
    }
    // The strip is found by its accessibility label "Displays", not by an identifier.
    static zentra::Rect stripFrame(const Driver& driver) { return driver.require(Query::label("Displays")).frame; }

    // The symbols of the page buttons shown, by name.
    static std::vector<std::string> pageSymbols(const Driver& driver) {
        std::vector<std::string> names;
        for (auto identity : driver.findAll(Query::kind(NodeKind::button))) {
            visit(*driver.node(identity), [&](const Node& node) {
                if (const auto* image = node.as<zentra::ImageContent>()) {
                    if (const auto* symbol = std::get_if<zentra::SymbolImage>(&image->source))
                        names.push_back(symbol->name);
                }
            });
        }
        return names;
    }
    // Clicks the first button whose subtree holds the named symbol. When none matches, FAIL
    // records the failure and returns from this helper only, so the test carries on.
    static void pressPage(Driver& driver, const std::string& symbol) {
        for (auto identity : driver.findAll(Query::kind(NodeKind::button))) {
            bool matches = false;
            visit(*driver.node(identity), [&](const Node& node) {
                const auto* image = node.as<zentra::ImageContent>();
                const auto* name = image ? std::get_if<zentra::SymbolImage>(&image->source) : nullptr;
                matches = matches || (name && name->name == symbol);
            });
            if (matches) {
                driver.clickAt(driver.clickPoint(*driver.node(identity)));
                return;
            }
        }
        FAIL() << "no page button " << symbol;
    }
    // Frames of the notch backgrounds drawn (their mask images).
    static std::vector<zentra::Rect> notchFrames(const Driver& driver) {
        std::vector<zentra::Rect> frames;
        visit(const_cast<Driver&>(driver).graph().root(), [&](const Node& node) {
            const auto* image = node.as<zentra::ImageContent>();
            const auto* named = image ? std::get_if<zentra::NamedImage>(&image->source) : nullptr;
            if (named && named->name == kNotchOverlayInsetMaskAsset) frames.push_back(node.frame);
        });
        return frames;
    }
    // True as soon as any shape fill anywhere in the graph holds a ResolvedGradient.
    static bool drawsAnyGradient(const Driver& driver) {
        bool found = false;
        visit(const_cast<Driver&>(driver).graph().root(), [&](const Node& node) {
            const auto* shape = node.as<zentra::ShapeContent>();
            found = found || (shape && shape->fill && std::holds_alternative<zentra::ResolvedGradient>(*shape->fill));
        });
        return found;
    }
    // Depth-first walk that visits a node before its children.
    static void visit(const Node& node, const std::function<void(const Node&)>& action) {
        action(node);
        for (const auto& child : node.children) visit(*child, action);
    }
};

TEST_F(NotchNavigationView, TheStripIsTheTallestRowPlusTheBandAndNeverShrinks) {
    auto driver = show({{0, 100, 40}, {1, 100, 60}});
    // The tallest row is 60 points and the band adds 11, giving 60 + 11 = 71.
    EXPECT_DOUBLE_EQ(stripFrame(*driver).height, 71) << driver->dump();

    // A lower row later leaves the strip as tall as before.
    shown->_items.set({{0, 100, 40}});
    driver->settle();
    // Although only a 40-point row remains, the height stays at 71.
    EXPECT_DOUBLE_EQ(stripFrame(*driver).height, 71);
}

TEST_F(NotchNavigationView, AFixedRowHeightSetsTheStripHeight) {
    auto driver = show(tiles(2, 100, 60), {300, 200}, 50);
    // The fixed row height of 50 wins over the measured 60, giving 50 + 11 = 61.
    EXPECT_DOUBLE_EQ(stripFrame(*driver).height, 61);
}

TEST_F(NotchNavigationView, TheContentOverlapsTheStripByTheBandAndLaysOutBelowIt) {
    auto driver = show(tiles(2));
    const zentra::Rect strip = stripFrame(*driver);
    const zentra::Rect area = driver->require(Query::kind(NodeKind::safeAreaInset)).frame;
    // The safe-area inset begins 11 points (the band) above the strip's bottom and runs down to
    // the bottom of the 200-point window.
    EXPECT_DOUBLE_EQ(area.y, strip.maxY() - 11);
    EXPECT_DOUBLE_EQ(area.maxY(), 200);
    EXPECT_GE(frameOf(*driver, "page").y, strip.maxY());

    // The strip is drawn over the content area it overlaps.
    std::vector<const Node*> raised;
    visit(driver->graph().root(), [&](const Node& node) {
        // Exactly one node is raised with zIndex 1, and it must end where the strip ends.
        if (node.zIndex == 1) raised.push_back(&node);
    });
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_DOUBLE_EQ(raised[0]->frame.maxY(), strip.maxY());
}

TEST_F(NotchNavigationView, ASingleItemHasPlainBackgroundNoFocusAndNoPageButtons) {
    // The single tile is selected before showing, yet the test expects no notch to be drawn.
    shown->_selected.set(Tile{0});
    auto driver = show(tiles(1));
    EXPECT_TRUE(notchFrames(*driver).empty());

    driver->press(zentra::Key::tab);
    EXPECT_FALSE(driver->graph().focusedIdentity().has_value());

    driver->hover(Query::identifier(tileName(0)));
    EXPECT_TRUE(pageSymbols(*driver).empty());
    // It stands in the middle of the strip.
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(0)).midX(), 150);
}

TEST_F(NotchNavigationView, OnlyASelectionAmongTheItemsShowsTheNotchUnderIt) {
    auto driver = show(tiles(3, 80));
    EXPECT_TRUE(notchFrames(*driver).empty());

    // Tile 7 is not among the three items, so no notch may appear.
    shown->_selected.set(Tile{7});
    driver->settle();
    EXPECT_TRUE(notchFrames(*driver).empty());

    shown->_selected.set(Tile{1, 80});
    driver->settle();
    const auto notches = notchFrames(*driver);
    ASSERT_EQ(notches.size(), 1u);
    const zentra::Rect tile = frameOf(*driver, tileName(1));
    EXPECT_DOUBLE_EQ(notches[0].midX(), tile.midX());
    EXPECT_DOUBLE_EQ(notches[0].maxY(), stripFrame(*driver).maxY());

    // Accessibility: every row is a button, and the selected one says so.
    using zentra::AccessibilityTrait;
    EXPECT_EQ(driver->require(Query::identifier(tileName(1))).accessibility->traits,
              AccessibilityTrait::button | AccessibilityTrait::selected);
    EXPECT_EQ(driver->require(Query::identifier(tileName(0))).accessibility->traits, AccessibilityTrait::button);
}

TEST_F(NotchNavigationView, NarrowItemsStandCentredWithoutPageButtons) {
    auto driver = show(tiles(2), {400, 200});
    // Two 100-point tiles fill 200 of the 400 points, so they start at (400 - 200) / 2 = 100.
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(0)).x, 100);
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(1)).x, 200);
    driver->hover(Query::identifier(tileName(0)));
    EXPECT_TRUE(pageSymbols(*driver).empty());
}

TEST_F(NotchNavigationView, PageButtonsPageByTheVisibleWidthLessThirtyAndStopAtTheEnds) {
    // A page is 300 - 30 = 270 points. The first right press moves tile 0 to -270. The second
    // would reach -540 but stops at the end, -300, where tile 5 ends at 300. A left press then
    // goes to -300 + 270 = -30, and a second left press stops at the start, 0.
    auto driver = show(tiles(6));  // 600 points of items in a 300-point strip
    EXPECT_TRUE(pageSymbols(*driver).empty());

    driver->hover(Query::identifier(tileName(1)));
    EXPECT_EQ(pageSymbols(*driver), std::vector<std::string>{"chevron.compact.right"});

    pressPage(*driver, "chevron.compact.right");
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(0)).x, -270);
    EXPECT_EQ(pageSymbols(*driver), (std::vector<std::string>{"chevron.compact.left", "chevron.compact.right"}));

    pressPage(*driver, "chevron.compact.right");
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(5)).maxX(), 300);
    EXPECT_EQ(pageSymbols(*driver), std::vector<std::string>{"chevron.compact.left"});

    pressPage(*driver, "chevron.compact.left");
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(0)).x, -30);
    pressPage(*driver, "chevron.compact.left");

    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(0)).x, 0);

    driver->unhover();
    EXPECT_TRUE(pageSymbols(*driver).empty());
}

TEST_F(NotchNavigationView, APagePressWithoutAReaderDoesNothing) {
    // The strip is built directly, with no scroll reader ever stored in state. The page calls must
    // neither fail nor create a reader.
    NotchTopNavigation<Tile> strip(tiles(6), state, 0, 0, {},
                                   zentra::Binding<std::optional<Tile>>::constant(std::nullopt));
    ASSERT_FALSE(state->scrollReader().has_value());
    strip.scrollRight(270);
    strip.scrollLeft(270);
    EXPECT_FALSE(state->scrollReader().has_value());
}

TEST_F(NotchNavigationView, ClickingAnItemSelectsItWhereItStands) {
    // Tile 3 starts at 300 and tile 1 at 100 in the 400-point window. Each click must select its
    // tile and leave its x where it was.
    auto driver = show(tiles(6), {400, 200});  // 600 points of items in a 400-point strip
    for (int tile : {3, 1}) {
        const double before = frameOf(*driver, tileName(tile)).x;
        driver->click(Query::identifier(tileName(tile)));
        EXPECT_EQ(shown->_selected.peek(), (Tile{tile}));
        EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(tile)).x, before);
    }
}

TEST_F(NotchNavigationView, KeyboardFocusShowsTheItemWholeWithoutSelectingAndPerformClickSelects) {
    auto driver = show(tiles(6));
    // Four tab presses land on tile 3, the fourth item. That tile spans 300 to 400 at rest, so
    // showing it whole means scrolling 100 points, which puts its trailing edge at 300. The check
    // allows a tolerance of 0.5.
    for (int i = 0; i < 4; ++i) driver->press(zentra::Key::tab);
    // Focus moved over the items only (page buttons never take it), to the fourth one, and
    // the strip scrolled only as far as shows it whole, at its trailing edge.
    EXPECT_NEAR(frameOf(*driver, tileName(3)).maxX(), 300, 0.5);
    EXPECT_FALSE(shown->_selected.peek().has_value());

    EXPECT_TRUE(driver->sendCommand("performClick:"));
    EXPECT_EQ(shown->_selected.peek(), (Tile{3}));
}

TEST_F(NotchNavigationView, PageButtonsNeverTakeKeyboardFocus) {
    auto driver = show(tiles(6));
    driver->hover(Query::identifier(tileName(1)));
    pressPage(*driver, "chevron.compact.right");
    // After one page right, both page buttons are showing, so a focus that stopped on them would
    // break the count below.
    ASSERT_EQ(pageSymbols(*driver).size(), 2u);
    // Seven presses through six items come round to the first item again.
    for (int i = 0; i < 7; ++i) driver->press(zentra::Key::tab);
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(0)).x, 0);
    EXPECT_TRUE(driver->sendCommand("performClick:"));
    EXPECT_EQ(shown->_selected.peek(), (Tile{0}));
}

TEST_F(NotchNavigationView, IncreasedContrastDrawsNoShading) {
    // The selection is set before either driver is built, so both see a notch under tile 1. Both
    // drivers share the same Shown.
    shown->_selected.set(Tile{1, 80});
    auto standard = show(tiles(3, 80));
    EXPECT_TRUE(drawsAnyGradient(*standard));

    auto increased = show(tiles(3, 80), {300, 200}, 0, [](zentra::View root) {
        return root.colorSchemeContrast(zentra::ColorSchemeContrast::increased);
    });
    EXPECT_FALSE(drawsAnyGradient(*increased));
    // Under increased contrast the notch mask is still drawn; only the gradient shading goes away.
    EXPECT_EQ(notchFrames(*increased).size(), 1u);
}

TEST_F(NotchNavigationView, UnderRightToLeftTheStripStillRunsLeftToRight) {
    auto driver = show(tiles(6), {300, 200}, 0, [](zentra::View root) {
        return root.environmentLayoutDirection(zentra::LayoutDirection::rightToLeft);
    });
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(0)).x, 0);
    EXPECT_DOUBLE_EQ(frameOf(*driver, tileName(1)).x, 100);
}

// A page button's look for a fixed pressed state, beside a plain text in the same place.
struct StyledPageLabel {
    bool isPressed = false;
    zentra::View body() const {
        auto styled = NotchNavigationPageButton::Style{}.makeBody({zentra::Text("symbol"), isPressed});
        return zentra::VStack({styled, zentra::Text("plain")});
    }
};

TEST_F(NotchNavigationView, APageSymbolIsPrimaryWhilePressedAndBlendsWithTheMaterial) {
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "pressed" : "released");
        Driver onMaterial(zentra::View(StyledPageLabel{pressed})
                              .environment<zentra::BackgroundMaterialKey>(zentra::Material::menu)
                              .colorScheme(zentra::ColorScheme::dark));
        const Node& symbol = onMaterial.require(Query::text("symbol"));
        const Node& plain = onMaterial.require(Query::text("plain"));
        // While pressed, the symbol's foreground equals the plain text's; when released, it must
        // differ.
        EXPECT_EQ(symbol.style->foreground == plain.style->foreground, pressed);
        EXPECT_EQ(symbol.style->blendMode, zentra::BlendMode::plusLighter);

        Driver bare(zentra::View(StyledPageLabel{pressed}));
        // Without a background material in the environment, the symbol uses the normal blend mode.
        EXPECT_EQ(bare.require(Query::text("symbol")).style->blendMode, zentra::BlendMode::normal);
    }
}

}  // namespace
}  // namespace displays
