/*
 * Builds small forms over observable models and drives them with the Driver's clicks, drags and
 * key presses, checking the values the controls write back. The Keyboard fixture makes one
 * SettingsPage per test and finds the focused control's kind through the graph's focused identity.
 * Other tests check where a presented menu or sheet lies in the window. They also call
 * presentation::placeNextTo directly with fixed rectangles, and compare list row frames with the
 * metrics constants.
 */
#include "platform/Zentra.h"
#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/Presentation.h"
#include "platform/zentra/core/Routing.h"
#include "platform/zentra/core/TimeField.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// How a person works the controls with the pointer and the keyboard: where a press lands,
// where keyboard focus goes, and what keys do to the focused control.
namespace zentra {
namespace {

// Brightness starts at 0.5 and underscan at 0, so a press that leaves them there shows it landed
// off the track.
class Levels final : public notara::Observable {
public:
    notara::Observed<double> _brightness{*this, "brightness", 0.5};
    notara::Observed<double> _underscan{*this, "underscan", 0};
};

struct BrightnessRow {
    std::shared_ptr<Levels> model;
    View body() const {
        auto m = model;
        // The second slider steps by 1 over 0 to 10, while the first moves continuously over 0 to
        // 1.
        return Form({Slider(notara::bind(m, m->_brightness), 0, 1,
                            SliderOptions{.label = Text("Brightness"),
                                          .minimumValueLabel = SystemImage("sun.min"),
                                          .maximumValueLabel = SystemImage("sun.max")}),
                     Slider(notara::bind(m, m->_underscan), 0, 10,
                            SliderOptions{.step = 1.0,
                                          .label = Text("Underscan"),
                                          .minimumValueLabel = Text("Off"),
                                          .maximumValueLabel = Text("More")})});
    }
};

class Interaction : public RuntimeTest {
protected:
    std::shared_ptr<Levels> levels = std::make_shared<Levels>();
};

TEST_F(Interaction, APressOnASliderTakesEffectOnItsTrackOnly) {
    Driver driver(View(BrightnessRow{levels}), {500, 200});
    // The title and the end labels and icons beside the track leave the value alone.
    driver.click(Query::text("Brightness"));
    driver.click(Query::text("Underscan"));
    driver.click(Query::text("Off"));
    driver.click(Query::text("More"));
    // An image node, one of the sun icons beside the brightness track, pressed at its centre.
    const Node& sun = driver.require(Query::kind(NodeKind::image));
    driver.clickAt(sun.frame.center());
    EXPECT_EQ(levels->_brightness.peek(), 0.5);
    EXPECT_EQ(levels->_underscan.peek(), 0);

    // On the track a press moves the knob there.
    const Node& slider = driver.require(Query::label("Underscan"));
    const Rect track = slider.controlFrame;
    // A press one point in from the right end of the track falls at the top of the range, which
    // the step of 1 rounds to 10.
    driver.clickAt({track.maxX() - 1, track.midY()});
    EXPECT_EQ(levels->_underscan.peek(), 10);
}

TEST_F(Interaction, TheKnobIsTakenWhereItStandsAndDraggedFromThere) {
    Driver driver(View(BrightnessRow{levels}), {500, 200});
    const Node& slider = driver.require(Query::label("Brightness"));
    // The knob's centre for the current value, 0.5, within the track.
    const Point knob = routing::sliderKnobCentre(*slider.as<SliderContent>(), slider.controlFrame);
    // Pressed a little off its centre, the knob does not jump; dragged, it follows by the
    // distance moved.
    driver.drag({{knob.x + 4, knob.y}, {knob.x + 4, knob.y}});
    EXPECT_EQ(levels->_brightness.peek(), 0.5);
    // The knob's centre travels the track's width less its diameter, so a move of a quarter of
    // span adds a quarter: 0.5 + 0.25 = 0.75. Starting 3 points left of the centre makes no
    // difference.
    const double span = slider.controlFrame.width - metrics::kSliderKnobDiameter;
    driver.drag({{knob.x - 3, knob.y}, {knob.x - 3 + span / 4, knob.y}});
    EXPECT_NEAR(levels->_brightness.peek(), 0.75, 1e-9);
}

class Settings final : public notara::Observable {
public:
    notara::Observed<int> _rate{*this, "rate", 60};
    notara::Observed<bool> _enabled{*this, "enabled", false};
    notara::Observed<double> _level{*this, "level", 0.5};
    notara::Observed<std::string> _name{*this, "name", ""};
    notara::Observed<TimeOfDay> _from{*this, "from", TimeOfDay{22, 0}};
    // Plain fields that the button and the time picker's setter append to, read directly by the
    // tests.
    std::vector<std::string> pressed;
    std::vector<TimeOfDay> sentTimes;  // every write of the time picker
};

struct SettingsPage {
    std::shared_ptr<Settings> model;
    View body() const {
        auto m = model;
        return Form(
            {Button("Detect Displays", [m] { m->pressed.push_back("detect"); }),
             Picker<int>("Refresh rate", notara::bind(m, m->_rate),
                         {Option<int>("60 Hertz", 60), Option<int>("120 Hertz", 120), Option<int>("144 Hertz", 144)}),
             Toggle("Automatically adjust brightness", notara::bind(m, m->_enabled)),
             Slider(notara::bind(m, m->_level), 0, 1, SliderOptions{.step = 0.25, .label = Text("Level")}),
             TextField("Name", notara::bind(m, m->_name)),
             DatePicker("From", Binding<TimeOfDay>([m] { return m->_from.get(); },
                                                   [m](TimeOfDay time) {
                                                       // Each write is logged before it is stored, so a
                                                       // test can count how many times the picker sent a
                                                       // time, even a time equal to the last.
                                                       m->sentTimes.push_back(time);
                                                       m->_from.set(time);
                                                   }))});
    }
};

class Keyboard : public RuntimeTest {
protected:
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    // Built as a member after settings, which it reads, so every Keyboard test starts on a fresh
    // page with nothing focused.
    Driver driver{View(SettingsPage{settings}), {500, 400}};

