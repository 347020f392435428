/*
 * Turns a node tree into indented text. dump walks the tree depth first and writes one line per
 * shown node: two spaces of indent per shown ancestor, the line from describe, and optionally the
 * frame. Wrapper nodes that the options leave out are skipped, but their children still print.
 * dumpGraph prints the root tree, then for each layer a header line with its kind and title,
 * followed by that layer's tree one level in.
 */
#include "platform/zentra/core/TreeDump.h"

#include <cstdio>
#include <sstream>

namespace zentra {

namespace {

// %g gives short forms and rounds to six significant digits: 12.0 prints as 12, 0.5 as 0.5, and
// 1234567 as 1.23457e+06.
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Starts with the kind's name and the type name, then adds a field for each kind of content the
// node carries. The ids, accessibility texts and state flags follow in a fixed order, so a line
// changes only when the node does.
std::string describe(const Node& node) {
    std::string line(kindName(node.kind));
    if (!node.typeName.empty()) {
        line += ' ';
        line += node.typeName;
    }
    if (auto* text = node.as<TextContent>()) {
        line += " \"" + text->text + "\"";
        for (const auto& symbol : text->symbols) line += " symbol=" + symbol.name;
    }
    if (auto* toggle = node.as<ToggleContent>()) line += toggle->isOn ? " on" : " off";
    if (auto* picker = node.as<PickerContent>()) line += " selected=\"" + picker->selectedTitle + "\"";
    if (auto* slider = node.as<SliderContent>()) line += " value=" + number(slider->value);
    if (auto* field = node.as<TextFieldContent>()) line += " text=\"" + field->text + "\"";
    if (auto* time = node.as<DatePickerContent>())
        line += " time=" + std::to_string(time->hour) + ":" + std::to_string(time->minute);
    if (auto* image = node.as<ImageContent>()) {
        if (auto* symbol = std::get_if<SymbolImage>(&image->source)) line += " symbol=" + symbol->name;
        if (auto* named = std::get_if<NamedImage>(&image->source)) line += " asset=" + named->name;
    }
    if (auto* button = node.as<ButtonContent>()) {
        if (button->isDefaultAction) line += " [default]";
        if (button->isCancelAction) line += " [cancel]";
        if (button->role == ButtonRole::destructive) line += " [destructive]";
    }
    if (node.explicitId) line += " id=" + node.explicitId->text();
    if (!node.accessibility->identifier.empty()) line += " ax-id=" + node.accessibility->identifier;
    if (!node.accessibility->label.empty()) line += " ax-label=\"" + node.accessibility->label + "\"";
    if (!node.state.isEnabled) line += " [disabled]";
    if (node.state.isSelected) line += " [selected]";
    if (node.state.isFocused) line += " [focused]";
    if (node.state.isHidden) line += " [hidden]";
    return line;
}

// Depends on the enum's order: every kind declared from padding through aspectRatio counts as a
// wrapper.
bool isWrapper(NodeKind kind) { return kind >= NodeKind::padding && kind <= NodeKind::aspectRatio; }

void dump(const Node& node, const DumpOptions& options, int depth, std::ostringstream& out) {
    const bool shown = options.wrappers || !isWrapper(node.kind);
    if (shown) {
        out << std::string(std::size_t(depth) * 2, ' ') << describe(node);
        if (options.frames) {
            out << " (" << number(node.frame.x) << "," << number(node.frame.y) << " " << number(node.frame.width) << "x"
                << number(node.frame.height) << ")";
        }
        out << "\n";
    }
    // A skipped wrapper passes its own depth to its children, so leaving it out shifts nothing
    // else.
    for (const auto& child : node.children) dump(*child, options, shown ? depth + 1 : depth, out);
}

const char* layerName(LayerKind kind) {
    switch (kind) {
        case LayerKind::sheet: return "sheet";
        case LayerKind::alert: return "alert";
        case LayerKind::confirmationDialog: return "confirmationDialog";
        case LayerKind::popover: return "popover";
        case LayerKind::menu: return "menu";
        case LayerKind::filePanel: return "filePanel";
        case LayerKind::tooltip: return "tooltip";
    }
    // Reached only for a value outside the listed cases.
    return "layer";
}

}  // namespace

std::string dumpTree(const Node& node, const DumpOptions& options) {
    std::ostringstream out;
    dump(node, options, 0, out);
    return out.str();
}

std::string dumpGraph(const ViewGraph& graph, const DumpOptions& options) {
    std::ostringstream out;
    dump(graph.root(), options, 0, out);
    for (const Layer* layer : graph.layers()) {
        out << "layer " << layerName(layer->kind);
        if (!layer->title.empty()) out << " \"" << layer->title << "\"";
        out << "\n";
        // Depth 1 puts the layer's nodes under its header line. A layer without a root prints only
        // the header.
        if (layer->root) dump(*layer->root, options, 1, out);
    }
    return out.str();
}

}  // namespace zentra
