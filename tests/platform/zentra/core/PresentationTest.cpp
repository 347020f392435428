/*
 * Tests how sheets, alerts, confirmation dialogs and popovers come up and go away, driven through
 * a Driver that clicks, presses keys and settles the view graph. Page types bind Observed flags or
 * items of a model to presentation modifiers. Tests then act through the driver or write the model
 * directly, and check the driver's presented layers, the model's flags and a shared log of
 * dismissal actions. Table-driven tests build a fresh model, log and Driver for each case, so no
 * open layer or log entry carries over between cases. A direct model write is followed by settle()
 * before anything is checked.
 */
#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zentra {
namespace {

using Log = std::vector<std::string>;

// Each flag is bound to one presentation. opens counts runs of the Open button's action, so a test
// can tell whether a click reached the window beneath a sheet.
class PageModel final : public notara::Observable {
public:
    notara::Observed<bool> _showSheet{*this, "showSheet", false};
    notara::Observed<bool> _showInner{*this, "showInner", false};
    notara::Observed<bool> _showAlert{*this, "showAlert", false};
    int opens = 0;
};

// Body of the outer sheet: Close writes false to the outer flag, and More raises an inner sheet
// stacked over it, whose dismissal action logs "inner dismissed".
struct SheetContent {
    std::shared_ptr<PageModel> model;
    std::shared_ptr<Log> log;
    View body() const {
        auto m = model;
        auto l = log;
        return VStack({Text("Sheet"), Button("Close", [m] { m->_showSheet.set(false); }),
                       Button("More", [m] { m->_showInner.set(true); })})
            .sheet(
                notara::bind(m, m->_showInner), [l] { l->push_back("inner dismissed"); }, [] { return Text("Inner"); });
    }
};

// The root view: Open counts the open and raises the outer sheet, whose dismissal action logs
// "outer dismissed". The sheet's content is built from the same model and log.
struct Page {
    std::shared_ptr<PageModel> model;
    std::shared_ptr<Log> log;
    View body() const {
        auto m = model;
        auto l = log;
        // The button stands in the window's top-left corner, outside where sheets appear.
        return Button("Open",
                      [m] {
                          ++m->opens;
                          m->_showSheet.set(true);
                      })
            .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
            .sheet(
                notara::bind(m, m->_showSheet), [l] { l->push_back("outer dismissed"); },
                [m, l] {
                    return View(SheetContent{m, l});
                });
    }
};

// The model and log are shared by the tests that use a single page; looping tests make their own
// per case.
class Presentation : public RuntimeTest {
protected:
    std::shared_ptr<PageModel> model = std::make_shared<PageModel>();
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

// The name feeds SCOPED_TRACE; close gets the model too so that a case can write the flag itself
// instead of acting through the driver.
struct CloseCase {
    std::string_view name;
    std::function<void(Driver&, PageModel&)> close;
};

// Only the model case calls settle() itself, because its write happens outside any driver action.
const CloseCase kCloseCases[] = {
    {"a button inside writes false", [](Driver& d, PageModel&) { d.click(Query::text("Close")); }},
    {"the model writes false",
     [](Driver& d, PageModel& m) {
         m._showSheet.set(false);
         d.settle();
     }},
    {"the Escape key", [](Driver& d, PageModel&) { d.press(Key::escape); }},
    {"the toolkit", [](Driver& d, PageModel&) { d.dismissTopLayer(DismissPath::toolkit); }},
    {"the dismiss action of the environment",
     [](Driver& d, PageModel&) { d.dismissTopLayer(DismissPath::dismissAction); }},
};

// Every close path must empty the presented layers, leave the flag false and log exactly one
// dismissal; the second open and close checks that the log grows to two, so a reopened sheet
// neither skips its action nor runs it twice.
TEST_F(Presentation, ASheetClosesByWritingFalseAndRunsItsDismissalActionOncePerClose) {
    for (const auto& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        auto caseModel = std::make_shared<PageModel>();
        auto caseLog = std::make_shared<Log>();
        Driver driver(View(Page{caseModel, caseLog}));
        driver.click(Query::text("Open"));
        ASSERT_EQ(driver.presented().size(), 1u);
        EXPECT_EQ(driver.presented()[0].kind, LayerKind::sheet);
        EXPECT_TRUE(driver.exists(Query::text("Sheet")));

        c.close(driver, *caseModel);
        EXPECT_TRUE(driver.presented().empty());
        EXPECT_FALSE(caseModel->_showSheet.peek());
        EXPECT_EQ(*caseLog, Log{"outer dismissed"});

        // Opened again, it closes again with one more dismissal.
        driver.click(Query::text("Open"));
        c.close(driver, *caseModel);
        EXPECT_EQ(*caseLog, (Log{"outer dismissed", "outer dismissed"}));
    }
}

TEST_F(Presentation, StackedSheetsCloseTopFirst) {
    Driver driver(View(Page{model, log}));
    driver.click(Query::text("Open"));
    driver.click(Query::text("More"));
    // Two layers: the outer sheet and, above it, the inner one.
    ASSERT_EQ(driver.presented().size(), 2u);
    EXPECT_TRUE(driver.exists(Query::text("Inner")));

    // Escape takes only the top sheet: the inner flag goes false, the outer stays true, and only
    // the inner dismissal is logged.
    driver.press(Key::escape);
    EXPECT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(*log, Log{"inner dismissed"});
    EXPECT_FALSE(model->_showInner.peek());
    EXPECT_TRUE(model->_showSheet.peek());

    driver.click(Query::text("More"));
    // Closing the lower sheet takes the upper one first.
    model->_showSheet.set(false);
    driver.settle();
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(*log, (Log{"inner dismissed", "inner dismissed", "outer dismissed"}));
    EXPECT_FALSE(model->_showInner.peek());
}

TEST_F(Presentation, KeysNeverReachASheetBeneathTheFrontOne) {
    // The lower sheet's "Close" holds the focus while a sheet without buttons stands over it:
    // neither Return nor Space reaches it.
    for (const Key key : {Key::returnKey, Key::space}) {
        auto caseModel = std::make_shared<PageModel>();
        auto caseLog = std::make_shared<Log>();
        Driver driver(View(Page{caseModel, caseLog}));
        driver.click(Query::text("Open"));
        // After Open, Tab moves focus onto Close.
        driver.press(Key::tab);  // onto "Close", the sheet's first button
        // The inner sheet is raised by the model, not by a click, so focus is not moved off Close.
        caseModel->_showInner.set(true);
        driver.settle();
        ASSERT_EQ(driver.presented().size(), 2u);
        // Neither key may reach the focused Close beneath: two layers remain and nothing was
        // logged.
        driver.press(key);
        EXPECT_EQ(driver.presented().size(), 2u);
        EXPECT_TRUE(caseModel->_showSheet.peek());
        EXPECT_TRUE(caseLog->empty());
        // Once the front sheet is gone, the keys reach the focused button again.
        driver.press(Key::escape);
        ASSERT_EQ(driver.presented().size(), 1u);
        // With the front sheet gone, the key presses Close, which writes false and closes the
        // outer sheet.
        driver.press(key);
        EXPECT_TRUE(driver.presented().empty());
    }
}

TEST_F(Presentation, ASheetBlocksClicksOnTheWindowBelow) {
    Driver driver(View(Page{model, log}));
    driver.click(Query::text("Open"));
    const Node& open = driver.require(Query::text("Open"));
    // Checks that Open's centre lies outside the sheet's layer, so a click there would reach the
    // button if the sheet did not block it; opens staying 1 shows it did.
    ASSERT_FALSE(driver.graph().layers()[0]->frame.contains(open.frame.center()));
    driver.clickAt(open.frame.center());
    EXPECT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(model->opens, 1);
}

// A sheet whose content switches off resizing by the user, beside the same sheet without.
struct FixedSheetPage {
    std::shared_ptr<PageModel> model;
    // When fixed, the sheet content calls interactiveResizingDisabled(); otherwise the same
    // content is shown as is.
    bool fixed = false;
    View body() const {
        auto m = model;
        const bool f = fixed;
        return Button("Open", [m] { m->_showSheet.set(true); }).sheet(notara::bind(m, m->_showSheet), {}, [f] {
            View content = Text("Fixed").frame(FrameSpec{.idealWidth = 300});
            return f ? content.interactiveResizingDisabled() : content;
        });
    }
};

TEST_F(Presentation, SwitchingOffASheetsResizingLeavesItsSizeAndItsDismissalAlone) {
    Rect frames[2];
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "resizing switched off" : "free");
        auto caseModel = std::make_shared<PageModel>();
        Driver driver(View(FixedSheetPage{caseModel, fixed}));
        driver.click(Query::text("Open"));
        ASSERT_EQ(driver.presented().size(), 1u);
        // The sheet layer's frame for each variant, compared once both have run.
        frames[fixed ? 1 : 0] = driver.graph().layers()[0]->frame;
        // It is not a switch against dismissal: Escape still closes the sheet.
        driver.press(Key::escape);
        EXPECT_TRUE(driver.presented().empty());
        EXPECT_FALSE(caseModel->_showSheet.peek());
    }
    // Equal frames: switching off resizing changes neither width nor height.
    EXPECT_EQ(frames[0], frames[1]);
}

