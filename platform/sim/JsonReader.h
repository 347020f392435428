#pragma once

#include "platform/sim/ScenarioError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace sim {

class ObjectReader;

// One value of a scenario document with the file it came from and its path, for strict
// parsing: every typed read checks the JSON kind and range, and every failure throws a
// ScenarioFailure naming the file and path (the loader catches it). A node may be absent
// (a key that is not there). Cheap to copy; it points into a document that outlives it.
// Used by the scenario loader and by each framework's section parser, on any thread.
class JsonNode {
public:
    JsonNode(const nlohmann::json* value, std::string file, std::string path)
        : _value(value), _file(std::move(file)), _path(std::move(path)) {}

    bool isPresent() const { return _value != nullptr; }
    bool isNull() const { return _value == nullptr || _value->is_null(); }
    const std::string& file() const { return _file; }
    const std::string& path() const { return _path; }
    const nlohmann::json* raw() const { return _value; }

    // Throws a ScenarioFailure for this node's path.
    [[noreturn]] void fail(std::string message) const;

    // Typed reads. Numbers must be integral where an integer is asked for and must fit.
    bool asBool() const;
    std::int64_t asInt64() const;
    std::int32_t asInt32() const;
    std::uint32_t asUInt32() const;
    std::uint64_t asUInt64() const;
    double asDouble() const;
    float asFloat() const;
    std::string asString() const;
    // A string that must be one of `choices`; the error lists them.
    std::string asChoice(std::initializer_list<std::string_view> choices) const;

    // Arrays: each element with its path ("$.displays[2]").
    std::size_t arraySize() const;
    void forEachElement(const std::function<void(const JsonNode&)>& visit) const;

    // Objects: a reader that remembers which keys were read.
    ObjectReader object() const;

private:
    const nlohmann::json& require(bool (nlohmann::json::*isKind)() const noexcept, const char* kind) const;

    const nlohmann::json* _value;
    std::string _file;
    std::string _path;
};

// Reads one JSON object key by key and refuses, in finish(), any key nobody read: a
// misspelt key must not let a scenario pass for the wrong reason. Keys are reported in
// the document's sorted order, so the error names the same key on every run.
class ObjectReader {
public:
    explicit ObjectReader(const JsonNode& node);

    // The value under `key`; absent when missing.
    JsonNode field(std::string_view key);
    // The value under `key`; throws "missing key" when absent.
    JsonNode required(std::string_view key);
    bool has(std::string_view key) const;

    // Reads with a fallback when the key is missing (null counts as a value: a type error).
    bool get(std::string_view key, bool fallback) { return readOr(key, fallback, &JsonNode::asBool); }
    std::int32_t get(std::string_view key, std::int32_t fallback) { return readOr(key, fallback, &JsonNode::asInt32); }
    std::uint32_t get(std::string_view key, std::uint32_t fallback) {
        return readOr(key, fallback, &JsonNode::asUInt32);
    }
    std::int64_t get(std::string_view key, std::int64_t fallback) { return readOr(key, fallback, &JsonNode::asInt64); }
    std::uint64_t get(std::string_view key, std::uint64_t fallback) {
        return readOr(key, fallback, &JsonNode::asUInt64);
    }
    double get(std::string_view key, double fallback) { return readOr(key, fallback, &JsonNode::asDouble); }
    float get(std::string_view key, float fallback) { return readOr(key, fallback, &JsonNode::asFloat); }
    std::string get(std::string_view key, const std::string& fallback) {
        return readOr(key, fallback, &JsonNode::asString);
    }
    std::string get(std::string_view key, const char* fallback) { return get(key, std::string(fallback)); }
    std::optional<std::string> optionalString(std::string_view key);
    std::optional<std::int32_t> optionalInt32(std::string_view key);

    // Throws for the first key that was never read.
    void finish() const;
    const JsonNode& node() const { return _node; }

private:
    template <class T>
    T readOr(std::string_view key, T fallback, T (JsonNode::*read)() const) {
        auto value = field(key);
        return value.isPresent() ? (value.*read)() : fallback;
    }

    JsonNode _node;
    std::set<std::string, std::less<>> _read;
};

// The path of a member: "$.displays" + "name" gives "$.displays.name".
std::string memberPath(const std::string& parent, std::string_view key);

}  // namespace sim
