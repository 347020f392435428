/*
 * Tests the containers and presented layers of Zentra through the Driver: table selection and
 * column widths, form row layout, menus, context menus, popovers, tooltips, and view evaluation
 * driven by published writes. Views are small structs whose body() captures a shared PresetsModel
 * and a shared Log, so the test can read the model after simulated clicks, picks and key presses.
 * The Driver builds the tree, settles updates and exposes the presented layers and the graph. The
 * layers come back as the kinds menu or popover. The last two tests count body evaluations to show
 * how writes to an ObservableObject reach the views that observed it.
 */
#include "platform/Zentra.h"
#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/TextLayout.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zentra {
namespace {

using Log = std::vector<std::string>;

// The name serves both as the row's text and as its table id, which is why selection compares
// against ViewId("Photography").
struct Preset {
    std::string name;
    bool inMenu = false;
};

class PresetsModel final : public notara::Observable, public confluxa::ObservableObject {
public:
    notara::Observed<std::optional<ViewId>> _selection{*this, "selection", std::nullopt};
    notara::Observed<std::vector<Preset>, notara::NeverEqual> _presets{
        *this, "presets", {{"Studio", true}, {"Photography", false}, {"Cinema", true}}};
    notara::Observed<bool> _showsAll{*this, "showsAll", false};
    notara::Observed<int> _sort{*this, "sort", 0};
    notara::Observed<bool> _showPopover{*this, "showPopover", false};
    confluxa::Published<int> update{*this, 0};
};

struct PresetTable {
    std::shared_ptr<PresetsModel> model;
    View body() const {
        auto m = model;
        std::vector<TableColumn<Preset>> columns;
        columns.push_back({"Preset", [](const Preset& p) { return Text(p.name); }, std::nullopt});
        columns.push_back(
            {"Show in Menu",
             [m](const Preset& p) {
                 const std::string name = p.name;
                 Binding<bool> inMenu(
                     [m, name] {
                         // A name no longer in the list reads as false.
                         for (const auto& q : m->_presets.get()) {
                             if (q.name == name) return q.inMenu;
                         }
                         return false;
                     },
                     [m, name](bool on) {
                         // Every preset with a matching name changes. Names are unique in this
                         // model, so only one row changes.
                         m->_presets.mutate([&](auto& list) {
                             for (auto& q : list) {
                                 if (q.name == name) q.inMenu = on;
                             }
                         });
                     });
                 // The label is hidden from view, but the test still finds the toggle by it
                 // through Query::label.
                 return Toggle(Text(name + " in menu"), inMenu).labelsHidden().toggleStyle(ToggleStyleKind::checkbox);
             },
             120.0});
        // The rows are the list as it stood when body ran, and the selection binding writes the
        // clicked row's id into _selection.
        return Table(
                   m->_presets.get(), [](const Preset& p) { return p.name; }, columns, notara::bind(m, m->_selection))
            .frame(400, 200);
    }
};

class Containers : public RuntimeTest {
protected:
    std::shared_ptr<PresetsModel> model = std::make_shared<PresetsModel>();
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

// Clicking the second row's text selects row index 1 only. Toggling the checkbox in row 0 then
// flips Studio's inMenu without moving the selection off Photography.
TEST_F(Containers, TableRowsSelectByTheirIdAndTheirCellsKeepTheirControls) {
    Driver driver(View(PresetTable{model}));
    driver.click(Query::text("Photography"));
    EXPECT_EQ(model->_selection.peek(), ViewId("Photography"));
    EXPECT_TRUE(driver.node(*driver.find(Query::kind(NodeKind::tableRow).nth(1)))->state.isSelected);
    EXPECT_FALSE(driver.node(*driver.find(Query::kind(NodeKind::tableRow).nth(0)))->state.isSelected);

    // A control in a cell acts on its own and leaves the selection.
    driver.toggle(Query::label("Studio in menu"));
    EXPECT_FALSE(model->_presets.peek()[0].inMenu);
    EXPECT_EQ(model->_selection.peek(), ViewId("Photography"));
}

// The first column asks for only 20 points. Its width must still reach the title's measured width
// in the table's font, plus cell padding on both sides.
TEST_F(Containers, ATableColumnIsNeverNarrowerThanItsTitle) {
    std::vector<TableColumn<Preset>> columns;
    columns.push_back({"Show in Menu", [](const Preset&) { return Text(""); }, 20.0});
    columns.push_back({"Preset", [](const Preset& p) { return Text(p.name); }, std::nullopt});
    Driver driver(View(Table(
                           model->_presets.peek(), [](const Preset& p) { return p.name; }, columns)
                           .frame(400, 200)));
    const Node& table = driver.require(Query::kind(NodeKind::table));
    TextContent title;
    title.text = "Show in Menu";
    const double needed = measureText(title, table.style->font, -1).size.width + 2 * metrics::kTableCellPadding;
    ASSERT_EQ(table.as<TableContent>()->columnWidths.size(), 2u);
    EXPECT_GE(table.as<TableContent>()->columnWidths[0], needed);
}

// At 320 points wide, the long description cannot sit beside its label. It starts at the label's
// x, below the label, and stays within 320. The short "Dusk" stays on the label's midline, to the
// label's right.
TEST_F(Containers, ALongValueWrapsUnderItsLabelFromTheLeadingEdge) {
    const std::string description =
        "A warm preset for grading evening footage, with a lowered peak and the host's tone mapping turned off.";
    Driver driver(
        View(Form({Section({LabeledContent("Description", Text(description)), LabeledContent("Name", Text("Dusk"))})})),
        {320, 300});
    const Node& label = driver.require(Query::text("Description"));
    const Node& value = driver.require(Query::text(description));
    EXPECT_DOUBLE_EQ(value.frame.x, label.frame.x);
    EXPECT_GE(value.frame.y, label.frame.maxY());
    EXPECT_LE(value.frame.maxX(), 320);
    // A short value stays beside its label, at the row's trailing edge.
    const Node& name = driver.require(Query::text("Name"));
    const Node& dusk = driver.require(Query::text("Dusk"));
    EXPECT_DOUBLE_EQ(dusk.frame.midY(), name.frame.midY());
    EXPECT_GT(dusk.frame.x, name.frame.maxX());
}

// Rows of one form line up: a row that takes less than the row's width (a padded or
// fixed-size one) begins at the same leading edge as the labels of the rows beside it.
TEST_F(Containers, AFormsNarrowRowsBeginWhereItsLabelsBegin) {
    // The padded HStack and the fixed-size text are narrower than the row, yet both must start at
    // the x of the "Name" label.
    Driver driver(View(Form({Section({
                      LabeledContent("Name", Text("Dusk")),
                      HStack({Text("Maximum"), Text("500")}).padding(Edges::top, 6),
                      Text("Fixed").padding(Edges::top, 6).fixedSize(),
                  })})),
                  {420, 300});
    const double leading = driver.require(Query::text("Name")).frame.x;
    for (const char* text : {"Maximum", "Fixed"})
        EXPECT_DOUBLE_EQ(driver.require(Query::text(text)).frame.x, leading) << text;
}

// One menu holds a toggle, an inline picker, a disabled button and an enabled one. The tile
// carries a context menu, a tooltip and a popover bound to _showPopover, which the later tests
// use.
struct MenuPage {
    std::shared_ptr<PresetsModel> model;
    std::shared_ptr<Log> log;
    View body() const {
        auto m = model;
        auto l = log;
        return VStack(
            {Menu(Label("Customize", "ellipsis"),
                  [m, l] {
                      return Group(
                          {Section({Toggle("Show All Presets", notara::bind(m, m->_showsAll))}, Text("Presets")),
                           Picker<int>("Sort", notara::bind(m, m->_sort),
                                       {Option<int>("By Name", 0), Option<int>("By Date", 1)}),
                           Divider(), Button("Remove All…", [l] { l->push_back("remove all"); }).disabled(true),
                           Button("Import…", [l] { l->push_back("import"); })});
                  })
                 .accessibilityIdentifier("menu"),
             Text("Tile")
                 .contextMenu([l] { return Button("Mirror", [l] { l->push_back("mirror"); }); })
                 .help("Drag to arrange")
                 .popover(notara::bind(model, model->_showPopover), [] { return Text("Details"); })});
    }
};

// Picking "By Date" writes its option value 1. Picking the disabled "Remove All…" logs nothing and
// keeps the menu presented until Escape closes it.
TEST_F(Containers, MenusHoldToggleInlinePickersAndButtonsAndCloseAfterAChoice) {
    Driver driver(View(MenuPage{model, log}));
    driver.pick(Query::identifier("menu"), "Show All Presets");
    EXPECT_TRUE(model->_showsAll.peek());
    EXPECT_TRUE(driver.presented().empty());
    driver.pick(Query::identifier("menu"), "By Date");
    EXPECT_EQ(model->_sort.peek(), 1);
    driver.pick(Query::identifier("menu"), "Remove All…");
    EXPECT_EQ(*log, Log{});
    ASSERT_EQ(driver.presented().size(), 1u) << "a disabled item leaves the menu open";
    driver.press(Key::escape);
    EXPECT_TRUE(driver.presented().empty());
    driver.pick(Query::identifier("menu"), "Import…");
    EXPECT_EQ(*log, Log{"import"});
}

// A popover that only tells something beside a button: the click that closes it presses the
// button; a plain popover takes that click.
struct NotePage {
    std::shared_ptr<PresetsModel> model;
    std::shared_ptr<Log> log;
    bool passesClicks = false;
    View body() const {
        auto l = log;
        return VStack(
            {Text("Tile").popover(
                 notara::bind(model, model->_showPopover), [] { return Text("Name"); }, Edge::bottom, passesClicks),
             Spacer().frame(std::nullopt, 120), Button("Done", [l] { l->push_back("done"); })});
    }
};

// The flag is set before the Driver is built, so the popover is presented from the start. In both
// modes, the click closes it and clears the flag. Only the mode that passes clicks lets Done log.
TEST_F(Containers, APopoverThatOnlyTellsLetsTheClickThatClosesItThrough) {
    for (const bool passes : {false, true}) {
        SCOPED_TRACE(passes ? "passes clicks" : "takes clicks");
        log->clear();
        model->_showPopover.set(true);
        Driver driver(View(NotePage{model, log, passes}), {300, 300});
        ASSERT_EQ(driver.presented().size(), 1u);
        driver.click(Query::text("Done"));
        EXPECT_TRUE(driver.presented().empty());
        EXPECT_FALSE(model->_showPopover.peek());
        EXPECT_EQ(*log, passes ? Log{"done"} : Log{});
    }
}

// A popover over a neighbouring view with a menu: a popover that only tells takes no click,
// so a click on it closes it and reaches the view beneath (a secondary one opens that view's
// menu); a plain popover takes the click and nothing beneath sees it.
TEST_F(Containers, AClickOnAPopoverThatOnlyTellsReachesTheViewBeneath) {
    // Each case gives the popover mode, whether the click is secondary, the expected log and the
    // number of layers left.
    struct Case {
        bool passes;
        bool secondary;
        Log log;
        std::size_t layers;
    };
    // Passing with a primary click reaches Below's tap and leaves no layer. Passing with a
    // secondary click opens Below's context menu as the one layer. Taking clicks keeps the popover
    // and logs nothing.
    for (const Case& c : {Case{true, false, {"below"}, 0u}, Case{true, true, {}, 1u}, Case{false, false, {}, 1u},
                          Case{false, true, {}, 1u}}) {
        SCOPED_TRACE(std::string(c.passes ? "passes clicks" : "takes clicks") + (c.secondary ? ", secondary" : ""));
        log->clear();
        model->_showPopover.set(true);
        auto l = log;
        // With no spacing, Below sits right under Tile, where the bottom-edge popover lands. The
        // rectangle content shape makes all of Below's 300×200 frame take hits.
        Driver driver(
            VStack(HorizontalAlignment::leading, 0,
                   {Text("Tile").popover(
                        notara::bind(model, model->_showPopover), [] { return Text("Name"); }, Edge::bottom, c.passes),
                    Text("Below")
                        .frame(300, 200)
                        .contentShape(Shape::rectangle())
                        .onTapGesture([l] { l->push_back("below"); })
                        .contextMenu([] { return Button("Mirror", [] {}); })
                        .accessibilityIdentifier("below")}),
            {300, 300});
        ASSERT_EQ(driver.presented().size(), 1u);
        // The click aims at the popover's centre, and the next assertion checks that this point
        // also lies on Below.
        const Point onName = driver.graph().layers()[0]->frame.center();
        ASSERT_TRUE(driver.require(Query::identifier("below")).frame.contains(onName));
        if (c.secondary) {
            driver.clickAt(onName, Modifiers::control);
        } else {
            driver.clickAt(onName);
        }
        EXPECT_EQ(*log, c.log);
        ASSERT_EQ(driver.presented().size(), c.layers);
        if (c.layers == 1) {
            // When a layer stays, it is Below's menu if the popover passed the click, or the
            // popover itself if it took the click.
            EXPECT_EQ(driver.presented()[0].kind, c.passes ? LayerKind::menu : LayerKind::popover);
        }
    }
}

// A click at (1, 1) lands away from the menu and closes it. A second secondary click reopens the
// menu so Mirror can be chosen.
TEST_F(Containers, ContextMenusOpenWithASecondaryClickAndCloseOnAClickOutside) {
    Driver driver(View(MenuPage{model, log}));
    driver.rightClick(Query::text("Tile"));
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented()[0].kind, LayerKind::menu);
    driver.clickAt({1, 1});
    EXPECT_TRUE(driver.presented().empty());
    driver.rightClick(Query::text("Tile"));
    driver.click(Query::text("Mirror"));
    EXPECT_EQ(*log, Log{"mirror"});
}

// A hidden item of a menu takes no row: the menu is as tall as one without it, and the
// arrows walk past it to nothing. Outside menus a hidden view keeps its room.
TEST_F(Containers, AHiddenMenuItemTakesNoRowAndTheArrowsSkipIt) {
    // Each call gives a fresh menu builder. Only the builder made with true adds the hidden
    // Disconnect button.
    auto chosen = std::make_shared<Log>();
    const auto menuOf = [chosen](bool withHidden) {
        return [chosen, withHidden] {
            std::vector<View> items{Button("Extend", [chosen] { chosen->push_back("extend"); })};
            if (withHidden)
                items.push_back(Button("Disconnect", [chosen] { chosen->push_back("disconnect"); }).hidden());
            return Group(std::move(items));
        };
    };
    Driver driver(
        VStack({Text("Plain").contextMenu(menuOf(false)), Text("Hiding").contextMenu(menuOf(true)),
                VStack(HorizontalAlignment::leading, 0, {Text("Above"), Text("Hidden").hidden(), Text("Below")})}));
    driver.rightClick(Query::text("Plain"));
    ASSERT_EQ(driver.presented().size(), 1u);
    // This height of the menu without a hidden item is the reference for the menu that has one.
    const double plain = driver.graph().layers()[0]->frame.height;
    driver.press(Key::escape);
    driver.rightClick(Query::text("Hiding"));
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.graph().layers()[0]->frame.height, plain);
    EXPECT_FALSE(driver.exists(Query::text("Disconnect")));
    // Disconnect is skipped, so two presses of the down arrow still leave Extend as the item
    // Return chooses.
    driver.press(Key::down);
    driver.press(Key::down);
    driver.press(Key::returnKey);
    EXPECT_EQ(*chosen, Log{"extend"});
    // Hidden still takes its room in the plain VStack with no spacing, so Below sits more than 10
    // points under Above.
    EXPECT_GT(driver.require(Query::text("Below")).frame.minY(),
              driver.require(Query::text("Above")).frame.maxY() + 10);
}

