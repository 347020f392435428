/*
 * Checks what a write through a two-way binding sets off for different kinds of model members. For
 * each write it counts the tracking readers of the binding that are told and the objectWillChange
 * signals that fire. SheetModel mixes notara observed fields, a computed member built from access
 * and withMutation, and a confluxa published field, so one table covers each member's own equality
 * and signalling rules. A second test checks that a constant binding ignores writes and that a
 * binding keeps its model alive after every other owner has let go.
 */
#include "tests/support/ChangeCounter.h"

#include "platform/Confluxa.h"
#include "platform/Notara.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A model with both observation styles and the kinds of member views bind to.
class SheetModel : public notara::Observable, public confluxa::ObservableObject {
public:
    notara::Observed<bool> _showSheet{*this, "showSheet"};
    // NeverEqual makes every write to this field notify, even when none is written over none.
    notara::Observed<std::optional<std::string>, notara::NeverEqual> _errorInAlert{*this, "errorInAlert"};
    confluxa::Published<double> titleHeight{*this, 0.0};

    // A computed member whose setter activates the preset on every write.
    int currentPreset() const {
        access("currentPreset");
        return _currentPreset.get();
    }
    // withMutation announces the computed key whatever value is written, so a write of the current
    // preset still tells readers. activations counts every write.
    void setCurrentPreset(int preset) {
        withMutation("currentPreset", [&] {
            _currentPreset.set(preset);
            ++activations;
        });
    }
    int activations = 0;

private:
    notara::Observed<int> _currentPreset{*this, "_currentPreset"};
};

// The pair that writeThrough returns: how many tracking readers were told and how many
// objectWillChange signals fired.
struct Told {
    int readers;
    int signals;
    friend bool operator==(const Told&, const Told&) = default;
};

// Reads through `binding` in a tracking scope, listens to the model's signal, then writes
// `value` through the binding.
template <class T>
Told writeThrough(const std::shared_ptr<SheetModel>& model, const notara::Binding<T>& binding, T value) {
    int signals = 0;
    auto subscription = model->objectWillChange().sink([&] { ++signals; });
    // The counter reads through the binding inside a tracking scope, and count reports how many
    // times the write told that scope.
    ChangeCounter readers([&] { binding.get(); });
    binding.set(std::move(value));
    return {readers.count(), signals};
}

struct BindingCase {
    std::string_view name;
    std::function<Told(const std::shared_ptr<SheetModel>&)> write;
    Told expected;
};

class BindingTest : public RuntimeTest {};

TEST_F(BindingTest, WritesThroughABindingFollowTheMembersOwnRules) {
    // Equal writes to an observed field tell nobody, while never-equal and computed members tell
    // the reader even when nothing changes. The published field signals objectWillChange even for
    // an equal value but tells no tracking reader. A constant binding does neither.
    const BindingCase cases[] = {
        {"observed field, equal value",
         [](const auto& model) { return writeThrough(model, notara::bind(model, model->_showSheet), false); },
         {0, 0}},
        {"observed field, new value",
         [](const auto& model) { return writeThrough(model, notara::bind(model, model->_showSheet), true); },
         {1, 0}},
        {"never-equal field, none over none",
         [](const auto& model) {
             return writeThrough(model, notara::bind(model, model->_errorInAlert), std::optional<std::string>{});
         },
         {1, 0}},
        {"computed member, the value already current",
         [](const auto& model) {
             notara::Binding<int> preset([model] { return model->currentPreset(); },
                                         [model](int value) { model->setCurrentPreset(value); });
             return writeThrough(model, preset, 0);
         },
         {1, 0}},
        {"published field, equal value",
         [](const auto& model) { return writeThrough(model, confluxa::bind(model, model->titleHeight), 0.0); },
         {0, 1}},
        {"constant binding",
         [](const auto& model) { return writeThrough(model, notara::Binding<bool>::constant(true), false); },
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh model, so counts and stored values from earlier cases cannot leak
        // in.
        auto model = std::make_shared<SheetModel>();
        EXPECT_EQ(c.write(model), c.expected);
    }
}

TEST_F(BindingTest, SheetBindingStoresThroughAndKeepsItsModelAlive) {
    auto model = std::make_shared<SheetModel>();
    std::weak_ptr<SheetModel> weakModel = model;
    auto isPresented = notara::bind(model, model->_showSheet);
    auto constant = notara::Binding<bool>::constant(true);

    isPresented.set(true);  // a button opens the sheet
    // The write to the constant binding is dropped: get still returns true below.
    constant.set(false);
    EXPECT_TRUE(model->_showSheet.peek());
    EXPECT_TRUE(constant.get());

    // Resetting drops only the test's own reference. The binding still owns the model, so the weak
    // pointer stays live and a later write still stores.
    model.reset();
    ASSERT_FALSE(weakModel.expired());
    isPresented.set(false);  // the sheet closes after its presenter let go of the model
    EXPECT_FALSE(isPresented.get());
}

}  // namespace
