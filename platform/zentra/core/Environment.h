#pragma once

#include "platform/zentra/core/Color.h"
#include "platform/zentra/core/Node.h"
#include "platform/zentra/core/ViewId.h"

#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

class ZqWindow;

// Environment values: settings that flow down the view tree from where they are set
// (.environment<Key>(value), .font(...), .disabled(...)) to every view inside. A key is any
// type with a `Value` and a `static Value defaultValue()`. Bodies read them with
// environment<Key>(). Main actor only.
namespace zentra {

// An immutable chain of set values; setting a key makes a new chain that shares the rest.
class EnvironmentValues {
public:
    template <class Key>
    typename Key::Value get() const {
        static const std::size_t hash = std::type_index(typeid(Key)).hash_code();
        if (const std::any* value = find(typeid(Key), hash)) return std::any_cast<typename Key::Value>(*value);
        return Key::defaultValue();
    }
    // Compares two values of one key; none when the value type has no equality.
    using Equality = bool (*)(const std::any&, const std::any&);
    template <class Key>
    static Equality equalityOf() {
        using Value = typename Key::Value;
        if constexpr (std::equality_comparable<Value>) {
            return [](const std::any& a, const std::any& b) {
                return std::any_cast<const Value&>(a) == std::any_cast<const Value&>(b);
            };
        } else {
            return nullptr;
        }
    }

    template <class Key>
    EnvironmentValues with(typename Key::Value value) const {
        return with(typeid(Key), std::any(std::move(value)), equalityOf<Key>());
    }
    EnvironmentValues with(std::type_index key, std::any value, Equality equal) const;
    const std::any* find(std::type_index key) const;
    // The same, with the key's hash code at hand: entries of other keys are passed over
    // without comparing type names.
    const std::any* find(std::type_index key, std::size_t hash) const;
    // Same keys set in the same order to equal values. Values without equality (actions)
    // compare equal only when they are the very same entry.
    bool equals(const EnvironmentValues& other) const;
    // Stands for this very chain without keeping it alive: what was read from the chain a
    // token stands for holds for an environment that is that chain (isChain). An empty
    // environment is no chain.
    std::weak_ptr<const void> token() const { return _head; }
    bool isChain(const std::weak_ptr<const void>& token) const {
        // While the token's entry lives, no other entry has its address.
        return _head != nullptr && token.lock() == _head;
    }

private:
    struct Entry {
        std::type_index key;
        std::size_t hash;  // the key's hash code
        std::any value;
        Equality equal;
        std::shared_ptr<const Entry> next;
    };
    std::shared_ptr<const Entry> _head;
};

// The environment where the running body's view stands; the default environment outside a
// body.
const EnvironmentValues& currentEnvironment();
template <class Key>
typename Key::Value environment() {
    return currentEnvironment().get<Key>();
}

// Closes the presentation the view stands in (a sheet, popover or file panel); does nothing
// outside one.
struct DismissAction {
    std::function<void()> action;
    void operator()() const {
        if (action) action();
    }
};
struct OpenURLAction {
    std::function<void(const std::string&)> action;
    void operator()(const std::string& url) const {
        if (action) action(url);
    }
};

// Calls a closure with the window that shows the view, or with none when the view stands in
// no window (a graph that was given none). The window is the one at the time of the call.
struct WithCurrentWindowAction {
    using Body = std::function<void(std::shared_ptr<ZqWindow>)>;
    std::function<void(const Body&)> action;
    void operator()(const Body& body) const {
        if (action) {
            action(body);
        } else if (body) {
            body(nullptr);
        }
    }
};

// Where links and the open-URL action go when no view sets its own; the host connects it to
// the workspace. The default records nothing and opens nothing.
void setSystemOpenURLHandler(std::function<void(const std::string&)> handler);
void openURLWithSystem(const std::string& url);

enum class Material { menu, sidebar, headerView, windowBackground };

struct DismissKey {
    using Value = DismissAction;
    static Value defaultValue() { return {}; }
};
struct OpenURLKey {
    using Value = OpenURLAction;
    static Value defaultValue() {
        return {[](const std::string& url) { openURLWithSystem(url); }};
    }
};
struct ColorSchemeKey {
    using Value = ColorScheme;
    static Value defaultValue() { return ColorScheme::light; }
};
struct ColorSchemeContrastKey {
    using Value = ColorSchemeContrast;
    static Value defaultValue() { return ColorSchemeContrast::standard; }
};
struct IsEnabledKey {
    using Value = bool;
    static Value defaultValue() { return true; }
};
struct LayoutDirectionKey {
    using Value = LayoutDirection;
    static Value defaultValue() { return LayoutDirection::leftToRight; }
};
struct BackgroundMaterialKey {
    using Value = std::optional<Material>;
    static Value defaultValue() { return std::nullopt; }
};
// Set by the graph for everything it shows; outside a graph it answers none.
struct WithCurrentWindowKey {
    using Value = WithCurrentWindowAction;
    static Value defaultValue() { return {}; }
};
// Whose menus the views inside open: the model a page stands for, set where the page is
// built. A menu that is open when the view that opened it stands for another owner (the next
// page's control at the same place) closes, choosing nothing. Empty: no owner.
struct MenuOwnerKey {
    using Value = ViewId;
    static Value defaultValue() { return {}; }
};
// Whether the view stands inside a presented sheet (set by the toolkit).
struct IsPresentedKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

}  // namespace zentra
