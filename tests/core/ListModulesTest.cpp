/*
 * Checks which setting modules the manager gives each display when the rule depends on the other
 * displays in the list. The tests cover ambient adaptation, colour profile against presets,
 * activation on a new main display, and a module whose update rebuilds the list. displaysWith
 * lists the map keys whose display carries a given module type, and addLinkedTablet adds one
 * connected device whose single display is built in.
 */
#include "tests/support/ManagerTest.h"

#include "core/Display.h"
#include "core/DisplayModule.h"

#include "platform/morvane/DisplayControl.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/windowserver/Jvs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

// The setting modules that the displays of the manager's list get, where the rules look at
// the other displays of the list.
namespace displays {
namespace {

using namespace std::chrono_literals;
using IDs = std::vector<DisplayID>;

// Walks the map in its own order, which gives ascending IDs as the expected lists assume.
IDs displaysWith(const DisplaysManager& manager, ModuleType type) {
    IDs ids;
    for (const auto& [displayID, display] : manager.allDisplaysMap()) {
        if (display->typeToModule().contains(type)) ids.push_back(displayID);
    }
    return ids;
}

// A linked tablet whose own screen is built into it.
void addLinkedTablet(sim::Scenario& scenario) {
    // Replaces the whole crossdeck section, so this device is the only linked one in the scenario.
    scenario.sections["crossdeck"] = nlohmann::json::parse(R"({"devices": [{
        "id": "6F1D2C3B-8A4E-4F5D-9C2B-1E0A7B6C5D4E", "name": "Studio Tablet", "model": "Pellin8,1",
        "typeIdentifier": "com.tavrel.pellin.8", "connected": true,
        "displays": [{"id": 1, "origin": {"x": 5760, "y": 0}, "size": {"width": 1366, "height": 1024},
                      "builtIn": true}]}]})");
}

struct AmbitintCase {
    std::string_view name;
    std::function<sim::Scenario()> scenario;
    IDs adapted;
};

