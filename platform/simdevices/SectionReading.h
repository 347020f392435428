#pragma once

#include "platform/lattica/Geometry.h"
#include "platform/sim/JsonReader.h"
#include "platform/uuid/ZqUUID.h"

#include <optional>
#include <string_view>

// Reads shared by the device frameworks' scenario sections: strict like the rest of the
// loader, each failure naming the file and the JSON path. Used while a machine is made.
namespace sim {

// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"; anything else is refused.
ZqUUID readUUID(const JsonNode& node);
// { "x": 0, "y": 0 }
JvPoint readPoint(const JsonNode& node);
// { "width": 1920, "height": 1080 }, both positive.
JvSize readSize(const JsonNode& node);
// The value under `key` read by `read`, or `fallback` when the key is missing.
template <class T, class Read>
T readOr(ObjectReader& reader, std::string_view key, T fallback, Read read) {
    auto node = reader.field(key);
    return node.isPresent() ? read(node) : fallback;
}

}  // namespace sim
