/*
 * Covers when a write to an Observed field tells the tracking scopes that read it. The field's
 * Rule template argument decides whether a set counts as a change: by value, by shared_ptr
 * identity, element-wise over lists or maps, never equal, a comparator applied to the pointee, or
 * any stateless comparator type such as a lambda. mutate and the registrar's withMutation skip the
 * rule and always notify. A computed member that calls access and withMutation registers and
 * announces its own key alongside the stored field's key. ChangeCounter readers count how often
 * they are told.
 */
#include "tests/support/ChangeCounter.h"

#include "platform/Notara.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A display as the pane's models see it: equal to another exactly when the IDs match.
struct FakeDisplay {
    // Under SameDisplayID only the ID decides equality. The name lets the tests tell apart two
    // objects that share an ID.
    std::int32_t displayID;
    std::string name;
};
// Wrapped in Unwrapped, this comparator is applied to the pointees of DisplayRef. The cases below
// show that two nulls compare equal and a null against a display does not. In DisplayMapEqual it
// is applied to each entry's value.
struct SameDisplayID {
    bool operator()(const FakeDisplay& a, const FakeDisplay& b) const { return a.displayID == b.displayID; }
};
using DisplayRef = std::shared_ptr<FakeDisplay>;
using DisplayMap = std::map<std::int32_t, DisplayRef>;
using DisplayMapEqual = notara::MapEqual<notara::Unwrapped<SameDisplayID>>;

DisplayRef display(std::int32_t id, std::string name = "") {
    return std::make_shared<FakeDisplay>(FakeDisplay{id, std::move(name)});
}

// The defaulted == serves ByValue, while SameOrigin compares only x and y, so a change of size
// alone is silent.
struct Rect {
    double x, y, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};
using SameOrigin = decltype([](const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y; });

// Writes `written` over `initial` in a field under `Rule` that a scope has read; true when
// the scope was told.
template <class T, class Rule = notara::ByValue>
bool writeNotifies(T initial, T written) {
    // A bare registrar is enough to own a field; no Observable model is needed.
    notara::ObservationRegistrar registrar;
    notara::Observed<T, Rule> field{registrar, "field", std::move(initial)};
    bool told = false;
    // The scope reads the field once, so told can flip at most once.
    notara::withObservationTracking([&] { field.get(); }, [&] { told = true; });
    field.set(std::move(written));
    return told;
}

// Readers evaluate again on later main passes.
class ObservedTest : public RuntimeTest {};

struct EqualityCase {
    std::string_view name;
    std::function<bool()> writeNotifies;
    bool expected;
};