// The popover opens when the flag is set, below Tile. A click elsewhere closes it and clears the
// flag. A secondary click on Tile closes it and opens Tile's menu. The tooltip shows only after a
// hover of one second.
TEST_F(Containers, APopoverFollowsItsFlagAndATooltipShowsAfterTheHoverDelay) {
    Driver driver(View(MenuPage{model, log}));
    model->_showPopover.set(true);
    driver.settle();
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented()[0].kind, LayerKind::popover);
    const Rect tile = driver.require(Query::text("Tile")).frame;
    EXPECT_GE(driver.graph().layers()[0]->frame.y, tile.maxY());
    driver.clickAt({1, 1});
    EXPECT_FALSE(model->_showPopover.peek());
    EXPECT_TRUE(driver.presented().empty()) << "a click elsewhere only closes the popover";

    // A press on the view the popover is attached to closes it and reaches the view.
    model->_showPopover.set(true);
    driver.settle();
    driver.rightClick(Query::text("Tile"));
    EXPECT_FALSE(model->_showPopover.peek());
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented()[0].kind, LayerKind::menu);
    driver.press(Key::escape);

    driver.hover(Query::text("Tile"));
    EXPECT_FALSE(driver.graph().tooltip());
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(driver.graph().tooltip());
    EXPECT_EQ(driver.graph().tooltip()->text, "Drag to arrange");
}

