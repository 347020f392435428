#pragma once

#include "platform/zentra/core/Text.h"
#include "platform/zentra/core/View.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// Controls: buttons, toggles, pickers, sliders, menus, text fields, time pickers, links and
// progress indicators. Each takes its value through a Binding and writes it only through
// that binding. Built inside bodies on the main actor.
namespace zentra {

View Button(std::string title, std::function<void()> action, ButtonRole role = ButtonRole::none);
View Button(View label, std::function<void()> action, ButtonRole role = ButtonRole::none);

View Toggle(std::string title, Binding<bool> isOn);
View Toggle(View label, Binding<bool> isOn);

// One entry of a picker: an option with its tag, a divider, a section with a header, or an
// auxiliary item that runs an action and never becomes the selection.
template <class T>
struct PickerEntry {
    enum class Kind { option, divider, section, action };
    Kind kind = Kind::option;
    View label;
    std::function<View()> makeLabel;  // the label, made when the option shows
    std::string title;
    std::optional<T> tag;
    std::function<void()> action;
    std::vector<PickerEntry> children;
    bool isEnabled = true;
};
template <class T>
PickerEntry<T> Option(std::string title, T tag, View label = View()) {
    PickerEntry<T> e;
    e.title = std::move(title);
    e.tag = std::move(tag);
    e.label = std::move(label);
    return e;
}
// An option whose label costs to make (a tooltip worked out, say): the picker makes it
// only when the option shows, so a pop-up picker makes none while it is closed.
template <class T>
PickerEntry<T> Option(std::string title, T tag, std::function<View()> makeLabel) {
    PickerEntry<T> e;
    e.title = std::move(title);
    e.tag = std::move(tag);
    e.makeLabel = std::move(makeLabel);
    return e;
}
template <class T>
PickerEntry<T> PickerDivider() {
    PickerEntry<T> e;
    e.kind = PickerEntry<T>::Kind::divider;
    return e;
}
template <class T>
PickerEntry<T> PickerSection(std::string header, std::vector<PickerEntry<T>> entries) {
    PickerEntry<T> e;
    e.kind = PickerEntry<T>::Kind::section;
    e.title = std::move(header);
    e.children = std::move(entries);
    return e;
}
template <class T>
PickerEntry<T> PickerAction(std::string title, std::function<void()> action) {
    PickerEntry<T> e;
    e.kind = PickerEntry<T>::Kind::action;
    e.title = std::move(title);
    e.action = std::move(action);
    return e;
}

// The picker without its value type: options flattened in order, the selected index, and a
// chooser that writes the binding (always, also for the current value).
struct ErasedPicker {
    struct Entry {
        PickerOptionInfo info;
        View label;
        std::function<View()> makeLabel;  // when `label` is empty: makes it
        std::function<void()> choose;     // writes the tag, or runs the auxiliary action

        // What the option's row shows: its label, else the one it makes, else its title.
        View shownLabel() const;
    };
    std::vector<Entry> entries;
};
View Picker(View label, ErasedPicker picker);

// Takes the entries apart (their titles, labels and tags move into the picker); every
// option writes through one shared copy of the binding.
template <class T>
void flattenPicker(std::vector<PickerEntry<T>>& entries, const std::shared_ptr<const Binding<T>>& selection,
                   const T& current, ErasedPicker& out) {
    using Kind = typename PickerEntry<T>::Kind;
    for (auto& e : entries) {
        ErasedPicker::Entry entry;
        entry.info.title = std::move(e.title);
        entry.info.isEnabled = e.isEnabled;
        entry.label = std::move(e.label);
        entry.makeLabel = std::move(e.makeLabel);
        switch (e.kind) {
            case Kind::option:
                entry.info.isSelected = e.tag.has_value() && *e.tag == current;
                entry.choose = [selection, tag = std::move(*e.tag)] { selection->set(tag); };
                out.entries.push_back(std::move(entry));
                break;
            case Kind::divider:
                entry.info.isDivider = true;
                out.entries.push_back(std::move(entry));
                break;
            case Kind::section:
                entry.info.isSectionHeader = true;
                if (!entry.info.title.empty()) out.entries.push_back(std::move(entry));
                flattenPicker(e.children, selection, current, out);
                break;
            case Kind::action:
                entry.info.isAuxiliary = true;
                entry.choose = std::move(e.action);
                out.entries.push_back(std::move(entry));
                break;
        }
    }
}

template <class T>
View Picker(View label, Binding<T> selection, std::vector<PickerEntry<T>> entries) {
    ErasedPicker erased;
    const T current = selection.get();
    flattenPicker(entries, std::make_shared<const Binding<T>>(std::move(selection)), current, erased);
    return Picker(std::move(label), std::move(erased));
}
// Everything about a slider besides its value and range.
struct SliderOptions {
    std::optional<double> step{};
    View label{};
    View minimumValueLabel{};
    View maximumValueLabel{};
    std::function<void(bool)> onEditingChanged{};
    std::vector<double> ticks{};
};
View Slider(Binding<double> value, double minimum, double maximum, SliderOptions options = {});

// A pull-down menu; its content is built of Button, Toggle, Picker (shown inline), Section
// and Divider, and is evaluated when the menu opens.
View Menu(View label, std::function<View()> content);
View Menu(std::string title, std::function<View()> content);

// Turns the edited text into the committed one, or refuses it (the field then shows the
// last committed text again). `isPartialValid` may refuse single keystrokes.
struct TextFormatter {
    std::function<std::optional<std::string>(const std::string&)> commit;
    std::function<bool(const std::string&)> isPartialValid;
};
// How a field shows text longer than it is wide: on one line that scrolls sideways, or in
// lines wrapped to its width that scroll up and down (such a field takes the height offered).
enum class TextFieldAxis { horizontal, vertical };
// Plain fields write every edit to the binding; fields with a formatter write on Return and
// when they lose focus.
View TextField(std::string placeholder, Binding<std::string> text,
               std::optional<TextFormatter> formatter = std::nullopt, TextFieldAxis axis = TextFieldAxis::horizontal);

// A time picker's value: hour 0 to 23 and minute 0 to 59.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};
// Hour and minute only.
View DatePicker(std::string title, Binding<TimeOfDay> time);

View Link(std::string title, std::string url);
// The round help button that opens a help-book anchor.
View HelpLink(std::string anchor);

// none: indeterminate.
View ProgressView(std::optional<double> fraction = std::nullopt);

template <class T>
View Picker(std::string title, Binding<T> selection, std::vector<PickerEntry<T>> entries) {
    return Picker<T>(Text(std::move(title)), std::move(selection), std::move(entries));
}

}  // namespace zentra
