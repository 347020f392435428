/*
 * Specifies withObservationTracking. The first closure runs at once, and each observed get inside
 * it registers a tracker for that key with that object's registrar. The first later change to any
 * registered key calls the second closure once and removes the registration from every object. The
 * returned Tracking handle reports whether it is still pending, lists its accesses and can cancel
 * it, while dropping the handle leaves the registration in place. The tests cover ordering against
 * the store, writes made by the scope itself, nesting, cancelling during a notification, and
 * object lifetime.
 */
#include "platform/Notara.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A model with three plain observed numbers, held by shared_ptr like every model.
class Counters : public notara::Observable {
public:
    notara::Observed<int> x{*this, "x"};
    notara::Observed<int> y{*this, "y"};
    notara::Observed<int> z{*this, "z"};
};

TEST(ObservationTracking, TellsOnceAndForgetsTheRegistration) {
    auto model = std::make_shared<Counters>();
    int told = 0;
    // The closure runs now and reads x, so exactly one tracker is registered on x.
    auto tracking = notara::withObservationTracking([&] { model->x.get(); }, [&] { ++told; });
    EXPECT_TRUE(tracking.isPending());
    EXPECT_EQ(model->observationRegistrar().trackerCount("x"), 1u);

    // The first set fires the callback and clears the tracker. The second set finds nothing
    // registered, so told stays 1.
    model->x.set(1);
    model->x.set(2);

    EXPECT_EQ(told, 1);
    EXPECT_FALSE(tracking.isPending());
    EXPECT_EQ(model->observationRegistrar().trackerCount("x"), 0u);
}

TEST(ObservationTracking, FiresOnlyForMembersReadAndLeavesEveryOtherObject) {
    auto first = std::make_shared<Counters>();
    auto second = std::make_shared<Counters>();
    int told = 0;
    auto tracking = notara::withObservationTracking(
        [&] {
            first->x.get();
            first->x.get();  // a second read registers nothing more
            second->y.get();
        },
        [&] { ++told; });
    // Each object and key is listed once, in the order it was first read.
    EXPECT_EQ(tracking.accesses(), (std::vector<notara::Access>{{first->observationRegistrar().id(), "x"},
                                                                {second->observationRegistrar().id(), "y"}}));

    // A write to a key the scope never read, on either object, leaves the scope pending.
    first->y.set(5);
    second->x.set(5);
    EXPECT_EQ(told, 0);

    second->y.set(5);
    EXPECT_EQ(told, 1);
    // Firing through second's y also removed the tracker on first's x.
    EXPECT_EQ(first->observationRegistrar().trackerCount("x"), 0u);
}

TEST(ObservationTracking, CallbackRunsBeforeTheStore) {
    auto model = std::make_shared<Counters>();
    int seen = -1;
    // The callback reads with peek and sees the old value 0, so it runs before set stores 42.
    // Dropping the returned handle does not stop it.
    notara::withObservationTracking([&] { model->x.get(); }, [&] { seen = model->x.peek(); });
    model->x.set(42);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(model->x.peek(), 42);
}

TEST(ObservationTracking, WritesMadeByTheScopeItselfDoNotFireIt) {
    // A view may write a member it reads during its own evaluation.
    auto model = std::make_shared<Counters>();
    int told = 0;
    notara::withObservationTracking(
        [&] {
            model->x.get();
            // This write happens while the scope is still being evaluated. The test expects it not
            // to fire the scope, whereas the later set from outside does.
            model->x.set(model->x.peek() + 1);
        },
        [&] { ++told; });
    EXPECT_EQ(told, 0);
    model->x.set(10);
    EXPECT_EQ(told, 1);
}

struct NestingCase {
    std::string_view name;
    notara::Nesting nesting;
    bool outerTold;
};

// With withEnclosing, the inner scope's read of y also registers for the outer scope, so setting y
// tells both. With isolated, y belongs to the inner scope alone, and the outer scope hears only of
// x.
TEST(ObservationTracking, NestedScopeReadsCountForTheEnclosingScopeUnlessIsolated) {
    const NestingCase cases[] = {
        {"with enclosing", notara::Nesting::withEnclosing, true},
        {"isolated", notara::Nesting::isolated, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<Counters>();
        bool outerTold = false, innerTold = false;
        notara::withObservationTracking(
            [&] {
                model->x.get();
                notara::withObservationTracking([&] { model->y.get(); }, [&] { innerTold = true; }, c.nesting);
            },
            [&] { outerTold = true; });

        model->y.set(1);
        EXPECT_TRUE(innerTold);
        EXPECT_EQ(outerTold, c.outerTold);
    }
}

TEST(ObservationTracking, CancelledScopeIsNeverToldEvenMidNotification) {
    auto model = std::make_shared<Counters>();
    std::vector<std::string> told;
    // Declaring child before the parent registers lets the parent's callback capture it by
    // reference and cancel it.
    notara::Tracking child;
    // The parent's callback tears the child down, as a view that goes away with its parent.
    notara::withObservationTracking([&] { model->x.get(); },
                                    [&] {
                                        told.push_back("parent");
                                        child.cancel();
                                    });
    // Registration order is parent, child, early. Setting x tells the parent first, and the
    // parent's cancel must stop the child's call that is already due.
    child = notara::withObservationTracking([&] { model->x.get(); }, [&] { told.push_back("child"); });
    auto cancelledEarly = notara::withObservationTracking([&] { model->x.get(); }, [&] { told.push_back("early"); });
    // Cancelling before any change removes the tracker at once, which leaves two trackers on x.
    cancelledEarly.cancel();
    EXPECT_EQ(model->observationRegistrar().trackerCount("x"), 2u);

    model->x.set(1);

    EXPECT_EQ(told, (std::vector<std::string>{"parent"}));
    // After the set, the parent has fired, the child was cancelled, and neither remains on x.
    EXPECT_EQ(model->observationRegistrar().trackerCount("x"), 0u);
}

TEST(ObservationTracking, RegistrationNeitherKeepsAModelAliveNorOutlivesIt) {
    auto doomed = std::make_shared<Counters>();
    auto survivor = std::make_shared<Counters>();
    std::weak_ptr<Counters> weakDoomed = doomed;
    int told = 0;
    // The handle is dropped at once: the registration lives on with the objects read.
    notara::withObservationTracking(
        [&] {
            doomed->x.get();
            survivor->x.get();
        },
        [&told, weakDoomed] {
            ++told;
            EXPECT_TRUE(weakDoomed.expired());
        });
    // This scope read only the doomed object. Destroying that object ends the registration without
    // a call, so isPending turns false and told is not raised.
    auto onlyDoomed = notara::withObservationTracking([&] { doomed->x.get(); }, [&] { ++told; });

    // The trackers hold no strong reference, so reset destroys doomed. The first scope is still
    // registered with survivor, so survivor's set tells it once, and inside the callback
    // weakDoomed is already expired.
    doomed.reset();
    EXPECT_TRUE(weakDoomed.expired());
    EXPECT_FALSE(onlyDoomed.isPending());
    onlyDoomed.cancel();

    survivor->x.set(1);
    EXPECT_EQ(told, 1);
}

}  // namespace
