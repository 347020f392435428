#pragma once

#include "core/Forward.h"

#include "platform/Notara.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace displays {

// The program's module name, which qualifies type names in descriptions ("Displays.BrightnessModule").
inline constexpr std::string_view kProgramModuleName = "Displays";

// Base of every per-display setting model. A display keeps its modules in its typeToModule
// map; a module refers to its display weakly, so a display dropped from the manager's map
// ends even while views still hold its modules (display() then answers null). All modules
// of one display compare equal. Main actor only.
class DisplayModule : public notara::Observable, public std::enable_shared_from_this<DisplayModule> {
public:
    explicit DisplayModule(const DisplayRef& display);
    virtual ~DisplayModule();

    // Identity: the display ID, whatever the class.
    DisplayID displayID() const { return _displayID; }
    DisplayID id() const { return _displayID; }
    friend bool operator==(const DisplayModule& a, const DisplayModule& b) { return a._displayID == b._displayID; }

    // The display this module belongs to, or null once that display has ended.
    DisplayRef display() const { return _display.lock(); }

    // Only the ambient-adaptation module's answer is ever asked; the base answers true.
    virtual bool isVisible() const;
    // Re-reads the module's state after a rebuild; the base writes the update trace.
    virtual void update();
    // Start and stop live monitoring; the base writes the activate and deactivate traces.
    virtual void activate();
    virtual void deactivate();

    // The class name ("BrightnessModule"); subclasses answer their own.
    virtual std::string_view typeName() const;
    // The default textual description: the type name qualified by the program's module name.
    std::string description() const;

private:
    void writeTrace(std::string_view verb, const char* function) const;

    std::weak_ptr<Display> _display;
    const DisplayID _displayID;
};

// Equality rule of observed fields that hold a module: by display ID, none equal to none.
struct SameModuleDisplay {
    bool operator()(const DisplayModuleRef& a, const DisplayModuleRef& b) const {
        if (!a || !b) return !a && !b;
        return *a == *b;
    }
};

}  // namespace displays

template <>
struct std::hash<displays::DisplayModule> {
    std::size_t operator()(const displays::DisplayModule& module) const noexcept {
        return std::hash<displays::DisplayID>{}(module.displayID());
    }
};
