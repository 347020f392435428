#include "shell/GeometryPreferenceReader.h"
#include "shell/StandardSectionHeaderTextView.h"
#include "shell/TextFieldRepresentable.h"

#include "platform/Notara.h"
#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Query;

class ViewHelpers : public RuntimeTest {};

TEST_F(ViewHelpers, ASectionHeaderShowsItsTextVerbatimSmallSecondaryAndIndented) {
    // A text that looks like a localization key must not be looked up.
    Driver driver(zentra::VStack(zentra::HorizontalAlignment::leading, 0,
                                 {zentra::View(StandardSectionHeaderTextView{"DISPLAY_SECTION_TITLE"}),
                                  zentra::Text("row").foregroundStyle(zentra::HierarchicalLevel::secondary)}));
    const zentra::Node& header = driver.require(Query::text("DISPLAY_SECTION_TITLE"));
    const zentra::Node& row = driver.require(Query::text("row"));

    EXPECT_EQ(header.style->font, zentra::Font::subheadline);
    EXPECT_EQ(header.style->foreground, row.style->foreground);
    EXPECT_DOUBLE_EQ(header.frame.x - row.frame.x, 8);
}

// The width of the view the modifier is on, reported to its ancestors.
struct WidthKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, const std::function<Value()>& next) { zentra::keepFirst(value, next); }
};

// A view whose width is view state, so a test can change it and lay out again.
struct MeasuredBox {
    zentra::State<double> width{120};
    std::shared_ptr<std::vector<double>> seen;

    zentra::View body() const {
        auto box = zentra::ColorView(zentra::Color::black()).frame(width.get(), 30).accessibilityIdentifier("box");
        auto measured = modifier(box, GeometryPreferenceReader<WidthKey>{
                                          [](const zentra::GeometryProxy& geometry) { return geometry.size().width; }});
        auto seen = this->seen;
        auto state = width;
        return zentra::VStack({measured, zentra::Button("Wider", [state] { state.set(200); })})
            .onPreferenceChange<WidthKey>([seen](const double& value) { seen->push_back(value); });
    }
};

TEST_F(ViewHelpers, TheGeometryModifierReportsAtEveryLayoutWithoutChangingTheView) {
    auto seen = std::make_shared<std::vector<double>>();
    Driver driver(zentra::View(MeasuredBox{120, seen}));
    EXPECT_EQ(*seen, std::vector<double>{120});
    EXPECT_DOUBLE_EQ(driver.require(Query::identifier("box")).frame.width, 120);
    EXPECT_DOUBLE_EQ(driver.require(Query::identifier("box")).frame.height, 30);

    driver.click(Query::text("Wider"));

    EXPECT_EQ(*seen, (std::vector<double>{120, 200}));
}

// The model behind a hosted field: the bound name and a counter whose writes make the
// parent view evaluate again.
class NameModel : public notara::Observable {
public:
    static std::shared_ptr<NameModel> make() { return std::shared_ptr<NameModel>(new NameModel()); }
    notara::Observed<std::string> _name{*this, "name", "Reference Monitor"};
    notara::Observed<int> _generation{*this, "generation", 0};

private:
    NameModel() = default;
};

struct NameForm {
    std::shared_ptr<NameModel> model;
    zentra::View body() const {
        auto generation = zentra::Text("generation " + std::to_string(model->_generation.get()));
        return zentra::VStack(
            {generation, zentra::View(TextFieldRepresentable(notara::bind(model, model->_name), nullptr, 21))});
    }
};

TEST_F(ViewHelpers, AHostedFieldIsMadeOncePerIdentityAndNeverUpdatedFromTheBinding) {
    auto model = NameModel::make();
    Driver driver(zentra::View(NameForm{model}));
    const auto field = Query::role(zentra::Role::textField);
    EXPECT_EQ(driver.require(field).as<zentra::TextFieldContent>()->text, "Reference Monitor");

    driver.type(field, " 2");
    EXPECT_EQ(model->_name.peek(), "Reference Monitor 2");

    // A write from elsewhere and a new evaluation of the parent leave the field as it was.
    model->_name.set("Renamed elsewhere");
    model->_generation.set(1);
    driver.settle();
    ASSERT_TRUE(driver.exists(Query::text("generation 1")));
    EXPECT_EQ(driver.require(field).as<zentra::TextFieldContent>()->text, "Reference Monitor 2");

    driver.type(field, "!");
    EXPECT_EQ(model->_name.peek(), "Reference Monitor 2!");
}

}  // namespace
}  // namespace displays
