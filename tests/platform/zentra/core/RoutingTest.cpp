#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zentra {

void PrintTo(const Point& p, std::ostream* out) { *out << "(" << p.x << "," << p.y << ")"; }

namespace {

using Log = std::vector<std::string>;

class FormModel final : public notara::Observable {
public:
    notara::Observed<bool> _canSave{*this, "canSave", false};
    notara::Observed<bool> _enabled{*this, "enabled", false};
    notara::Observed<int> _choice{*this, "choice", 1};
    notara::Observed<double> _level{*this, "level", 0.5};
    notara::Observed<std::string> _name{*this, "name", ""};
    notara::Observed<std::string> _number{*this, "number", "10"};
    int choiceWrites = 0;
};

struct Dialog {
    std::shared_ptr<FormModel> model;
    std::shared_ptr<Log> log;
    View body() const {
        auto l = log;
        return HStack({Button(
                           "Revert", [l] { l->push_back("revert"); }, ButtonRole::cancel)
                           .keyboardShortcut(KeyboardShortcut::defaultAction()),
                       Button("Confirm", [l] { l->push_back("confirm"); }),
                       Button("Save Preset", [l] { l->push_back("save"); })
                           .keyboardShortcut(KeyboardShortcut::cancelAction())
                           .disabled(!model->_canSave.get())});
    }
};

class Routing : public RuntimeTest {
protected:
    std::shared_ptr<FormModel> model = std::make_shared<FormModel>();
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(Routing, ReturnPressesTheDefaultButtonWhateverItsRole) {
    Driver driver(View(Dialog{model, log}));
    driver.press(Key::returnKey);
    EXPECT_EQ(*log, Log{"revert"});
}

TEST_F(Routing, AShortcutOfADisabledButtonDoesNothing) {
    Driver driver(View(Dialog{model, log}));
    EXPECT_FALSE(driver.isEnabled(Query::label("Save Preset")));
    driver.press(Key::escape);
    driver.click(Query::text("Save Preset"));
    EXPECT_EQ(*log, Log{});
    model->_canSave.set(true);
    driver.settle();
    driver.press(Key::escape);
    EXPECT_EQ(*log, Log{"save"});
}

struct Canvas {
    std::shared_ptr<std::vector<DragValue>> changes;
    std::shared_ptr<std::vector<DragValue>> ends;
    View body() const {
        DragGesture gesture;
        gesture.minimumDistance = 0;
        gesture.coordinateSpace = CoordinateSpace::named("canvas");
        gesture.onChanged = [c = changes](const DragValue& v) { c->push_back(v); };
        gesture.onEnded = [e = ends](const DragValue& v) { e->push_back(v); };
        // The canvas starts 20 points down the window; the tile 40 in and 30 down inside it.
        return VStack(
            HorizontalAlignment::leading, 0,
            {ColorView(Color::white()).frame(400, 20),
             ZStack(Alignment::topLeading(),
                    {ColorView(Color::gray(0.5)).frame(100, 100).gesture(gesture).padding(EdgeInsets{30, 40, 0, 0})})
                 .frame(400, 280, Alignment::topLeading())
                 .coordinateSpace("canvas")});
    }
};

TEST_F(Routing, ADragReportsItsLocationAndTranslationInANamedCoordinateSpace) {
    auto changes = std::make_shared<std::vector<DragValue>>();
    auto ends = std::make_shared<std::vector<DragValue>>();
    Driver driver(View(Canvas{changes, ends}), {400, 300});
    driver.drag({{50, 60}, {70, 65}, {90, 80}});
    ASSERT_GE(changes->size(), 2u);
    EXPECT_EQ(changes->front().location, (Point{50, 40}));
    EXPECT_EQ(changes->back().startLocation, (Point{50, 40}));
    EXPECT_EQ(changes->back().location, (Point{90, 60}));
    EXPECT_EQ(changes->back().translation, (Size{40, 20}));
    ASSERT_EQ(ends->size(), 1u);
    EXPECT_EQ(ends->front().translation, (Size{40, 20}));
    EXPECT_FALSE(ends->front().isPressed);
}

struct Controls {
    std::shared_ptr<FormModel> model;
    std::shared_ptr<Log> log;
    View body() const {
        auto m = model;
        auto l = log;
        Binding<int> choice([m] { return m->_choice.get(); },
                            [m](int v) {
                                ++m->choiceWrites;
                                m->_choice.set(v);
                            });
        TextFormatter digits;
        digits.commit = [](const std::string& text) -> std::optional<std::string> {
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
            return text;
        };
        return Form(
            {Toggle("Automatically adjust brightness", notara::bind(m, m->_enabled)),
             Picker<int>("Refresh rate", choice,
                         {Option<int>("60 Hertz", 1), Option<int>("120 Hertz", 2), PickerDivider<int>(),
                          PickerAction<int>("Custom…", [l] { l->push_back("custom"); })}),
             Picker<int>("Mode", choice, {Option<int>("One", 1), Option<int>("Two", 2)})
                 .pickerStyle(PickerStyleKind::segmented),
             Slider(notara::bind(m, m->_level), 0, 1,
                    SliderOptions{
                        .step = 0.25,
                        .onEditingChanged = [l](bool editing) { l->push_back(editing ? "editing" : "edited"); }}),
             TextField("Name", notara::bind(m, m->_name)), TextField("Number", notara::bind(m, m->_number), digits)});
    }
};

TEST_F(Routing, PickersWriteEveryChoiceAndAuxiliaryItemsOnlyRunTheirAction) {
    Driver driver(View(Controls{model, log}));
    driver.pick(Query::label("Refresh rate"), "120 Hertz");
    EXPECT_EQ(model->_choice.peek(), 2);
    driver.pick(Query::label("Refresh rate"), "120 Hertz");
    EXPECT_EQ(model->choiceWrites, 2);
    driver.pick(Query::label("Refresh rate"), "Custom…");
    EXPECT_EQ(model->_choice.peek(), 2);
    EXPECT_EQ(*log, Log{"custom"});
    EXPECT_TRUE(driver.presented().empty());
    driver.pick(Query::label("Mode"), "One");
    EXPECT_EQ(model->_choice.peek(), 1);
    EXPECT_EQ(driver.require(Query::label("Mode")).as<PickerContent>()->selectedTitle, "One");
}

TEST_F(Routing, TogglesSlidersAndTextFieldsWriteThroughTheirBindings) {
    Driver driver(View(Controls{model, log}));
    driver.toggle(Query::label("Automatically adjust brightness"));
    EXPECT_TRUE(model->_enabled.peek());
    EXPECT_TRUE(driver.require(Query::label("Automatically adjust brightness")).as<ToggleContent>()->isOn);

    driver.setSlider(Query::kind(NodeKind::slider), 0.6);
    EXPECT_EQ(model->_level.peek(), 0.5);  // snapped to the step
    driver.setSlider(Query::kind(NodeKind::slider), 0.7);
    EXPECT_EQ(model->_level.peek(), 0.75);
    EXPECT_EQ(*log, (Log{"editing", "edited", "editing", "edited"}));

    driver.type(Query::label("Name"), "Studio");
    EXPECT_EQ(model->_name.peek(), "Studio");
    driver.press(Key::backspace);
    EXPECT_EQ(model->_name.peek(), "Studi");

    // A formatted field writes only what its formatter accepts, on Return.
    driver.type(Query::label("Number"), "5");
    EXPECT_EQ(model->_number.peek(), "10");
    driver.press(Key::returnKey);
    EXPECT_EQ(model->_number.peek(), "105");
    driver.type(Query::label("Number"), "x");
    driver.press(Key::tab);
    EXPECT_EQ(model->_number.peek(), "105");
}

struct Strip {
    std::shared_ptr<Log> log;
    View body() const {
        auto l = log;
        std::vector<View> items;
        for (const char* name : {"One", "Two", "Three"}) {
            items.push_back(Text(name).padding(4).focusable().onCommand(
                "performClick:", [l, name] { l->push_back(std::string("click ") + name); }));
        }
        return HStack(std::move(items)).onHover([l](bool inside) { l->push_back(inside ? "in" : "out"); });
    }
};

TEST_F(Routing, TabMovesFocusAndCommandsGoToTheFocusedView) {
    Driver driver(View(Strip{log}));
    driver.press(Key::tab);
    driver.press(Key::tab);
    EXPECT_TRUE(driver.sendCommand("performClick:"));
    driver.press(Key::tab, Modifiers::shift);
    driver.press(Key::space);
    EXPECT_EQ(*log, (Log{"click Two", "click One"}));
}

// A table with a section's header row (a row without an id) above two rows that can be
// selected, and a button after it.
struct SectionedTable {
    View body() const {
        ErasedTable table;
        table.titles = {"Preset"};
        table.rowIds = {ViewId(), ViewId("one"), ViewId("two")};
        table.cells = {{Text("Section")}, {Text("One")}, {Text("Two")}};
        table.selection =
            Binding<std::optional<ViewId>>([] { return std::optional<ViewId>(); }, [](std::optional<ViewId>) {});
        return VStack({Table(std::move(table)), Button("After", [] {}).accessibilityIdentifier("after")});
    }
};

TEST_F(Routing, TabPassesOverATablesSectionHeaders) {
    Driver driver(View(SectionedTable{}));
    // Tab goes from row to row and on to the button; the header row is no stop.
    for (const char* row : {"one", "two"}) {
        driver.press(Key::tab);
        const auto focused = driver.graph().focusedIdentity();
        ASSERT_TRUE(focused.has_value());
        const Node* node = driver.node(*focused);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->explicitId && *node->explicitId == ViewId(row)) << row;
    }
    driver.press(Key::tab);
    EXPECT_EQ(driver.graph().focusedIdentity(), driver.require(Query::identifier("after")).identity);
}

class RowChoice final : public notara::Observable {
public:
    notara::Observed<std::string> _chosen{*this, "chosen", ""};
};

// A list whose chosen row is made as another kind of view than the others.
struct ChangingRows {
    std::shared_ptr<RowChoice> choice;
    View body() const {
        auto c = choice;
        std::vector<View> rows;
        for (const char* name : {"One", "Two", "Three"}) {
            const bool chosen = c->_chosen.get() == name;
            rows.push_back((chosen ? HStack({Text(name)}) : Text(name)).id(ViewId(name)));
        }
        Binding<std::optional<ViewId>> selection(
            [c]() -> std::optional<ViewId> {
                if (c->_chosen.get().empty()) return std::nullopt;
                return ViewId(c->_chosen.get());
            },
            [c](std::optional<ViewId> id) { c->_chosen.set(id ? id->text() : std::string()); });
        return VStack({Button("Before", [] {}), List(std::move(rows), selection)});
    }
};

TEST_F(Routing, TabGoesOnFromARowAClickFocusedWhenTheRowIsMadeAnew) {
    auto choice = std::make_shared<RowChoice>();
    Driver driver(View(ChangingRows{choice}));
    driver.click(Query::text("Two"));
    EXPECT_EQ(choice->_chosen.peek(), "Two");
    driver.press(Key::tab);
    driver.press(Key::space);
    EXPECT_EQ(choice->_chosen.peek(), "Three");
}

// A strip of items as a chooser makes them: each item takes a click on the whole of it, and a
// focusable area over its picture, which lets clicks through, takes the keyboard for it.
// The areas are bound to the strip's focus state, read with or without observing it. A
// button comes before the strip and another after it.
struct ItemStrip {
    std::shared_ptr<Log> log;
    bool observed = true;
    FocusState<int> focused;

