/*
 * Implements the base module's defaults. Each lifecycle hook only writes an info trace naming the
 * module and its display, and description joins the program's module name to the subclass's
 * typeName.
 */
#include "core/DisplayModule.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"

namespace displays {

DisplayModule::DisplayModule(const DisplayRef& display) : _display(display), _displayID(display->displayID()) {}

DisplayModule::~DisplayModule() = default;

bool DisplayModule::isVisible() const { return true; }

void DisplayModule::update() { writeTrace("update", "update()"); }

void DisplayModule::activate() { writeTrace("activate", "activate()"); }

void DisplayModule::deactivate() { writeTrace("deactivate", "deactivate()"); }

std::string_view DisplayModule::typeName() const { return "DisplayModule"; }

std::string DisplayModule::description() const {
    std::string text(kProgramModuleName);
    text += '.';
    text += typeName();
    return text;
}

void DisplayModule::writeTrace(std::string_view verb, const char* function) const {
    // The display is held weakly, so once it has ended the trace names no display and the text
    // after "for" is empty.
    const auto display = _display.lock();
    const std::string name = display ? display->localizedName() : std::string();
    logConstant(ulog::Level::info, "-> " + std::string(verb) + " [" + description() + "] for " + name, function);
}

}  // namespace displays
