#pragma once

#include "platform/zentra/core/ViewGraph.h"

#include <string>

// The evaluated tree as indented text, one node per line with its kind, texts, ids, state
// and (optionally) its frame, then each presented layer. Snapshot tests compare it; people
// read it when a test fails. Main actor only.
namespace zentra {

struct DumpOptions {
    bool frames = true;
    bool wrappers = true;  // padding, frame and other wrapper nodes
};

std::string dumpTree(const Node& node, const DumpOptions& options = {});
std::string dumpGraph(const ViewGraph& graph, const DumpOptions& options = {});

}  // namespace zentra