struct AlertPage {
    std::shared_ptr<PageModel> model;
    std::shared_ptr<Log> log;
    // When false, spec.actions is left unset; the cases below then expect an OK button.
    bool withButtons = true;
    View body() const {
        auto l = log;
        AlertSpec spec;
        spec.title = "Are you sure?";
        if (withButtons) {
            // Cancel comes first and has the cancel role; Change Resolution has no role.
            spec.actions = [l] {
                return Group({Button(
                                  "Cancel", [l] { l->push_back("cancel"); }, ButtonRole::cancel),
                              Button("Change Resolution", [l] { l->push_back("change"); })});
            };
        }
        spec.message = [] { return Text("The display may go dark."); };
        return Text("Page").alert(notara::bind(model, model->_showAlert), spec);
    }
};

struct AlertCase {
    std::string_view name;
    bool withButtons;
    std::function<void(Driver&)> act;
    Log expected;
};

// Return picks "change" although Cancel stands first in the group, because it skips cancel
// buttons; alerts without buttons close with an empty log.
const AlertCase kAlertCases[] = {
    {"Return presses the first button that is not a cancel button",
     true,
     [](Driver& d) { d.press(Key::returnKey); },
     {"change"}},
    {"Escape presses the cancel button", true, [](Driver& d) { d.press(Key::escape); }, {"cancel"}},
    {"a click on a button runs it", true, [](Driver& d) { d.click(Query::text("Cancel")); }, {"cancel"}},
    {"an alert without buttons closes with its OK button", false, [](Driver& d) { d.click(Query::text("OK")); }, {}},
    {"an alert without buttons closes with Return", false, [](Driver& d) { d.press(Key::returnKey); }, {}},
};