    std::optional<NodeKind> focusedKind() {
        auto focused = driver.graph().focusedIdentity();
        // Answers nullopt both when nothing is focused and when the focused identity no longer
        // names a node.
        if (!focused || !driver.node(*focused)) return std::nullopt;
        return driver.node(*focused)->kind;
    }
};

TEST_F(Keyboard, TabReachesEveryControlInReadingOrderAndShiftTabGoesBack) {
    // The six controls in the order they stand in the Form.
    const std::vector<NodeKind> order{NodeKind::button, NodeKind::picker,    NodeKind::toggle,
                                      NodeKind::slider, NodeKind::textField, NodeKind::datePicker};
    for (NodeKind kind : order) {
        driver.press(Key::tab);
        EXPECT_EQ(focusedKind(), kind) << kindName(kind);
    }
    // Through the time picker's two fields, then round to the first control again.
    driver.press(Key::tab);
    EXPECT_EQ(focusedKind(), NodeKind::datePicker);
    driver.press(Key::tab);
    EXPECT_EQ(focusedKind(), NodeKind::button);
    // Shift-Tab from the button goes back to the picker's minutes. Two more go through its hours
    // to the text field.
    driver.press(Key::tab, Modifiers::shift);
    EXPECT_EQ(focusedKind(), NodeKind::datePicker);
    driver.press(Key::tab, Modifiers::shift);
    driver.press(Key::tab, Modifiers::shift);
    EXPECT_EQ(focusedKind(), NodeKind::textField);
}

TEST_F(Keyboard, SpaceAndReturnActOnTheFocusedControlAndArrowsMoveIt) {
    // Tab focuses the button and Space presses it. Two Tabs pass the picker to the toggle, which
    // Return switches on. The next Tab reaches the slider, where Right adds one 0.25 step (0.5 to
    // 0.75) and two Downs take it back to 0.25.
    driver.press(Key::tab);
    driver.press(Key::space);
    EXPECT_EQ(settings->pressed, std::vector<std::string>{"detect"});
    driver.press(Key::tab);
    driver.press(Key::tab);
    driver.press(Key::returnKey);
    EXPECT_TRUE(settings->_enabled.peek());
    driver.press(Key::tab);
    driver.press(Key::right);
    EXPECT_EQ(settings->_level.peek(), 0.75);
    driver.press(Key::down);
    driver.press(Key::down);
    EXPECT_EQ(settings->_level.peek(), 0.25);
}

TEST_F(Keyboard, AnOpenMenuIsWalkedByArrowsAndReturnChoosesEscapeCloses) {
    driver.press(Key::tab);
    driver.press(Key::tab);
    // Space on the focused rate picker opens its menu as the one presented layer. Three Downs over
    // its three rows end on the last row, 144, which Return chooses.
    driver.press(Key::space);
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented().front().kind, LayerKind::menu);
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::down);  // stops at the last row
    driver.press(Key::returnKey);
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(settings->_rate.peek(), 144);

    // The picker keeps the focus after its menu closes. Down opens it again, Up moves the
    // highlight, and Escape closes the menu without choosing, so the rate stays 144.
    driver.press(Key::down);  // a pop-up button opens on the arrows too
    driver.press(Key::up);
    driver.press(Key::escape);
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(settings->_rate.peek(), 144);
}