TEST_F(ManagerTest, AmbientAdaptationGoesToTheBuiltInDisplayOrElseToTheMainOne) {
    // Per case: a built-in display of this computer wins even when it is not the main display.
    // Without one, the main display wins unless it is a TV, in which case the first ordinary
    // display wins. A linked device's built-in screen never counts.
    const AmbitintCase cases[] = {
        {"the built-in display of this computer", [] { return sim::defaultScenario(); }, {1}},
        {"a built-in display that does not carry the menu bar",
         [] {
             sim::Scenario scenario = rowOfDisplays(2);
             scenario.displays[1].isBuiltIn = true;
             return scenario;
         },
         {2}},
        {"no built-in display: the main display", [] { return rowOfDisplays(2); }, {1}},
        {"no built-in display, a linked tablet's own screen beside it",
         [] {
             sim::Scenario scenario = rowOfDisplays(2);
             addLinkedTablet(scenario);
             return scenario;
         },
         {1}},
        {"no built-in display and a TV as main: the first ordinary display",
         [] {
             sim::Scenario scenario = rowOfDisplays(3);
             scenario.displays[0].isTV = true;
             return scenario;
         },
         {2}},
        {"no built-in display, a TV as main and a linked tablet",
         [] {
             sim::Scenario scenario = rowOfDisplays(3);
             scenario.displays[0].isTV = true;
             addLinkedTablet(scenario);
             return scenario;
         },
         {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The runtime is reset for each case so that no state carries over from the previous case
        // before startWith builds its machine.
        runtime::reset(runtime::Mode::deterministic);
        startWith(c.scenario());
        EXPECT_EQ(displaysWith(manager(), ModuleType::ambitint), c.adapted);
        // A second rebuild of the same displays keeps the same modules.
        manager().rebuildDisplaysList();
        runUntilIdle();
        EXPECT_EQ(displaysWith(manager(), ModuleType::ambitint), c.adapted);
    }
}

TEST_F(ManagerTest, ADisplayWithPresetsGetsNoColourProfile) {
    start();
    // Display 1 has presets; 2 and the TV do not; the linked display wants the role picker alone.
    EXPECT_EQ(displaysWith(manager(), ModuleType::colorProfile), (IDs{2, 3}));
    EXPECT_EQ(displaysWith(manager(), ModuleType::presets), (IDs{1}));
    // This line records the inputs of the choice for display 1: presets true, so it gets no colour
    // profile.
    EXPECT_GE(countMessages("Display \u201CBuilt-in Display\u201D isBeamora: false, isTandel: false, hasPresets: true"),
              1u);
}

TEST_F(ManagerTest, ANewMainDisplayHasItsModulesActivatedThoughAnotherIsSelected) {
    startWith(rowOfDisplays(2));
    manager().setSelectedDisplay(manager().allDisplaysMap().at(2));
    sim::DisplaySpec added;
    added.id = 3;
    added.name = "Display 3";
    added.bounds = JvRectMake(-1920, 0, 1920, 1080);
    ASSERT_TRUE(sim::hotPlug(added));
    // Before the pane has heard of display 3, the window server gives it the menu bar.
    JvsDisplayConfigRef config = 0;
    // Moving display 3 to origin 0,0 and shifting displays 1 and 2 to the right makes 3 the main
    // display, while display 2 stays selected.
    ASSERT_EQ(JvsBeginDisplayConfiguration(&config), kJvsErrorSuccess);
    ASSERT_EQ(JvsConfigureDisplayOrigin(config, 3, 0, 0), kJvsErrorSuccess);
    ASSERT_EQ(JvsConfigureDisplayOrigin(config, 1, 1920, 0), kJvsErrorSuccess);
    ASSERT_EQ(JvsConfigureDisplayOrigin(config, 2, 3840, 0), kJvsErrorSuccess);
    JvsCompleteDisplayConfiguration(config);
    clearLog();
    advance(1s);

    ASSERT_EQ(manager().mainDisplay()->displayID(), 3);
    EXPECT_EQ(manager().selectedDisplay()->displayID(), 2);
    const auto modules = manager().allDisplaysMap().at(3)->typeToModule().size();
    ASSERT_GT(modules, 0u);
    EXPECT_EQ(countMessagesStartingWith("-> activate [Displays.BrightnessModule] for Display 3"), 1u);
    // Every module of display 3 must be activated exactly once, counted by lines ending in "] for
    // Display 3", even though display 2 is the selected one.
    std::size_t activations = 0;
    for (const auto& message : messages()) {
        activations += message.starts_with("-> activate [") && message.ends_with("] for Display 3");
    }
    EXPECT_EQ(activations, modules);
}

// A module whose update rebuilds the display list before it returns.
class RebuildingModule : public DisplayModule {
public:
    // The callback is stored and run first in update(), so the module's display can leave the map
    // while update is still running.
    RebuildingModule(const DisplayRef& display, std::function<void()> rebuild)
        : DisplayModule(display), _rebuild(std::move(rebuild)) {}
    void update() override {
        _rebuild();
        ++updates;
    }
    int updates = 0;

private:
    std::function<void()> _rebuild;
};

TEST_F(ManagerTest, ModuleUpdatesOutliveARebuildThatDropsTheirDisplay) {
    start();
    auto unplugged = manager().allDisplaysMap().at(2);
    // The test drops its own references to the module and the display, so only the manager's map
    // keeps them alive. The weak pointer then shows whether the module is freed once display 2 is
    // gone.
    auto module = std::make_shared<RebuildingModule>(unplugged, [this] { manager().rebuildDisplaysList(); });
    ModuleMap modules = unplugged->typeToModule();
    modules[ModuleType::hdr] = module;
    unplugged->setTypeToModule(std::move(modules));
    std::weak_ptr<RebuildingModule> watched = module;
    module.reset();
    unplugged.reset();
    ASSERT_TRUE(sim::unplug(2));

    // updateModules reaches RebuildingModule::update, whose rebuild removes display 2 while its
    // module is still running. The call must return, and after runUntilIdle the module must be
    // freed.
    manager().updateModules(ModuleType::hdr);
    EXPECT_FALSE(manager().allDisplaysMap().contains(2));
    runUntilIdle();
    EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace displays
