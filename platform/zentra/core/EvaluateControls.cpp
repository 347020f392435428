/*
 * Builds the node of each control kind from its description: buildControl picks the kind, fills
 * the node's content from the spec's bindings, the environment and the graph's live state (an
 * active drag, an edit session, open menu layers), then builds the label or options as children.
 * Buttons, pickers and links build their own children and return early; the other handled kinds
 * share one call to buildChildren at the end. A button with a custom style keeps a pressed flag in
 * the graph's state slots, which a closure view reads. Pickers also fold their entries into a key
 * that stands for the option list.
 */
#include "platform/zentra/core/Evaluate.h"

#include "platform/zentra/core/Controls.h"
#include "platform/zentra/core/Mix.h"
#include "platform/zentra/core/State.h"
#include "platform/zentra/core/Text.h"

#include <functional>
#include <string_view>

// Evaluation of the controls: their values read through their bindings (so the view that
// built them is a reader), their styles resolved from the environment, and their labels and
// options built as children.
namespace zentra::evaluation {

using detail::ViewDesc;

namespace {

// The slot of the pressed state that a styled button keeps beside its view state.
constexpr std::size_t kPressedSlot = ~std::size_t(0);

// Looks up the pressed flag stored under the button's identity at kPressedSlot, beside that
// identity's view state, creating it as false on first use. Later calls return the same box, so
// the style closure and whatever sets the flag share one value.
std::shared_ptr<detail::StateBox<bool>> pressedBox(GraphState& graph, Identity button) {
    auto& slot = graph.stateSlots[button][kPressedSlot];
    if (!slot) slot = std::make_shared<detail::StateBox<bool>>(false);
    return std::static_pointer_cast<detail::StateBox<bool>>(slot);
}

// Resolves the picker's style, where automatic becomes inline inside a menu and menu elsewhere. It
// then records every entry's info, builds the label and, for styles other than menu, one row per
// entry.
void buildPicker(GraphState& graph, Node& node, const ViewDesc& desc, const EnvironmentValues& env, int depth) {
    const auto& picker = *std::any_cast<const detail::PickerSpec&>(desc.spec).picker;
    PickerContent content;
    content.style = env.get<detail::PickerStyleKey>();
    if (content.style == PickerStyleKind::automatic) {
        content.style = env.get<detail::InMenuKey>() ? PickerStyleKind::inline_ : PickerStyleKind::menu;
    }
    content.labelHidden = env.get<detail::LabelsHiddenKey>();
    content.options.reserve(picker.entries.size());
    // The key starts from the entry count, then mixes in each entry's title hash with its kind (0
    // item, 1 divider, 2 section header). A retitled, added or reordered entry therefore gives
    // another key. If several entries are selected, the last one's title is kept.
    std::uint64_t key = mixIn(0x6f7074696f6e73ull, picker.entries.size());
    for (const auto& entry : picker.entries) {
        content.options.push_back(entry.info);
        if (entry.info.isSelected) content.selectedTitle = entry.info.title;
        const std::uint64_t kind = entry.info.isDivider ? 1 : entry.info.isSectionHeader ? 2 : 0;
        key = mixIn(key, mixIn(std::hash<std::string_view>()(entry.info.title), kind));
    }
    // A result of zero is stored as 1, so optionsKey is never 0.
    content.optionsKey = key ? key : 1;
    View label = desc.children.empty() ? View() : desc.children[0];
    // In a menu, a picker whose entries stand in it is a group: its title heads them as a
    // section header does, not as one more item.
    if (env.get<detail::InMenuKey>() && content.style != PickerStyleKind::menu && !desc.children.empty())
        label = label.font(Font::subheadline).foregroundStyle(HierarchicalLevel::secondary);
    // The label takes slot 0 under tag 1, or an empty View when there are no children.
    // KeepsWordsKey is set to true for it.
    node.children.push_back(
        build(graph, label, childIdentity(node.identity, 0, 1), env.with<detail::KeepsWordsKey>(true), depth));
    // The menu style keeps only the label as a child, and its entries live in content.options
    // alone. For the other styles, entry i is built at slot i + 1 under tag 2, so entry 0 lands at
    // slot 1 and never meets the label's slot.
    if (content.style != PickerStyleKind::menu) {
        for (std::size_t i = 0; i < picker.entries.size(); ++i) {
            const auto& entry = picker.entries[i];
            View row;
            if (entry.info.isDivider)
                row = detail::makeView(NodeKind::divider, {});
            else if (entry.info.isSectionHeader)
                row = Text(entry.info.title).font(Font::subheadline).foregroundStyle(HierarchicalLevel::secondary);
            else
                row = detail::makeView(NodeKind::pickerOption, PickerOptionContent{i, entry.info.isSelected},
                                       {entry.shownLabel()});
            auto option = build(graph, row, childIdentity(node.identity, i + 1, 2), env, depth);
            // Content and state are set again on the built node. Selection then follows the entry,
            // and a row is enabled only if both the environment and the entry allow it.
            if (option->kind == NodeKind::pickerOption) {
                option->content = PickerOptionContent{i, entry.info.isSelected};
                option->state.isSelected = entry.info.isSelected;
                option->state.isEnabled = option->state.isEnabled && entry.info.isEnabled;
            }
            node.children.push_back(std::move(option));
        }
    }
    node.content = std::move(content);
}

}  // namespace

// Answers true for every kind handled here and false for the rest, leaving the node untouched in
// that case.
bool buildControl(GraphState& graph, Node& node, const ViewDesc& desc, const EnvironmentValues& env, int depth) {
    switch (desc.kind) {
        case NodeKind::button: {
            const auto& spec = std::any_cast<const detail::ButtonSpec&>(desc.spec);
            const auto [styleKind, styleBody] = env.get<detail::ButtonStyleKey>();
            ButtonContent button;
            button.role = spec.role;
            button.style = styleKind;
            button.capsule = env.get<detail::CapsuleButtonKey>();
            // The button takes the flexible width inside an alert, or when the environment asks
            // for it directly.
            button.flexibleWidth = env.get<detail::InAlertKey>() || env.get<detail::FlexibleButtonKey>();
            // An explicit keyboard shortcut decides default or cancel first. Only without one does
            // a toolbar placement do so, e.g. confirmationAction makes it the default action.
            if (desc.attrs->shortcut) {
                button.isDefaultAction = desc.attrs->shortcut->kind == KeyboardShortcut::Kind::defaultAction;
                button.isCancelAction = desc.attrs->shortcut->kind == KeyboardShortcut::Kind::cancelAction;
            } else if (auto placement = env.get<detail::ToolbarPlacementKey>()) {
                button.isDefaultAction = *placement == ToolbarPlacement::confirmationAction;
                button.isCancelAction = *placement == ToolbarPlacement::cancellationAction;
            }
            node.content = button;
            View label = desc.children.empty() ? View() : desc.children[0];
            // pressed->get() runs inside the closure, not here, so the dependency on the flag
            // belongs to the closure view and not to the view that built the button.
            if (styleKind == ButtonStyleKind::custom && styleBody) {
                // The style's look depends on the pressed state, so it is a boundary of its own
                // that re-evaluates alone when the button is pressed or released.
                auto pressed = pressedBox(graph, node.identity);
                label = detail::closureView("ButtonStyle", [body = styleBody, label, pressed, role = spec.role] {
                    return body(ButtonConfiguration{label, pressed->get(), role});
                });
            }
            // The label, wrapped or not, sits at slot 0 under tag 3.
            node.children.push_back(
                build(graph, label, childIdentity(node.identity, 0, 3), env.with<detail::KeepsWordsKey>(true), depth));
            return true;
        }
        case NodeKind::toggle: {
            const auto& spec = std::any_cast<const detail::ToggleSpec&>(desc.spec);
            node.content =
                ToggleContent{spec.isOn.get(), env.get<detail::ToggleStyleKey>(), env.get<detail::LabelsHiddenKey>()};
            break;
        }
        case NodeKind::picker: buildPicker(graph, node, desc, env, depth); return true;
        case NodeKind::slider: {
            const auto& spec = std::any_cast<const detail::SliderSpec&>(desc.spec);
            SliderContent slider;
            slider.value = spec.value.get();
            slider.minimum = spec.minimum;
            slider.maximum = spec.maximum;
            slider.step = spec.options.step;
            slider.ticks = spec.options.ticks;
            // The slider counts as editing only while a drag targets this node's identity.
            slider.isEditing = graph.drag && graph.drag->target == node.identity;
            node.content = std::move(slider);
            break;
        }
        case NodeKind::menu: {
            const auto& spec = std::any_cast<const detail::MenuSpec&>(desc.spec);
            MenuContent menu;
            menu.title = spec.title;
            // The menu shows as open when any menu layer was presented by this node's identity.
            for (const auto& layer : graph.layers) {
                if (layer->layer.kind == LayerKind::menu && layer->layer.presenter == node.identity) menu.isOpen = true;
            }
            node.content = std::move(menu);
            break;
        }
        case NodeKind::textField: {
            const auto& spec = std::any_cast<const detail::TextFieldSpec&>(desc.spec);
            TextFieldContent field;
            field.placeholder = spec.placeholder;
            field.wraps = spec.axis == TextFieldAxis::vertical;
            // While this field has the edit session, the session's text and selection are shown
            // instead of the binding's value.
            if (graph.editing && graph.editing->field == node.identity) {
                field.text = graph.editing->text;
                field.caret = graph.editing->caret;
                field.anchor = graph.editing->anchor;
                field.isEditing = true;
                spec.text.get();  // still a reader, so outside writes refresh the field later
            } else {
                field.text = spec.text.get();
                // Outside editing, the caret and anchor both sit at the end, e.g. text "abc" gives
                // 3 for each, an empty selection.
                field.caret = field.anchor = field.text.size();
            }
            node.content = std::move(field);
            break;
        }
        case NodeKind::datePicker: {
            const auto& spec = std::any_cast<const detail::DatePickerSpec&>(desc.spec);
            const TimeOfDay time = spec.time.get();
            node.content = DatePickerContent{time.hour, time.minute, -1};
            break;
        }
        case NodeKind::link: {
            const auto& spec = std::any_cast<const detail::LinkSpec&>(desc.spec);
            node.content = LinkContent{spec.url, spec.isHelp};
            {
                AccessibilityInfo& info = node.accessibility.edit();
                // The link trait is added to the traits already set rather than replacing them.
                info.traits = info.traits | AccessibilityTrait::link;
            }
            // The children inherit the link color as their foreground.
            const EnvironmentValues linkEnv = env.with<detail::ForegroundKey>(Paint(SystemColor::link));
            buildChildren(graph, desc.children, node, linkEnv, depth);
            return true;
        }
        default: return false;
    }
    // Toggle, slider, menu, text field and date picker reach this point, and their children get
    // the environment unchanged.
    buildChildren(graph, desc.children, node, env, depth);
    return true;
}

}  // namespace zentra::evaluation