TEST_F(ObservedTest, WritesNotifyOnlyWhenTheFieldsRuleSeesADifference) {
    // The two tasks hold equal ints but are distinct allocations, which is what separates the
    // identity rule from the value rule.
    const auto task = std::make_shared<int>(1);
    const auto otherTask = std::make_shared<int>(1);
    const EqualityCase cases[] = {
        {"by value: equal number is silent", [] { return writeNotifies<int>(3, 3); }, false},
        {"by value: another number notifies", [] { return writeNotifies<int>(3, 4); }, true},
        {"by value: none over none is silent",
         [] { return writeNotifies<std::optional<int>>(std::nullopt, std::nullopt); }, false},
        {"by value: none over a value notifies", [] { return writeNotifies<std::optional<int>>(7, std::nullopt); },
         true},
        {"by identity: the same task is silent",
         [&] { return writeNotifies<std::shared_ptr<int>, notara::ByIdentity>(task, task); }, false},
        {"by identity: an equal but distinct task notifies",
         [&] { return writeNotifies<std::shared_ptr<int>, notara::ByIdentity>(task, otherTask); }, true},
        {"list by identity: the same tasks in another order notify",
         [&] {
             using Tasks = std::vector<std::shared_ptr<int>>;
             // ListEqual compares position by position, so swapping the same two pointers counts
             // as a change.
             return writeNotifies<Tasks, notara::ListEqual<notara::ByIdentity>>({task, otherTask}, {otherTask, task});
         },
         true},
        {"never equal: the same number notifies", [] { return writeNotifies<int, notara::NeverEqual>(1, 1); }, true},
        {"never equal: none over none notifies",
         [] {
             using Operation = std::optional<std::function<void(const FakeDisplay&)>>;
             // NeverEqual notifies without comparing, so even nullopt over nullopt tells the
             // reader.
             return writeNotifies<Operation, notara::NeverEqual>(std::nullopt, std::nullopt);
         },
         true},
        {"display ID: another object with the same ID is silent",
         [] {
             // The pointees differ only in name and share ID 1, so SameDisplayID sees no change.
             return writeNotifies<DisplayRef, notara::Unwrapped<SameDisplayID>>(display(1, "old"), display(1, "new"));
         },
         false},
        {"display ID: another ID notifies",
         [] { return writeNotifies<DisplayRef, notara::Unwrapped<SameDisplayID>>(display(1), display(2)); }, true},
        {"display ID: none over a display notifies",
         [] { return writeNotifies<DisplayRef, notara::Unwrapped<SameDisplayID>>(display(1), nullptr); }, true},
        {"display ID: both none is silent",
         [] { return writeNotifies<DisplayRef, notara::Unwrapped<SameDisplayID>>(nullptr, nullptr); }, false},
        {"lambda rule: a new size at the same origin is silent",
         [] {
             // Width and height change but the origin stays at (1, 2), so the lambda rule sees no
             // change.
             return writeNotifies<Rect, SameOrigin>({1, 2, 3, 4}, {1, 2, 30, 40});
         },
         false},
        {"lambda rule: a new origin notifies",
         [] {
             return writeNotifies<Rect, SameOrigin>({1, 2, 3, 4}, {0, 2, 3, 4});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.writeNotifies(), c.expected);
    }
}

struct MapCase {
    std::string_view name;
    std::function<DisplayMap()> written;
    bool notifies;
};

TEST_F(ObservedTest, DisplayMapComparesKeysAndDisplayIDsAndStoresEqualMapsSilently) {
    // Each case writes over a map holding IDs 1 and 2. New objects with the same IDs under the
    // same keys compare equal. A change in the key set, an entry with another ID, or a null entry
    // notifies.
    const MapCase cases[] = {
        {"same IDs, new objects",
         [] {
             return DisplayMap{{1, display(1, "new")}, {2, display(2, "new")}};
         },
         false},
        {"one more display",
         [] {
             return DisplayMap{{1, display(1)}, {2, display(2)}, {3, display(3)}};
         },
         true},
        {"one display fewer",
         [] {
             return DisplayMap{{1, display(1)}};
         },
         true},
        {"same count, another key",
         [] {
             return DisplayMap{{1, display(1)}, {3, display(3)}};
         },
         true},
        {"same keys, a value with another ID",
         [] {
             return DisplayMap{{1, display(1)}, {2, display(7)}};
         },
         true},
        {"a key now holding none",
         [] {
             return DisplayMap{{1, display(1)}, {2, nullptr}};
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notara::ObservationRegistrar registrar;
        notara::Observed<DisplayMap, DisplayMapEqual> allDisplaysMap{
            registrar, "allDisplaysMap", DisplayMap{{1, display(1, "old")}, {2, display(2, "old")}}};
        ChangeCounter readers([&] { allDisplaysMap.get(); });

        // The written map is kept so the check below can compare it with what the field stored.
        auto written = c.written();
        allDisplaysMap.set(written);

        EXPECT_EQ(readers.count(), c.notifies ? 1 : 0);
        // Silent or not, the new map is what is stored: later readers see the new objects.
        EXPECT_EQ(allDisplaysMap.peek(), written);
    }
}

TEST_F(ObservedTest, ExplicitMutationsNotifyWithoutAnEqualityTest) {
    notara::ObservationRegistrar registrar;
    // ByValue would treat an equal Rect as unchanged, yet each mutate below notifies.
    notara::Observed<Rect, notara::ByValue> screenRect{registrar, "screenRect", Rect{0, 0, 100, 100}};
    ChangeCounter readers([&] { screenRect.get(); });

    // A platform call that writes the same bounds through an out-parameter.
    screenRect.mutate([](Rect& rect) { rect.x = 0; });
    // Running to idle after each write lets the reader evaluate again and register anew, so the
    // next announcement is counted separately.
    runUntilIdle();
    EXPECT_EQ(readers.count(), 1);

    // Offsetting by (0, 0) writes the origin twice, and each write is announced.
    screenRect.mutate([](Rect& rect) { rect.x += 0; });
    runUntilIdle();
    screenRect.mutate([](Rect& rect) { rect.y += 0; });
    runUntilIdle();
    EXPECT_EQ(readers.count(), 3);

    // withMutation with an empty body still announces the key, which raises the count to 4.
    registrar.withMutation("screenRect", [] {});
    runUntilIdle();
    EXPECT_EQ(readers.count(), 4);

    // The plain equality-tested write of the same field stays silent.
    screenRect.set(Rect{0, 0, 100, 100});
    runUntilIdle();
    EXPECT_EQ(readers.count(), 4);
}

// A cut-down selection model: a stored selection and a computed member over it whose setter
// always announces itself, and whose reads register both keys.
class SelectionModel : public notara::Observable {
public:
    // access registers the computed key before the stored get adds _selectedDisplay, which gives
    // the two accesses the test expects, in that order.
    DisplayRef selectedDisplay() const {
        access("selectedDisplay");
        return _selectedDisplay.get();
    }
    // withMutation announces selectedDisplay whatever the stored rule decides, so computed readers
    // hear every call to the setter.
    void setSelectedDisplay(DisplayRef display) {
        withMutation("selectedDisplay", [&] { _selectedDisplay.set(std::move(display)); });
    }
    // What a rebuild does when it repairs the selection without going through the setter.
    void repairSelection(DisplayRef display) { _selectedDisplay.set(std::move(display)); }
    // No access call is made here, so readers of this method track only _selectedDisplay.
    const DisplayRef& storedSelection() const { return _selectedDisplay.get(); }

private:
    // Through Unwrapped, a new display object with the same ID is stored without notifying.
    notara::Observed<DisplayRef, notara::Unwrapped<SameDisplayID>> _selectedDisplay{*this, "_selectedDisplay"};
};

TEST_F(ObservedTest, ComputedMemberRegistersBothKeysAndNotifiesOnEither) {
    SelectionModel model;
    ChangeCounter computedReaders([&] { model.selectedDisplay(); });
    ChangeCounter storedReaders([&] { model.storedSelection(); });

    const auto id = model.observationRegistrar().id();
    EXPECT_EQ(computedReaders.tracking().accesses(),
              (std::vector<notara::Access>{{id, "selectedDisplay"}, {id, "_selectedDisplay"}}));

    // From null to display 1, both keys change and each reader is counted once.
    model.setSelectedDisplay(display(1));
    runUntilIdle();
    EXPECT_EQ(computedReaders.count(), 1);  // one notification although both keys changed
    EXPECT_EQ(storedReaders.count(), 1);

    // The stored rule sees ID 1 again and stays silent, so only the computed key is announced.
    model.setSelectedDisplay(display(1, "same ID"));
    runUntilIdle();
    EXPECT_EQ(computedReaders.count(), 2);  // the computed setter announces every write
    EXPECT_EQ(storedReaders.count(), 1);

    // Repair skips withMutation. The ID changes from 1 to 2, so the stored key tells both readers.
    model.repairSelection(display(2));
    runUntilIdle();
    EXPECT_EQ(computedReaders.count(), 3);  // through the stored key alone
    EXPECT_EQ(storedReaders.count(), 2);

    // The same ID written through repair notifies nobody, because the stored rule is silent and no
    // computed announcement is made.
    model.repairSelection(display(2, "same ID"));
    runUntilIdle();
    EXPECT_EQ(computedReaders.count(), 3);
    EXPECT_EQ(storedReaders.count(), 2);
}

}  // namespace