    View body() const {
        auto l = log;
        std::vector<View> items;
        for (int item = 1; item <= 3; ++item) {
            const std::string name = "Item " + std::to_string(item);
            auto area = ColorView(Color::clear())
                            .allowsHitTesting(false)
                            .focusable()
                            .focused(observed ? focused.binding(item) : focused.unobservedBinding(item))
                            .onCommand("performClick:", [l, name] { l->push_back("click " + name); })
                            .accessibilityIdentifier("area-" + std::to_string(item))
                            .frame(50, 30);
            items.push_back(VStack({Text(name).frame(60, 40), Text(name + " title")})
                                .onTapGesture([l, name] { l->push_back("select " + name); })
                                .overlay(area, Alignment::top()));
        }
        return VStack({Button("Before", [l] { l->push_back("before"); }), HStack(std::move(items)),
                       Button("After", [l] { l->push_back("after"); })});
    }
};

// A click anywhere on an item gives the keyboard focus, without a ring, to the item's area.
// Tab goes on from there, whether the area's focus state is observed or not.
TEST_F(Routing, AClickOnAnItemMovesTheFocusToItsAreaAndTabGoesOnFromIt) {
    struct Case {
        const char* what;
        bool observed;
        const char* clicked;
        const char* focused;  // the area's identifier
        const char* next;
    };
    const Case cases[] = {
        {"an item's picture", true, "Item 2", "area-2", "click Item 3"},
        {"an item's title", true, "Item 2 title", "area-2", "click Item 3"},
        {"an item's picture, its state read unobserved", false, "Item 2", "area-2", "click Item 3"},
        {"an item's title, its state read unobserved", false, "Item 1 title", "area-1", "click Item 2"},
        {"the last item", true, "Item 3", "area-3", "after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->clear();
        Driver driver(View(ItemStrip{log, c.observed}));
        driver.click(Query::text(c.clicked));
        const Node& area = driver.require(Query::identifier(c.focused));
        EXPECT_EQ(driver.graph().focusedIdentity(), area.identity);
        EXPECT_FALSE(area.state.isFocused);  // a focus that followed a click shows no ring
        driver.press(Key::tab);
        if (std::string(c.next) == "after") {
            driver.press(Key::space);
        } else {
            EXPECT_TRUE(driver.sendCommand("performClick:"));
        }
        ASSERT_FALSE(log->empty());
        EXPECT_EQ(log->back(), c.next);
    }
}

// A tile that moves by arrow keys and acts through its context menu, beside a default button;
// while it is `held` (in the middle of something of its own) it takes Return and Escape.
struct MenuTile {
    std::shared_ptr<Log> log;
    bool held = false;
    View body() const {
        auto l = log;
        View tile = Text("Tile")
                        .frame(60, 40)
                        .contextMenu([l] { return Button("Rename", [l] { l->push_back("rename"); }); })
                        .focusable()
                        .onCommand("moveLeft:", [l] { l->push_back("left"); })
                        .onCommand("moveDown:", [l] { l->push_back("down"); });
        if (held) {
            tile = tile.onCommand("insertNewline:", [l] { l->push_back("drop"); }).onCommand("cancelOperation:", [l] {
                l->push_back("put back");
            });
        }
        return HStack(
            {tile, Button("Done", [l] { l->push_back("done"); }).keyboardShortcut(KeyboardShortcut::defaultAction())});
    }
};

TEST_F(Routing, AFocusedViewTakesArrowsAsMovesSpaceOpensItsMenuAndReturnPressesTheDefaultButton) {
    Driver driver(View(MenuTile{log}));
    driver.press(Key::tab);
    driver.press(Key::left);
    driver.press(Key::down);
    EXPECT_EQ(*log, (Log{"left", "down"}));
    // Space opens the focused view's menu with nothing highlighted: Return there closes it
    // choosing nothing. Down goes to the first item, which Return chooses.
    driver.press(Key::space);
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented().front().kind, LayerKind::menu);
    driver.press(Key::returnKey);
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(log->back(), "down");
    driver.press(Key::space);
    driver.press(Key::down);
    driver.press(Key::returnKey);
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(log->back(), "rename");
    // With no menu open, Return goes to the default button although the view keeps the focus.
    driver.press(Key::returnKey);
    EXPECT_EQ(log->back(), "done");
    // An arrow the view takes no command for moves the focus on, as before.
    driver.press(Key::right);
    driver.press(Key::returnKey);
    EXPECT_EQ(log->back(), "done");
}

// A tile whose menu holds a role picker (its chosen entry checked) and an action after it.
struct RoleTile {
    std::shared_ptr<Log> log;
    std::shared_ptr<int> role;
    View body() const {
        auto l = log;
        auto r = role;
        View tile = Text("Tile").frame(60, 40).focusable().contextMenu([l, r] {
            std::vector<PickerEntry<int>> roles{Option<int>("Main", 1), Option<int>("Mirror", 2)};
            Binding<int> chosen([r] { return *r; },
                                [l, r](int value) {
                                    *r = value;
                                    l->push_back("role " + std::to_string(value));
                                });
            return Group({Picker<int>("Use as", chosen, roles).pickerStyle(PickerStyleKind::inline_),
                          Button("Disconnect", [l] { l->push_back("disconnect"); })});
        });
        return HStack(
            {tile, Button("Done", [l] { l->push_back("done"); }).keyboardShortcut(KeyboardShortcut::defaultAction())});
    }
};

TEST_F(Routing, AMenuOpenedByKeyStandsOnItsCheckedItemNeverOnTheOneAfter) {
    auto role = std::make_shared<int>(1);
    Driver driver(View(RoleTile{log, role}));
    driver.press(Key::tab);
    // Return on the checked item keeps the role; nothing else is chosen.
    driver.press(Key::space);
    ASSERT_EQ(driver.presented().size(), 1u);
    driver.press(Key::returnKey);
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(*role, 1);
    EXPECT_EQ(*log, (Log{"role 1"}));
    // Down goes on from the checked item.
    driver.press(Key::space);
    driver.press(Key::down);
    driver.press(Key::returnKey);
    EXPECT_EQ(*role, 2);
    // With no item checked, nothing is highlighted: Return chooses nothing.
    *role = 7;
    log->clear();
    driver.press(Key::space);
    driver.press(Key::returnKey);
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(*role, 7);
}

TEST_F(Routing, AFocusedViewInTheMiddleOfSomethingTakesReturnAndEscapeFirst) {
    Driver driver(View(MenuTile{log, true}));
    driver.press(Key::tab);
    driver.press(Key::returnKey);
    driver.press(Key::escape);
    EXPECT_EQ(*log, (Log{"drop", "put back"}));
    // An open menu takes Escape itself.
    driver.press(Key::space);
    ASSERT_EQ(driver.presented().size(), 1u);
    driver.press(Key::escape);
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(*log, (Log{"drop", "put back"}));
}

TEST_F(Routing, HoverEntersAndLeaves) {
    Driver driver(View(Strip{log}));
    driver.hover(Query::text("One"));
    driver.hover(Query::text("Two"));
    driver.hoverAt({1, 1});
    EXPECT_EQ(*log, (Log{"in", "out"}));
}

TEST_F(Routing, PositionedAndOffsetViewsDoNotHideWhatIsBesideThem) {
    auto l = log;
    // Each .position wrapper spans the whole stack and the .offset wrapper keeps the middle
    // its button left, yet clicks reach the buttons under the pointer.
    Driver driver(View(ZStack({Button("Under", [l] { l->push_back("under"); }).frame(40, 20),
                               Button("Left", [l] { l->push_back("left"); }).frame(40, 20).position(20, 10),
                               Button("Right", [l] { l->push_back("right"); }).frame(40, 20).position(180, 10),
                               Button("Moved", [l] { l->push_back("moved"); }).frame(40, 20).offset(0, 30)})),
                  {200, 100});
    driver.clickAt({20, 10});
    driver.clickAt({180, 10});
    driver.clickAt({100, 50});
    driver.clickAt({100, 80});
    EXPECT_EQ(*log, (Log{"left", "right", "under", "moved"}));
}

// A scroll view 60 points high of ten items 20 points high, over a view that takes clicks
// across the whole window: the items scrolled out of the view lie over it, clipped away.
View clippedItems(const std::shared_ptr<Log>& log) {
    const auto tappable = [&](View view, std::string name) {
        return view.contentShape(Shape::rectangle()).onTapGesture([log, name] { log->push_back(name); });
    };
    std::vector<View> items;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "item" + std::to_string(i);
        items.push_back(tappable(Text(name).frame(200, 20), name).accessibilityIdentifier(name));
    }
    return ZStack({tappable(Spacer().frame(200, 200), "under"),
                   ScrollView(VStack(HorizontalAlignment::center, 0.0, std::move(items))).frame(200, 60)});
}