TEST_F(Presentation, AlertButtonsRunTheirActionAndCloseTheAlert) {
    for (const auto& c : kAlertCases) {
        SCOPED_TRACE(c.name);
        auto caseModel = std::make_shared<PageModel>();
        auto caseLog = std::make_shared<Log>();
        Driver driver(View(AlertPage{caseModel, caseLog, c.withButtons}));
        // The alert is raised from the model, then settled, before its layer is checked.
        caseModel->_showAlert.set(true);
        driver.settle();
        ASSERT_EQ(driver.presented().size(), 1u);
        EXPECT_EQ(driver.presented()[0].kind, LayerKind::alert);
        EXPECT_EQ(driver.presented()[0].title, "Are you sure?");
        c.act(driver);
        EXPECT_EQ(*caseLog, c.expected);
        EXPECT_TRUE(driver.presented().empty());
        EXPECT_FALSE(caseModel->_showAlert.peek());
    }
}

class ErrorModel final : public notara::Observable {
public:
    // The alert shows while this holds a value; it starts empty.
    notara::Observed<std::optional<std::string>> _errorInAlert{*this, "errorInAlert", std::nullopt};
};

struct ErrorPage {
    std::shared_ptr<ErrorModel> model;
    View body() const {
        // The item-based overload builds the spec from the current value, here using the error
        // text as the title.
        return Text("Page").alert<std::string>(notara::bind(model, model->_errorInAlert), [](const std::string& error) {
            AlertSpec spec;
            spec.title = error;
            return spec;
        });
    }
};

TEST_F(Presentation, AnAlertShownForAnItemClearsTheItemWhenItCloses) {
    auto errors = std::make_shared<ErrorModel>();
    Driver driver(View(ErrorPage{errors}));
    errors->_errorInAlert.set("The preset could not be imported.");
    driver.settle();
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented()[0].title, "The preset could not be imported.");
    driver.press(Key::returnKey);
    EXPECT_TRUE(driver.presented().empty());
    // Closing the alert writes the optional back to nullopt.
    EXPECT_FALSE(errors->_errorInAlert.peek().has_value());
}

// A page whose sheet wants 570 points across where the window has them, and is taller
// than a small window: a title, a tall block and "Done".
struct TallSheetPage {
    // Starts true, so the sheet is up as soon as the Driver is built, with no opening step.
    State<bool> shown{true};
    View body() const {
        auto flag = shown;
        return Text("Page").sheet(flag.binding(), {}, [flag] {
            // The 600-point spacer makes the content taller than either window; the frame caps its
            // width at 570 before padding is added.
            return VStack(HorizontalAlignment::leading, std::nullopt,
                          {Text("Sheet title"), Spacer().frame(std::nullopt, 600),
                           Button("Done", [flag] { flag.set(false); })})
                .frame(FrameSpec{.idealWidth = 570, .maxWidth = 570, .alignment = Alignment::leading()})
                .padding();
        });
    }
};

// True when inner lies wholly within outer, shared edges included.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