// This object holds one published value, which the next two tests write to count body evaluations.
struct ChooserState final : confluxa::ObservableObject {
    confluxa::Published<double> height{*this, 0};
};

struct HeightView {
    std::shared_ptr<ChooserState> state;
    std::shared_ptr<int> evaluations;
    View body() const {
        // The counter rises on each evaluation. observeObject ties this evaluation to later writes
        // to state.
        ++*evaluations;
        observeObject(*state);
        return Text("height " + std::to_string(int(state->height.get())));
    }
};

// Two writes before one settle cause a single evaluation: the first one plus one more gives 2.
TEST_F(Containers, APublishedWriteEvaluatesTheViewsThatObserveTheObject) {
    auto state = std::make_shared<ChooserState>();
    auto evaluations = std::make_shared<int>(0);
    Driver driver(View(HeightView{state, evaluations}));
    state->height.set(40);
    state->height.set(44);
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("height 44")));
    EXPECT_EQ(*evaluations, 2);
}

// Observes the object only while `observes` says so when it is evaluated.
struct SometimesObserving {
    std::shared_ptr<ChooserState> state;
    std::shared_ptr<bool> observes;
    std::shared_ptr<int> evaluations;
    View body() const {
        ++*evaluations;
        if (*observes) observeObject(*state);
        return Text("sometimes");
    }
};

