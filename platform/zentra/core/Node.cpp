/*
 * Orders a node's children for painting, finds the first text shown in a subtree, and keeps one
 * process-wide registry of named bitmaps with a count of every registration.
 */
#include "platform/zentra/core/Node.h"

#include "platform/zentra/core/Image.h"

#include <algorithm>
#include <map>

namespace zentra {

std::vector<const Node*> paintOrder(const Node& node) {
    std::vector<const Node*> order;
    order.reserve(node.children.size());
    for (const auto& child : node.children) order.push_back(child.get());
    // A background holds its view as child 0 and the decoration as child 1; swapping them draws
    // the decoration first.
    if (node.kind == NodeKind::background && order.size() == 2) std::swap(order[0], order[1]);
    // A mask is not drawn itself; it only shapes what it masks.
    if (node.kind == NodeKind::mask && order.size() == 2) order.pop_back();
    // Stable, so children with equal zIndex keep the order set above.
    std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) { return a->zIndex < b->zIndex; });
    return order;
}

std::string firstText(const Node& node) {
    if (const auto* text = node.as<TextContent>(); text && !text->text.empty()) return text->text;
    for (const auto& child : node.children) {
        // Depth first: a child's whole subtree is searched before its next sibling.
        if (auto text = firstText(*child); !text.empty()) return text;
    }
    return {};
}

namespace {
std::map<std::string, std::shared_ptr<const Bitmap>>& assets() {
    static std::map<std::string, std::shared_ptr<const Bitmap>> registry;
    return registry;
}

std::uint64_t& registrations() {
    static std::uint64_t count = 0;
    return count;
}
}  // namespace

void registerAsset(const std::string& name, std::shared_ptr<const Bitmap> bitmap) {
    // Registering a name again replaces its bitmap and still counts as a registration.
    assets()[name] = std::move(bitmap);
    ++registrations();
}

std::uint64_t assetRegistrations() { return registrations(); }

std::shared_ptr<const Bitmap> asset(const std::string& name) {
    auto it = assets().find(name);
    // An unknown name gives null.
    return it == assets().end() ? nullptr : it->second;
}

}  // namespace zentra
