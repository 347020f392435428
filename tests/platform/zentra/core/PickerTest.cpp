#include "platform/Zentra.h"
#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/TextLayout.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zentra {
namespace {

class ChoicesModel final : public notara::Observable {
public:
    notara::Observed<std::vector<std::string>, notara::NeverEqual> _titles{
        *this, "titles", {"sRGB", "Display P3", "Studio"}};
    notara::Observed<int> _choice{*this, "choice", 0};
    notara::Observed<bool> _large{*this, "large", false};
};

// A pop-up picker whose options make their labels (with a tooltip) only when they show,
// and a segmented picker of the same titles.
struct ChoicesPage {
    std::shared_ptr<ChoicesModel> model;
    std::shared_ptr<int> labelsMade;
    View body() const {
        auto m = model;
        const auto& titles = m->_titles.get();
        std::vector<PickerEntry<int>> options, segments;
        for (int i = 0; i < int(titles.size()); ++i) {
            options.push_back(
                Option<int>(titles[std::size_t(i)], i, [made = labelsMade, title = titles[std::size_t(i)]] {
                    ++*made;
                    return Text(title).help("Profiles/" + title + ".icc");
                }));
            segments.push_back(Option<int>(titles[std::size_t(i)], i));
        }
        View popUp = Picker<int>("Profile", notara::bind(m, m->_choice), std::move(options));
        if (m->_large.get()) popUp = popUp.font(Font::title);
        return VStack({popUp, Picker<int>("Mode", notara::bind(m, m->_choice), std::move(segments))
                                  .pickerStyle(PickerStyleKind::segmented)});
    }
};

class Pickers : public RuntimeTest {
protected:
    std::shared_ptr<ChoicesModel> model = std::make_shared<ChoicesModel>();
    std::shared_ptr<int> labelsMade = std::make_shared<int>(0);