TEST_F(Routing, AClickReachesWhatShowsAndNotWhatAScrollViewClipsAway) {
    Driver driver(View(clippedItems(log)), {200, 200});
    const Rect view = driver.require(Query::identifier("item0")).frame;
    ASSERT_EQ(view.y, 70) << driver.dump();
    const struct {
        double y;
        const char* reached;
    } cases[] = {
        {75, "item0"},   // in view
        {125, "item2"},  // the last item in view
        {135, "under"},  // item3 lies here, clipped away
        {185, "under"},  // item5 lies here
        {65, "under"},   // above the view
    };
    for (const auto& each : cases) {
        log->clear();
        driver.clickAt({100, each.y});
        EXPECT_EQ(*log, Log{each.reached}) << "at y " << each.y;
    }
    // Scrolled by two items, the first two leave the view and the next two come in.
    driver.scroll(Query::identifier("item2"), 0, 40);
    log->clear();
    driver.clickAt({100, 75});
    driver.clickAt({100, 125});
    driver.clickAt({100, 65});
    EXPECT_EQ(*log, (Log{"item2", "item4", "under"})) << driver.dump();
}

// Two tiles that offer menus, the front one 8 points lower and to the right, under a clear
// strip along their top that only takes drags (a handle the tiles draw themselves). A
// secondary click opens the menu of the frontmost tile at the point: the strip, which offers
// none, lets it through. A primary drag on the strip stays the strip's.
TEST_F(Routing, ASecondaryClickOpensTheMenuOfTheFrontmostViewThatOffersOne) {
    auto l = log;
    const auto tile = [](const std::string& name, double x, double y) {
        return ColorView(Color::black())
            .frame(100, 60)
            .contextMenu([name] { return Button("Menu of " + name, [] {}); })
            .position(x + 50, y + 30);
    };
    DragGesture drag;
    drag.onChanged = [l](const DragValue&) { l->push_back("strip"); };
    Driver driver(ZStack(Alignment::topLeading(), {tile("back", 0, 0), tile("front", 8, 8),
                                                   ColorView(Color::clear())
                                                       .frame(120, 13)
                                                       .contentShape(Shape::rectangle())
                                                       .gesture(drag)
                                                       .position(60, 6.5)}),
                  {300, 200});
    struct Case {
        Point point;
        std::string menu;  // empty: none opens
    };
    for (const Case& c :
         {Case{{4, 4}, "Menu of back"}, Case{{50, 10}, "Menu of front"}, Case{{50, 40}, "Menu of front"},
          Case{{4, 40}, "Menu of back"}, Case{{104, 20}, "Menu of front"}, Case{{112, 4}, ""}}) {
        SCOPED_TRACE(testing::PrintToString(c.point));
        driver.clickAt(c.point, Modifiers::control);
        if (c.menu.empty()) {
            EXPECT_TRUE(driver.presented().empty());
            continue;
        }
        ASSERT_EQ(driver.presented().size(), 1u);
        EXPECT_EQ(driver.presented().front().kind, LayerKind::menu);
        EXPECT_TRUE(driver.exists(Query::text(c.menu)));
        driver.press(Key::escape);
        ASSERT_TRUE(driver.presented().empty());
    }
    driver.drag({{50, 10}, {70, 10}});
    EXPECT_EQ(*log, Log{"strip"});
}

}  // namespace
}  // namespace zentra