TEST_F(Keyboard, AClickMovesTheFocusWithoutARingAndTabShowsIt) {
    // The click gives the toggle the focus but not the ring, since isFocused stays false. The
    // first Tab from there moves on to the slider and shows the ring.
    driver.click(Query::label("Automatically adjust brightness"));
    const Node& toggle = driver.require(Query::label("Automatically adjust brightness"));
    EXPECT_EQ(driver.graph().focusedIdentity(), toggle.identity);
    EXPECT_FALSE(toggle.state.isFocused);
    driver.press(Key::tab);
    EXPECT_EQ(focusedKind(), NodeKind::slider);
    EXPECT_TRUE(driver.require(Query::kind(NodeKind::slider)).state.isFocused);
}

TEST_F(Keyboard, ATimePickerTakesTypedDigitsStepperClicksAndArrows) {
    // Typing goes to the hours first: "07" fills them, and "30" fills the minutes.
    driver.type(Query::label("From"), "0730");
    EXPECT_EQ(settings->_from.peek(), (TimeOfDay{7, 30}));

    // Digits that cannot start a two-digit value stand alone: "9" is nine o'clock and
    // moves on to the minutes. A "5" there could still take a second digit: the picker shows
    // 09:05 and sends it only when it is finished (here by the stepper).
    driver.type(Query::label("From"), "95");
    const auto* shown = driver.require(Query::label("From")).as<DatePickerContent>();
    EXPECT_EQ(shown->hour, 9);
    EXPECT_EQ(shown->minute, 5);
    EXPECT_EQ(settings->_from.peek(), (TimeOfDay{7, 30}));

    const Node& picker = driver.require(Query::label("From"));
    const TimeFieldParts parts = timeFieldParts(picker.controlFrame, picker.style->font);
    // Selects the minutes so that the stepper acts on them.
    driver.clickAt(parts.minutes.center());
    // Each click 3 points below the stepper's top adds a minute: 05 becomes 06, then 07. The
    // finished time is then sent.
    driver.clickAt({parts.stepper.midX(), parts.stepper.y + 3});
    driver.clickAt({parts.stepper.midX(), parts.stepper.y + 3});
    EXPECT_EQ(settings->_from.peek(), (TimeOfDay{9, 7}));
    driver.clickAt(parts.hours.center());
    // With the hours selected, a click 3 points above the stepper's bottom takes off an hour: 9
    // becomes 8.
    driver.clickAt({parts.stepper.midX(), parts.stepper.maxY() - 3});
    EXPECT_EQ(settings->_from.peek(), (TimeOfDay{8, 7}));

    // Arrows step the field with the focus, wrapping within it; Right goes to the minutes.
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::down);
    EXPECT_EQ(settings->_from.peek(), (TimeOfDay{23, 7}));
    // Right moves the focus to the minutes, and Up raises them from 7 to 8.
    driver.press(Key::right);
    driver.press(Key::up);
    EXPECT_EQ(settings->_from.peek(), (TimeOfDay{23, 8}));
}

