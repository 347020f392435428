#pragma once

#include "platform/zentra/core/GraphState.h"
#include "platform/zentra/core/ViewGraph.h"

#include <cstdint>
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