// Many views observing one object take one subscription of it, and each write evaluates
// every view that observed it at its last evaluation, and no other.
TEST_F(Containers, ViewsObservingOneObjectShareOneSubscriptionAndFollowEveryWrite) {
    auto state = std::make_shared<ChooserState>();
    auto observing = std::make_shared<int>(0), sometimes = std::make_shared<int>(0);
    auto observes = std::make_shared<bool>(true);
    std::vector<View> views;
    // Distinct ids keep the three identical views as three separate views, each counted on its
    // own.
    for (int i = 0; i < 3; ++i) views.push_back(View(HeightView{state, observing}).id(ViewId(std::int64_t(i))));
    views.push_back(View(SometimesObserving{state, observes, sometimes}));
    Driver driver(VStack(std::move(views)));
    driver.settle();
    // The four views observe one object through a single subscription, and the three steady
    // observers keep that count at 1 to the end.
    EXPECT_EQ(state->objectWillChange().subscriberCount(), 1u);
    ASSERT_EQ(*observing, 3);
    ASSERT_EQ(*sometimes, 1);

    // Each write after an update reaches every view again; two before one update, once.
    state->height.set(40);
    driver.settle();
    state->height.set(41);
    state->height.set(42);
    driver.settle();
    EXPECT_EQ(*observing, 9);
    EXPECT_EQ(*sometimes, 3);
    EXPECT_EQ(driver.findAll(Query::text("height 42")).size(), 3u);

    // The view that stopped observing at its last evaluation is left alone.
    *observes = false;
    state->height.set(43);
    driver.settle();
    EXPECT_EQ(*sometimes, 4);
    state->height.set(44);
    driver.settle();
    EXPECT_EQ(*sometimes, 4);
    EXPECT_EQ(*observing, 15);
    EXPECT_EQ(state->objectWillChange().subscriberCount(), 1u);
}

}  // namespace
}  // namespace zentra
