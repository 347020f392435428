/*
 * Reads UUIDs, points and sizes from scenario JSON nodes, each failing through the node so that
 * the error names its place.
 */
#include "platform/simdevices/SectionReading.h"

namespace sim {

ZqUUID readUUID(const JsonNode& node) {
    auto text = node.asString();
    auto uuid = ZqUUID::fromString(text);
    if (!uuid) node.fail("\"" + text + "\" is not a UUID");
    return *uuid;
}

JvPoint readPoint(const JsonNode& node) {
    auto reader = node.object();
    JvPoint point{reader.required("x").asDouble(), reader.required("y").asDouble()};
    reader.finish();
    return point;
}

JvSize readSize(const JsonNode& node) {
    auto reader = node.object();
    JvSize size{reader.required("width").asDouble(), reader.required("height").asDouble()};
    reader.finish();
    // The negated comparisons also refuse NaN, which compares false, along with zero and negative
    // sizes.
    if (!(size.width > 0) || !(size.height > 0)) node.fail("a size must be positive");
    return size;
}

}  // namespace sim
