#pragma once

#include "platform/zentra/core/GraphState.h"
#include "platform/zentra/core/ViewGraph.h"

#include <cstdint>
#include <functional>
#include <string_view>

// How often the views of one type that `graph` shows now were evaluated, all together.
inline std::uint64_t evaluationsOf(zentra::ViewGraph& graph, std::string_view typeName) {
    std::uint64_t count = 0;
    for (const auto& [identity, record] : graph.state().records) {
        const zentra::Node* node = graph.state().find(identity);
        if (node && node->typeName == typeName) count += record.evaluations;
    }
    return count;
}

// The same for the views of one type in the tree under `top`, `top` among them.
inline std::uint64_t evaluationsUnder(zentra::ViewGraph& graph, const zentra::Node& top, std::string_view typeName) {
    std::uint64_t count = 0;
    std::function<void(const zentra::Node&)> visit = [&](const zentra::Node& node) {
        if (node.typeName == typeName) {
            const auto record = graph.state().records.find(node.identity);
            if (record != graph.state().records.end()) count += record->second.evaluations;
        }
        for (const auto& child : node.children) visit(*child);
    };
    visit(top);
    return count;
}