TEST_F(Presentation, ASheetFitsTheWindowAndScrollsWhatIsTallerThanItCanBe) {
    struct SizeCase {
        Size window;
        Size sheet;
    };
    // The margin of 40 points stays free around the sheet; in a wide window it takes its
    // content's width (570 and the padding). Both windows are too short for the content.
    for (const auto& c : {SizeCase{{320, 240}, {240, 160}}, SizeCase{{800, 600}, {602, 520}}}) {
        SCOPED_TRACE(c.window.width);
        Driver driver(View(TallSheetPage{}), c.window);
        // The sheet is the only layer, shown from the start.
        ASSERT_EQ(driver.graph().layers().size(), 1u);
        const Rect panel = driver.graph().layers()[0]->frame;
        EXPECT_EQ(panel.size(), c.sheet);
        EXPECT_TRUE(inside(driver.require(Query::text("Sheet title")).frame, panel));
        // "Done" lies below the panel until the sheet scrolls to it; then it closes the sheet.
        const Identity done = driver.require(Query::role(Role::button)).identity;
        driver.scrollIntoView(done);
        // The graph dump is printed if the button is still outside the panel.
        EXPECT_TRUE(inside(driver.require(Query::role(Role::button)).frame, panel)) << driver.dump();
        driver.click(Query::text("Done"));
        EXPECT_TRUE(driver.presented().empty());
    }
}

// layer 0 shows nothing; 1 to 4 pick the sheet, alert, confirmation dialog or popover.
class LayeredModel final : public notara::Observable {
public:
    notara::Observed<int> _choice{*this, "choice", 0};
    notara::Observed<int> _layer{*this, "layer", 0};
};

// A pop-up picker and a view with a context menu, under a sheet, an alert, a confirmation
// dialog or a popover that the model's `layer` brings up (1 to 4).
struct LayeredPage {
    std::shared_ptr<LayeredModel> model;
    View body() const {
        auto m = model;
        // The binding reads true while the model's layer equals this one. Writing false resets it
        // to 0 only if that layer is still current, so a closing layer never clears one raised
        // after it.
        const auto shows = [m](int layer) {
            return Binding<bool>([m, layer] { return m->_layer.get() == layer; },
                                 [m, layer](bool shown) {
                                     if (!shown && m->_layer.peek() == layer) m->_layer.set(0);
                                 });
        };
        return VStack({Picker<int>("Profile", notara::bind(m, m->_choice),
                                   {Option<int>("sRGB", 0), Option<int>("Studio", 1)}),
                       Text("Tile").contextMenu([m] { return Button("Forget", [m] { m->_choice.set(9); }); })})
            .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
            .sheet(shows(1), {}, [] { return Text("Sheet"); })
            .alert(shows(2), AlertSpec{.title = "Alert"})
            .confirmationDialog(shows(3), AlertSpec{.title = "Dialog"})
            .popover(shows(4), [] { return Text("Popover"); });
    }
};

// A modal layer that comes up while a menu is open closes the menu beneath it, choosing
// nothing: it is not left half hidden under the layer, nor open once the layer has closed.
// A popover is no modal layer: the menu stays.
TEST_F(Presentation, AModalLayerClosesTheMenusBeneathIt) {
    struct Case {
        const char* what;
        int layer;
        bool contextMenu;
        bool menuStays;
    };
    const Case cases[] = {
        {"sheet over a pop-up menu", 1, false, false},
        {"alert over a pop-up menu", 2, false, false},
        {"confirmation dialog over a pop-up menu", 3, false, false},
        {"sheet over a context menu", 1, true, false},
        {"alert over a context menu", 2, true, false},
        {"popover beside a pop-up menu", 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = std::make_shared<LayeredModel>();
        Driver driver(View(LayeredPage{model}));
        if (c.contextMenu) {
            driver.rightClick(Query::text("Tile"));
        } else {
            driver.click(Query::label("Profile"));
        }
        // One layer before the modal one comes: the open menu.
        ASSERT_EQ(driver.presented().size(), 1u);
        model->_layer.set(c.layer);
        driver.settle();
        const auto presented = driver.presented();
        const bool menuOpen =
            std::ranges::any_of(presented, [](const auto& item) { return item.kind == LayerKind::menu; });
        EXPECT_EQ(menuOpen, c.menuStays);
        // A kept menu stands beside the popover, making two; otherwise only the modal layer is
        // left.
        EXPECT_EQ(presented.size(), c.menuStays ? 2u : 1u);
        model->_layer.set(0);
        driver.settle();
        // Clearing the layer leaves the kept menu, or nothing at all.
        EXPECT_EQ(driver.presented().size(), c.menuStays ? 1u : 0u);
        // A choice still at 0 shows that neither a pop-up row nor Forget ran when the menu closed.
        EXPECT_EQ(model->_choice.peek(), 0) << "nothing was chosen";
    }
}

}  // namespace
}  // namespace zentra
