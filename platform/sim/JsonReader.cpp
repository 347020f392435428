/*
 * Strict typed reading of scenario JSON. Each JsonNode read first calls require to check presence
 * and kind, then converts with range checks. Every failure goes through fail, which throws a
 * ScenarioFailure carrying the file, path and message. ObjectReader records each key read through
 * field or its helpers, and finish then throws for any key never read, so a caller must read every
 * key it accepts before calling finish.
 */
#include "platform/sim/JsonReader.h"

#include <cmath>
#include <limits>

namespace sim {

namespace {

// Signed and unsigned integers both read "an integer", so the message does not depend on how the
// parser stored the number.
const char* kindName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a Boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        default: return "another kind of value";
    }
}

// nlohmann's parser stores non-negative integers as number_unsigned, so those take this branch:
// 3000000000 read as int32 exceeds 2147483647 and fails.
template <class T>
T checkedInteger(const JsonNode& node, const nlohmann::json& value, const char* what) {
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            node.fail(std::string("out of range for ") + what);
        return static_cast<T>(number);
    }
    // Only negative integers arrive here; any of them fails for an unsigned T, and for int64 the
    // range test cannot fail.
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (number < 0) node.fail(std::string("out of range for ") + what);
        } else {
            if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                number > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                node.fail(std::string("out of range for ") + what);
        }
        return static_cast<T>(number);
    }
    // Floats are refused even when whole, so 2.0 and 1.5 both give this message; fail never
    // returns.
    if (value.is_number_float()) node.fail(std::string("expected an integer, found a fractional number"));
    node.fail(std::string("expected an integer, found ") + kindName(value));
}

}  // namespace

std::string memberPath(const std::string& parent, std::string_view key) { return parent + "." + std::string(key); }

void JsonNode::fail(std::string message) const {
    throw ScenarioFailure(ScenarioError{_file, _path, std::move(message)});
}

// An absent node fails with "missing value"; otherwise the member predicate checks the kind, e.g.
// a string where a Boolean is wanted gives "expected a Boolean, found a string".
const nlohmann::json& JsonNode::require(bool (nlohmann::json::*isKind)() const noexcept, const char* kind) const {
    if (_value == nullptr) fail("missing value");
    if (!((*_value).*isKind)()) fail(std::string("expected ") + kind + ", found " + kindName(*_value));
    return *_value;
}

bool JsonNode::asBool() const { return require(&nlohmann::json::is_boolean, "a Boolean").get<bool>(); }

// is_number admits floats here so that checkedInteger can report a fractional number rather than a
// plain kind mismatch.
std::int64_t JsonNode::asInt64() const {
    return checkedInteger<std::int64_t>(*this, require(&nlohmann::json::is_number, "an integer"), "a 64-bit integer");
}
std::int32_t JsonNode::asInt32() const {
    return checkedInteger<std::int32_t>(*this, require(&nlohmann::json::is_number, "an integer"),
                                        "a signed 32-bit integer");
}
std::uint32_t JsonNode::asUInt32() const {
    return checkedInteger<std::uint32_t>(*this, require(&nlohmann::json::is_number, "an integer"),
                                         "an unsigned 32-bit integer");
}
std::uint64_t JsonNode::asUInt64() const {
    return checkedInteger<std::uint64_t>(*this, require(&nlohmann::json::is_number, "an integer"),
                                         "an unsigned 64-bit integer");
}

double JsonNode::asDouble() const {
    auto number = require(&nlohmann::json::is_number, "a number").get<double>();
    // Integer JSON values are accepted and converted; NaN and infinities are refused.
    if (!std::isfinite(number)) fail("expected a finite number");
    return number;
}

float JsonNode::asFloat() const {
    double number = asDouble();
    // Checked before narrowing: 1e39 fails, while a tiny value such as 1e-50 narrows to zero
    // without error.
    if (std::fabs(number) > std::numeric_limits<float>::max()) fail("out of range for a 32-bit float");
    return static_cast<float>(number);
}

std::string JsonNode::asString() const { return require(&nlohmann::json::is_string, "a string").get<std::string>(); }

std::string JsonNode::asChoice(std::initializer_list<std::string_view> choices) const {
    auto text = asString();
    std::string list;
    // The list is built while scanning, so it is complete only when nothing matched, the one case
    // that uses it.
    for (auto choice : choices) {
        if (choice == text) return text;
        list += list.empty() ? "" : ", ";
        list += "\"" + std::string(choice) + "\"";
    }
    fail("expected one of " + list + ", found \"" + text + "\"");
}

std::size_t JsonNode::arraySize() const { return require(&nlohmann::json::is_array, "an array").size(); }

void JsonNode::forEachElement(const std::function<void(const JsonNode&)>& visit) const {
    const auto& array = require(&nlohmann::json::is_array, "an array");
    for (std::size_t i = 0; i < array.size(); ++i) {
        visit(JsonNode(&array[i], _file, _path + "[" + std::to_string(i) + "]"));
    }
}

ObjectReader JsonNode::object() const {
    // The kind is checked once here, so ObjectReader's methods dereference raw() without further
    // checks.
    require(&nlohmann::json::is_object, "an object");
    return ObjectReader(*this);
}

ObjectReader::ObjectReader(const JsonNode& node) : _node(node) {}

// This does not mark the key as read, so a key only tested with has still fails finish.
bool ObjectReader::has(std::string_view key) const { return _node.raw()->contains(key); }

JsonNode ObjectReader::field(std::string_view key) {
    // The key counts as read before the lookup, so finish accepts it even if its value is never
    // converted.
    _read.emplace(key);
    auto found = _node.raw()->find(key);
    const nlohmann::json* value = found == _node.raw()->end() ? nullptr : &*found;
    return JsonNode(value, _node.file(), memberPath(_node.path(), key));
}

JsonNode ObjectReader::required(std::string_view key) {
    auto value = field(key);
    if (!value.isPresent()) _node.fail("missing key \"" + std::string(key) + "\"");
    return value;
}

std::optional<std::string> ObjectReader::optionalString(std::string_view key) {
    auto value = field(key);
    // Only a missing key gives nullopt; an explicit null reaches asString and fails.
    if (!value.isPresent()) return std::nullopt;
    return value.asString();
}

std::optional<std::int32_t> ObjectReader::optionalInt32(std::string_view key) {
    auto value = field(key);
    if (!value.isPresent()) return std::nullopt;
    return value.asInt32();
}

void ObjectReader::finish() const {
    // nlohmann::json keeps object keys sorted, so the first unread key in that order is reported,
    // under its own member path.
    for (const auto& [key, value] : _node.raw()->items()) {
        if (!_read.contains(key)) {
            JsonNode(&value, _node.file(), memberPath(_node.path(), key)).fail("unknown key \"" + key + "\"");
        }
    }
}

}  // namespace sim