// A typed time goes out once: when its minutes are typed whole, or when the picker is left
// (Tab, a click elsewhere, Return) with fewer digits; never the half-typed times on the way.
TEST_F(Keyboard, ATypedTimeIsSentOnceWhenCompleteOrLeft) {
    struct Case {
        const char* what;
        const char* digits;
        std::optional<Key> then;
        std::vector<TimeOfDay> sent;
    };
    // "645": 6 cannot begin a two-digit hour, so it stands alone and 45 fills the minutes. "064":
    // 06 fills the hours, and 4 could still take a second digit, so nothing is sent unless the
    // picker is left.
    const Case cases[] = {
        {"four digits", "0645", std::nullopt, {{6, 45}}},
        {"a lone hour digit and two minute digits", "645", std::nullopt, {{6, 45}}},
        {"hours only, then Tab", "06", Key::tab, {{6, 0}}},
        {"one minute digit, then Return", "064", Key::returnKey, {{6, 4}}},
        {"nothing finished and not left", "064", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the time and moves the focus to the name field. sentTimes is cleared
        // only after that move, because leaving the picker can send the time still pending from
        // the case before.
        settings->_from.set(TimeOfDay{22, 0});
        driver.press(Key::escape);
        driver.focus(Query::label("Name"));
        settings->sentTimes.clear();
        driver.type(Query::label("From"), c.digits);
        if (c.then) driver.press(*c.then);
        EXPECT_EQ(settings->sentTimes, c.sent);
    }
}

struct CornerMenu {
    std::shared_ptr<Settings> model;
    View body() const {
        auto m = model;
        std::vector<PickerEntry<int>> rates;
        // Nine rates for the menu. The spacers below push the picker into the window's bottom
        // right corner.
        for (int rate : {24, 25, 30, 48, 50, 60, 100, 120, 144})
            rates.push_back(Option<int>(std::to_string(rate) + " Hertz", rate));
        return VStack(
            {Spacer(), HStack({Spacer(), Picker<int>("Rate", notara::bind(m, m->_rate), rates).labelsHidden()})});
    }
};

TEST_F(Interaction, AMenuOpenedNearTheBottomRightCornerLiesInsideTheWindowOffItsButton) {
    Driver driver(View(CornerMenu{std::make_shared<Settings>()}), {400, 300});
    const Rect button = driver.require(Query::kind(NodeKind::picker)).frame;
    // The button ends within 10 points of the window's bottom, so the menu has no room to open
    // below it.
    ASSERT_GT(button.maxY(), 290);
    driver.click(Query::kind(NodeKind::picker));
    const auto layers = driver.graph().layers();
    ASSERT_EQ(layers.size(), 1u);
    const Rect menu = layers.back()->frame;
    // A frame that lies wholly inside the window equals its intersection with the window. The
    // message prints the frame when it does not.
    EXPECT_EQ(menu.intersection({0, 0, 400, 300}), menu)
        << menu.x << "," << menu.y << " " << menu.width << "x" << menu.height;
    // An empty intersection means the menu does not cover the button that opened it.
    EXPECT_TRUE(menu.intersection(button).isEmpty());
}

// A pull-down menu with a section of toggles and a picker whose entries stand in the menu.
struct AddMenu {
    std::shared_ptr<Settings> model;
    View body() const {
        auto m = model;
        return Menu(SystemImage("plus"), [m] {
            std::vector<PickerEntry<int>> devices{Option<int>("Living Room", 24), Option<int>("Studio", 25)};
            // A section headed by a secondary subheadline text, and an inline picker. The test
            // expects the picker's title, "Mirror to", in the header's style, and its options in a
            // different one.
            return Group(
                {Section({Toggle("Desk", Binding<bool>([] { return false; }, [](bool) {}))},
                         Text("Link to").font(Font::subheadline).foregroundStyle(HierarchicalLevel::secondary)),
                 Picker<int>("Mirror to", notara::bind(m, m->_rate), devices).pickerStyle(PickerStyleKind::inline_)});
        });
    }
};

TEST_F(Interaction, APickerInAMenuIsHeadedAsASection) {
    Driver driver(View(AddMenu{std::make_shared<Settings>()}), {400, 300});
    driver.click(Query::kind(NodeKind::menu));
    ASSERT_EQ(driver.presented().size(), 1u);
    // The styles of three texts in the open menu layer: the section header, the picker's title and
    // one of its options.
    const NodeStyle& section = *driver.require(Query::text("Link to")).style;
    const NodeStyle& group = *driver.require(Query::text("Mirror to")).style;
    const NodeStyle& item = *driver.require(Query::text("Studio")).style;
    EXPECT_EQ(group.font, section.font);
    EXPECT_EQ(group.foreground, section.foreground);
    EXPECT_NE(group.font, item.font);
    EXPECT_NE(group.foreground, item.foreground);
}

TEST_F(Interaction, MenusAndPopoversFlipOrMoveAsideToStayInTheWindow) {
    struct Case {
        const char* what;
        Rect anchor;
        Size size;
        Rect expected;
    };
    const Size window{400, 300};
    // Placements in a 400 by 300 window with a gap of 2. Below comes first: 10 + 20 + 2 = 32. When
    // there is no room below, the menu goes above: 270 − 2 − 50 = 218. From the right, its right
    // edge meets the button's: 350 + 40 − 100 = 290. It keeps 6 points from a window edge: 400 − 6
    // − 100 = 294, and 6 on the left. When too tall for both, it goes to the right at 10 + 80 + 2
    // = 92, or to the left, 330 − 2 − 100 = 228.
    const Case cases[] = {
        {"room below", {10, 10, 80, 20}, {100, 50}, {10, 32, 100, 50}},
        {"flipped above", {10, 270, 80, 20}, {100, 50}, {10, 218, 100, 50}},
        {"shifted in from the right: ends where its button ends", {350, 10, 40, 20}, {100, 50}, {290, 32, 100, 50}},
        {"a button at the window's edge: the margin kept", {382, 10, 18, 20}, {100, 50}, {294, 32, 100, 50}},
        {"shifted in from the left: the margin kept", {2, 10, 18, 20}, {100, 50}, {6, 32, 100, 50}},
        {"too tall for either side: beside", {10, 140, 80, 20}, {100, 200}, {92, 100, 100, 200}},
        {"beside on the left near the right edge", {330, 140, 60, 20}, {100, 200}, {228, 100, 100, 200}},
    };
    for (const auto& c : cases) {
        const Rect placed = presentation::placeNextTo(c.anchor, c.size, window, 2, false);
        EXPECT_EQ(placed, c.expected) << c.what;
        // Whatever the placement, it must never cover its anchor.
        EXPECT_TRUE(placed.intersection(c.anchor).isEmpty()) << c.what;
    }
}

TEST_F(Interaction, ListRowsAreBandsWithTheirContentInsetInThem) {
    // Whatever view a row is, a bare text or a stack that takes clicks across it, it is a
    // whole row from the first render.
    struct Case {
        const char* what;
        std::function<View(const std::string&)> row;
    };
    const Case cases[] = {
        {"a stack that takes clicks",
         [](const std::string& text) { return HStack({Text(text)}).contentShape(Shape::rectangle()); }},
        {"a bare text", [](const std::string& text) { return Text(text); }},
    };
    for (const auto& c : cases) {
        // The list's selection, kept outside so the test can see which row a click chose.
        auto chosen = std::make_shared<std::optional<ViewId>>();
        Binding<std::optional<ViewId>> selection([chosen] { return *chosen; },
                                                 [chosen](std::optional<ViewId> id) { *chosen = id; });
        Driver driver(
            View(List({c.row("3840 x 2160").id(ViewId("large")), c.row("1920 x 1080").id(ViewId("small"))}, selection)),
            {300, 200});
        const Node& first = driver.require(Query::text("3840 x 2160"));
        const Node& second = driver.require(Query::text("1920 x 1080"));
        // Rows stand back to back: each row's content starts one content height plus the padding
        // above and below after the last.
        EXPECT_DOUBLE_EQ(second.controlFrame.y - first.controlFrame.y,
                         first.controlFrame.height + 2 * metrics::kListRowVerticalPadding)
            << c.what;
        EXPECT_DOUBLE_EQ(first.controlFrame.x, metrics::kListRowHorizontalPadding) << c.what;
        // A click anywhere on a row, even beside its text and in its padding, chooses it.
        driver.clickAt({290, second.controlFrame.y - metrics::kListRowVerticalPadding + 1});
        EXPECT_EQ(*chosen, ViewId("small")) << c.what;
        // A row's highlight, drawn over its frame, is a band across the list, not a strip
        // behind its text.
        const Node& row = *driver.node(*driver.find(Query::kind(NodeKind::list)))->children[1];
        EXPECT_DOUBLE_EQ(row.frame.x, 0) << c.what;
        EXPECT_DOUBLE_EQ(row.frame.width, 300) << c.what;
        EXPECT_DOUBLE_EQ(row.frame.height, first.controlFrame.height + 2 * metrics::kListRowVerticalPadding) << c.what;
    }
}

class Editor final : public notara::Observable {
public:
    notara::Observed<bool> _shown{*this, "shown", true};
    notara::Observed<bool> _invalid{*this, "invalid", false};
};

struct EditorPage {
    std::shared_ptr<Editor> model;
    View body() const {
        auto m = model;
        // Bound to _shown, which starts true, so the sheet is already presented after the first
        // render.
        return Text("Page").sheet(notara::bind(m, m->_shown), nullptr, [m] {
            return VStack(HorizontalAlignment::leading, 8,
                          {Text("Preset Name"), when(m->_invalid.get(), Text("Preset name cannot be empty")),
                           Text("Description"), Button("Save Preset", [] {})});
        });
    }
};

TEST_F(Interaction, ASheetKeepsItsTopEdgeWhileAValidationLineComesAndGoes) {
    auto editor = std::make_shared<Editor>();
    Driver driver(View(EditorPage{editor}), {600, 500});
    // The last layer is the sheet. Its frame is read again after each settle.
    auto sheetTop = [&] { return driver.graph().layers().back()->frame.y; };
    const double top = sheetTop();
    const double height = driver.graph().layers().back()->frame.height;
    editor->_invalid.set(true);
    driver.settle();
    EXPECT_EQ(sheetTop(), top);
    // The sheet grows by the validation line, but its top stays where it was, so the growth goes
    // downwards.
    EXPECT_GT(driver.graph().layers().back()->frame.height, height);
    editor->_invalid.set(false);
    driver.settle();
    EXPECT_EQ(sheetTop(), top);
}

}  // namespace
}  // namespace zentra
