#include "platform/Zentra.h"
#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/Routing.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// How a person works the controls with the pointer and the keyboard: where a press lands,
// where keyboard focus goes, and what keys do to the focused control.
namespace zentra {
namespace {

class Levels final : public notara::Observable {
public:
    notara::Observed<double> _brightness{*this, "brightness", 0.5};
    notara::Observed<double> _underscan{*this, "underscan", 0};
};

struct BrightnessRow {
    std::shared_ptr<Levels> model;
    View body() const {
        auto m = model;
        return Form({Slider(notara::bind(m, m->_brightness), 0, 1,
                            SliderOptions{.label = Text("Brightness"),
                                          .minimumValueLabel = SystemImage("sun.min"),
                                          .maximumValueLabel = SystemImage("sun.max")}),
                     Slider(notara::bind(m, m->_underscan), 0, 10,
                            SliderOptions{.step = 1.0, .label = Text("Underscan"),
                                          .minimumValueLabel = Text("Off"), .maximumValueLabel = Text("More")})});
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
    const Node& sun = driver.require(Query::kind(NodeKind::image));
    driver.clickAt(sun.frame.center());
    EXPECT_EQ(levels->_brightness.peek(), 0.5);
    EXPECT_EQ(levels->_underscan.peek(), 0);

    // On the track a press moves the knob there.
    const Node& slider = driver.require(Query::label("Underscan"));
    const Rect track = slider.controlFrame;
    driver.clickAt({track.maxX() - 1, track.midY()});
    EXPECT_EQ(levels->_underscan.peek(), 10);
}

TEST_F(Interaction, TheKnobIsTakenWhereItStandsAndDraggedFromThere) {
    Driver driver(View(BrightnessRow{levels}), {500, 200});
    const Node& slider = driver.require(Query::label("Brightness"));
    const Point knob = routing::sliderKnobCentre(*slider.as<SliderContent>(), slider.controlFrame);
    // Pressed a little off its centre, the knob does not jump; dragged, it follows by the
    // distance moved.
    driver.drag({{knob.x + 4, knob.y}, {knob.x + 4, knob.y}});
    EXPECT_EQ(levels->_brightness.peek(), 0.5);
    const double span = slider.controlFrame.width - metrics::kSliderKnobDiameter;
    driver.drag({{knob.x - 3, knob.y}, {knob.x - 3 + span / 4, knob.y}});
    EXPECT_NEAR(levels->_brightness.peek(), 0.75, 1e-9);
}

}  // namespace
}  // namespace zentra