    static double widestTitle(const std::vector<std::string>& titles, const Font& font) {
        double widest = 0;
        for (const auto& title : titles) {
            TextContent text;
            text.text = title;
            widest = std::max(widest, measureText(text, font, -1).size.width);
        }
        return std::ceil(widest);
    }
};

// The width of a pop-up picker and of segments follows the widest option whenever the
// options or the font change, also back to a list measured before.
TEST_F(Pickers, PopUpAndSegmentsFollowTheirWidestOptionAsTheOptionsAndFontChange) {
    using namespace metrics;
    Driver driver(View(ChoicesPage{model, labelsMade}));
    const std::vector<std::string> shortTitles{"sRGB", "P3"};
    const std::vector<std::string> longTitles{"sRGB", "Calibrated Studio Display, warm white, 120 nits"};
    struct Step {
        const char* what;
        std::vector<std::string> titles;
        bool large;
    };
    const Step steps[] = {
        {"first list", {"sRGB", "Display P3", "Studio"}, false},
        {"a longer option", longTitles, false},
        {"short options: at least the pop-up's least width", shortTitles, false},
        {"the long list again", longTitles, false},
        {"a larger font", longTitles, true},
        {"the body font again", longTitles, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        model->_titles.set(step.titles);
        model->_large.set(step.large);
        driver.settle();
        const Font font = step.large ? Font::title : Font::body;
        const double widest = widestTitle(step.titles, font);
        EXPECT_EQ(driver.require(Query::label("Profile")).controlFrame.width,
                  std::max(kPopUpMinimumWidth, widest + 2 * kButtonPadding + kPopUpIndicator));
        const double segments =
            double(step.titles.size()) * (widestTitle(step.titles, Font::body) + 2 * kSegmentPadding);
        EXPECT_EQ(driver.require(Query::label("Mode")).controlFrame.width, segments);
    }
}

// Labels an option makes are made when the menu opens, not for the closed pop-up, and show
// there with their tooltips; choosing works by pointer and by keyboard.
TEST_F(Pickers, AClosedPopUpMakesNoOptionLabelsAndItsOpenMenuShowsThemAll) {
    Driver driver(View(ChoicesPage{model, labelsMade}));
    model->_titles.set({"sRGB", "Display P3", "Studio", "Wide Gamut"});
    driver.settle();
    EXPECT_EQ(*labelsMade, 0);

    driver.click(Query::label("Profile"));
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented()[0].kind, LayerKind::menu);
    for (const std::string title : {"sRGB", "Display P3", "Studio", "Wide Gamut"}) {
        SCOPED_TRACE(title);
        const auto rows = driver.findAll(Query::text(title));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(driver.node(rows.front())->accessibility->help, "Profiles/" + title + ".icc");
    }
    EXPECT_GE(*labelsMade, 4);
    driver.click(Query::text("Studio"));
    EXPECT_EQ(model->_choice.peek(), 2);
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(driver.require(Query::label("Profile")).as<PickerContent>()->selectedTitle, "Studio");

    // The arrows walk the open menu and Return chooses.
    driver.click(Query::label("Profile"));
    driver.press(Key::down);
    driver.press(Key::returnKey);
    EXPECT_EQ(model->_choice.peek(), 3);
}

// The first arrow in a menu opened by a click goes on from the checked row as though it stood
// there; a menu opened from the keyboard stands on the checked row already.
TEST_F(Pickers, TheFirstArrowGoesOnFromTheCheckedRow) {
    struct Case {
        const char* what;
        bool byKeyboard;
        std::vector<Key> keys;
        int chosen;
    };
    const Case cases[] = {
        {"down after a click", false, {Key::down}, 2},
        {"up after a click", false, {Key::up}, 0},
        {"down twice after a click", false, {Key::down, Key::down}, 3},
        {"opened by the keyboard", true, {}, 1},
        {"down after opening by the keyboard", true, {Key::down}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->_titles.set({"sRGB", "Display P3", "Studio", "Wide Gamut"});
        model->_choice.set(1);
        Driver driver(View(ChoicesPage{model, labelsMade}));
        if (c.byKeyboard) {
            driver.focus(Query::label("Profile"));
            driver.press(Key::space);
        } else {
            driver.click(Query::label("Profile"));
        }
        ASSERT_EQ(driver.presented().size(), 1u);
        for (Key key : c.keys) driver.press(key);
        driver.press(Key::returnKey);
        EXPECT_TRUE(driver.presented().empty());
        EXPECT_EQ(model->_choice.peek(), c.chosen);
    }
}

// A pop-up's menu offers the items it opened with. Evaluated again with the same options (one
// of them checked now) it stays open and each row chooses what it stands for now; when the
// options change, a row could stand for another option at the same place, so the menu closes
// choosing nothing, whatever the arrow keys stood on.
TEST_F(Pickers, AnOpenMenuClosesWhenItsPickersOptionsChange) {
    Driver driver(View(ChoicesPage{model, labelsMade}));
    driver.click(Query::label("Profile"));
    ASSERT_EQ(driver.presented().size(), 1u);
    model->_choice.set(1);
    model->_titles.set({"sRGB", "Display P3", "Studio"});
    driver.settle();
    ASSERT_EQ(driver.presented().size(), 1u) << "the same options: the menu stays open";
    driver.click(Query::text("Studio"));
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_EQ(model->_choice.peek(), 2);

    const std::vector<std::vector<std::string>> changes = {
        {"sRGB", "Studio", "Wide Gamut"},                // one went, one came at the same count
        {"sRGB", "Display P3", "Studio", "Wide Gamut"},  // one came
        {"sRGB", "Display P3"},                          // one went
    };
    for (const auto& titles : changes) {
        SCOPED_TRACE(titles.size());
        model->_titles.set({"sRGB", "Display P3", "Studio"});
        model->_choice.set(0);
        driver.settle();
        driver.click(Query::label("Profile"));
        ASSERT_EQ(driver.presented().size(), 1u);
        driver.press(Key::down);
        model->_titles.set(titles);
        driver.settle();
        EXPECT_TRUE(driver.presented().empty()) << "other options: the menu closes";
        driver.press(Key::returnKey);
        EXPECT_EQ(model->_choice.peek(), 0) << "nothing was chosen";
    }

    // Opened again, it offers the options there are now.
    driver.click(Query::label("Profile"));
    EXPECT_FALSE(driver.exists(Query::text("Studio")));
    driver.click(Query::text("Display P3"));
    EXPECT_EQ(model->_choice.peek(), 1);
}

}  // namespace
}  // namespace zentra
