#pragma once

#include <string_view>

// The kinds of node in an evaluated tree. Every view a body builds becomes one node of these
// kinds; custom views become a `custom` node around the tree their body built. Wrapper kinds
// (padding to toolbar) hold the modified view as child 0 and their decoration, if any, as
// child 1. Values only.
namespace zentra {

enum class NodeKind {
    // structure
    root,
    custom,
    empty,
    vstack,
    hstack,
    zstack,
    grid,
    spacer,
    divider,
    // content
    text,
    label,
    image,
    shape,
    canvas,
    progress,
    // controls
    button,
    toggle,
    picker,
    pickerOption,
    slider,
    menu,
    menuItem,
    textField,
    datePicker,
    link,
    // containers
    form,
    section,
    formRow,
    labeledContent,
    list,
    listRow,
    table,
    tableRow,
    tableCell,
    tableHeader,
    scrollView,
    scrollReader,
    geometryReader,
    groupBox,
    // wrappers
    padding,
    frame,
    fixedSize,
    offset,
    position,
    aspectRatio,
    background,
    overlay,
    mask,
    safeAreaInset,
    toolbar,
    platformView
};

std::string_view kindName(NodeKind kind);

// The controls a person works as one piece (their label and parts belong to them): buttons,
// switches, pickers, sliders, menus, links, text fields and time pickers.
constexpr bool isControlKind(NodeKind kind) {
    switch (kind) {
        case NodeKind::button:
        case NodeKind::toggle:
        case NodeKind::picker:
        case NodeKind::slider:
        case NodeKind::menu:
        case NodeKind::link:
        case NodeKind::textField:
        case NodeKind::datePicker: return true;
        default: return false;
    }
}

}  // namespace zentra
