/*
 * Implements the integer, dictionary and value types of the property-list model. A dictionary
 * keeps its entries in a vector in insertion order. Single-key calls search that vector linearly,
 * while fromEntries and update build a FlatIndex of hashed keys mapping to vector positions, so
 * bulk work stays linear. Typed reads on a value dispatch on the variant's alternative and cross
 * between integer and real only through the exact-conversion helpers. description renders a whole
 * tree recursively into one line.
 */
#include "platform/plist/Value.h"

#include "platform/plist/ExactConversion.h"
#include "platform/plist/FlatIndex.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace plist {

// ---------------------------------------------------------------------------------------
// Integer

std::optional<std::int64_t> Integer::int64() const {
    // A signed integer always fits in int64. An unsigned one fits only up to INT64_MAX, so
    // fromUnsigned(2^63) reads as absent.
    if (_isUnsigned && _bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(_bits);
}

std::optional<std::uint64_t> Integer::uint64() const {
    // Only a signed integer with the sign bit set is negative. An unsigned integer returns its
    // bits unchanged.
    if (isNegative()) {
        return std::nullopt;
    }
    return _bits;
}

std::string Integer::description() const {
    // The same bits print differently by signedness: Integer(-1) prints -1, while
    // fromUnsigned(2^64-1) prints 18446744073709551615.
    return isNegative() ? std::to_string(static_cast<std::int64_t>(_bits)) : std::to_string(_bits);
}

// ---------------------------------------------------------------------------------------
// Dictionary

Dictionary::Dictionary() = default;
// Going through set() makes a repeated key keep its first position and take its last value.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& entry : entries) {
        set(entry.key, entry.value);
    }
}
Dictionary::Dictionary(const Dictionary&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary&) = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

// Returns the first match. set(), fromEntries and update never store one key twice, so the first
// match is the only one.
const Value* Dictionary::find(std::string_view key) const {
    auto found = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.key == key; });
    return found == _entries.end() ? nullptr : &found->value;
}

// Reuses the const search. The dictionary itself is not const here, so writing through the
// returned pointer is allowed.
Value* Dictionary::find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

std::size_t Dictionary::size() const { return _entries.size(); }
bool Dictionary::empty() const { return _entries.empty(); }
Dictionary::const_iterator Dictionary::begin() const { return _entries.begin(); }
Dictionary::const_iterator Dictionary::end() const { return _entries.end(); }

// Assigning through the found pointer keeps the key's position. Only an unknown key is appended.
void Dictionary::set(std::string key, Value value) {
    if (auto* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    _entries.push_back({std::move(key), std::move(value)});
}

namespace {

// Every index in this file hashes keys through this one function, so add() and find() agree on
// each key's hash.
std::size_t hashOfKey(std::string_view key) { return detail::mixedHash(std::hash<std::string_view>{}(key)); }

}  // namespace

Dictionary Dictionary::fromEntries(std::vector<Entry> entries) {
    Dictionary dictionary;
    // No entry moves once reserved, so the index may compare with the keys in place.
    dictionary._entries.reserve(entries.size());
    // The index holds at most one position per entry, and entries.size() bounds that count.
    detail::FlatIndex places(entries.size());
    for (auto& entry : entries) {
        const auto hash = hashOfKey(entry.key);
        // The predicate compares the key stored at a candidate position. On a hit only the value
        // is replaced, so entries a=1, b=2, a=3 give a=3 first and b=2 second.
        if (const auto* place =
                places.find(hash, [&](std::uint64_t at) { return dictionary._entries[at].key == entry.key; })) {
            dictionary._entries[*place].value = std::move(entry.value);
        } else {
            // The position is recorded before push_back, so it equals the index the new entry
            // receives.
            places.add(hash, dictionary._entries.size());
            dictionary._entries.push_back({std::move(entry.key), std::move(entry.value)});
        }
    }
    return dictionary;
}

// Indexes the existing keys once. It then applies each change through the index and removes erased
// entries in one stable pass at the end.
void Dictionary::update(std::span<const Change> changes) {
    if (changes.empty()) {
        return;
    }
    // Room for every key that may be appended, so that no entry moves while the index
    // compares with the keys in place.
    _entries.reserve(_entries.size() + changes.size());
    // Every existing entry is indexed first, so a change to an existing key finds its current
    // position.
    detail::FlatIndex places(_entries.size() + changes.size());
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        places.add(hashOfKey(_entries[i].key), i);
    }
    // Erased entries are removed at the end in one pass. Their keys stay in the index, and
    // a later set of such a key appends it anew and points the index at the new place.
    std::vector<bool> erased;
    for (const auto& change : changes) {
        const std::string& key = change.first;
        const std::optional<Value>& value = change.second;
        const auto hash = hashOfKey(key);
        auto* place = places.find(hash, [&](std::uint64_t at) { return _entries[at].key == key; });
        // A key still in the index but marked erased counts as absent. erased may be empty or
        // shorter than the position, which means the entry is not erased.
        const bool isPresent = place != nullptr && !(*place < erased.size() && erased[*place]);
        if (isPresent && value) {
            _entries[*place].value = *value;
        } else if (isPresent) {
            // Sizing to capacity also covers entries appended later in this call, because the
            // reserve above keeps every position below capacity. resize only adds false flags and
            // leaves earlier flags as they were.
            erased.resize(_entries.capacity(), false);
            erased[*place] = true;
        } else if (value) {
            // The key was erased earlier in this call. Its index slot now points at the new entry,
            // and the old entry stays marked for removal. For example, [a, b] with "erase a, set
            // a=5" ends as [b, a=5].
            if (place != nullptr) {
                *place = static_cast<std::uint32_t>(_entries.size());
            } else {
                places.add(hash, _entries.size());
            }
            _entries.push_back({key, *value});
        }
    }
    // Without erasures, no compaction is needed.
    if (erased.empty()) {
        return;
    }
    // Moves the kept entries forward in their order. erased spans the capacity, so every i here is
    // in range.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (!erased[i]) {
            if (kept != i) {
                _entries[kept] = std::move(_entries[i]);
            }
            ++kept;
        }
    }
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(kept), _entries.end());
}

// vector::erase shifts the later entries down, which keeps the insertion order of the rest.
bool Dictionary::erase(std::string_view key) {
    auto found = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.key == key; });
    if (found == _entries.end()) {
        return false;
    }
    _entries.erase(found);
    return true;
}

// Keys are unique in each dictionary, so equal sizes plus a matching value in b for every key of a
// means equality.
bool operator==(const Dictionary& a, const Dictionary& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Keys in the same order compare pairwise; otherwise `b` is indexed once, so that
    // comparing large dictionaries stays linear.
    std::unordered_map<std::string_view, const Value*> index;
    auto other = b.begin();
    for (auto entry = a.begin(); entry != a.end(); ++entry, ++other) {
        // The pairwise path applies only while no index exists. After the first mismatch, every
        // later key is looked up. For example, [x, y, z] against [x, z, y]: x compares pairwise,
        // then the index is built at y.
        if (index.empty() && entry->key == other->key) {
            if (!(entry->value == other->value)) {
                return false;
            }
            continue;
        }
        if (index.empty()) {
            index.reserve(b.size());
            for (const auto& candidate : b) {
                index.emplace(candidate.key, &candidate.value);
            }
        }
        auto found = index.find(entry->key);
        // A key missing from b, or an unequal value, decides the comparison at once.
        if (found == index.end() || !(*found->second == entry->value)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Value

std::string_view kindName(Kind kind) {
    // Covers every enumerator. The trailing return answers for values cast from outside the enum.
    switch (kind) {
        case Kind::dictionary: return "dictionary";
        case Kind::array: return "array";
        case Kind::string: return "string";
        case Kind::integer: return "integer";
        case Kind::real: return "real";
        case Kind::boolean: return "boolean";
        case Kind::data: return "data";
        case Kind::date: return "date";
    }
    return "unknown";
}

// An integer reads through Integer::int64. A real is accepted only when exactInt64 converts it
// exactly. Every other kind is absent.
std::optional<std::int64_t> Value::asInt64() const {
    if (const auto* integer = std::get_if<Integer>(&_storage)) {
        return integer->int64();
    }
    if (const auto* real = std::get_if<double>(&_storage)) {
        return exactInt64(*real);
    }
    return std::nullopt;
}

std::optional<std::int32_t> Value::asInt32() const {
    auto wide = asInt64();
    // Absent when the 64-bit read fails or when narrowToInt32 refuses the value.
    return wide ? narrowToInt32(*wide) : std::nullopt;
}

std::optional<std::uint64_t> Value::asUInt64() const {
    if (const auto* integer = std::get_if<Integer>(&_storage)) {
        return integer->uint64();
    }
    if (const auto* real = std::get_if<double>(&_storage)) {
        return exactUInt64(*real);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> Value::asUInt32() const {
    auto wide = asUInt64();
    return wide ? narrowToUInt32(*wide) : std::nullopt;
}

std::optional<double> Value::asDouble() const {
    if (const auto* real = std::get_if<double>(&_storage)) {
        return *real;
    }
    if (const auto* integer = std::get_if<Integer>(&_storage)) {
        // An integer reads as a double only when exactDouble accepts it.
        return exactDouble(*integer);
    }
    return std::nullopt;
}

std::optional<bool> Value::asBool() const {
    if (const auto* boolean = std::get_if<bool>(&_storage)) {
        return *boolean;
    }
    return std::nullopt;
}

std::optional<Integer> Value::asInteger() const {
    if (const auto* integer = std::get_if<Integer>(&_storage)) {
        return *integer;
    }
    return std::nullopt;
}

std::optional<Date> Value::asDate() const {
    if (const auto* date = std::get_if<Date>(&_storage)) {
        return *date;
    }
    return std::nullopt;
}

namespace {

void describe(const Value& value, std::ostream& out);

// Only the quote and the backslash are escaped. Every other byte, control bytes included, is
// written as it is.
void describeString(const std::string& text, std::ostream& out) {
    out << '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out << '\\';
        }
        out << c;
    }
    out << '"';
}

// %.17g prints enough digits to read the same double back.
std::string realText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    std::string text = buffer;
    // Keep reals recognisable as reals: 400.0 must not read like the integer 400.
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// Dictionaries render as {"k" = v; ...} and arrays as (a, b, ...). Each child is rendered by the
// same function.
void describe(const Value& value, std::ostream& out) {
    switch (value.kind()) {
        case Kind::dictionary: {
            out << '{';
            const char* separator = "";
            for (const auto& entry : *value.asDictionary()) {
                out << separator;
                describeString(entry.key, out);
                out << " = ";
                describe(entry.value, out);
                separator = "; ";
            }
            out << '}';
            break;
        }
        case Kind::array: {
            out << '(';
            const char* separator = "";
            for (const auto& element : *value.asArray()) {
                out << separator;
                describe(element, out);
                separator = ", ";
            }
            out << ')';
            break;
        }
        case Kind::string: describeString(*value.asString(), out); break;
        case Kind::integer: out << value.asInteger()->description(); break;
        case Kind::real: out << realText(*value.asDouble()); break;
        case Kind::boolean: out << (*value.asBool() ? "true" : "false"); break;
        case Kind::data: {
            // Each byte prints as two lowercase hex digits, so the bytes 0A FF print as <0aff>.
            static constexpr char kHex[] = "0123456789abcdef";
            out << '<';
            for (auto byte : *value.asData()) {
                out << kHex[byte >> 4] << kHex[byte & 0xF];
            }
            out << '>';
            break;
        }
        // A date shows its seconds since the reference date, formatted as a real.
        case Kind::date: out << "date(" << realText(value.asDate()->secondsSinceReferenceDate) << ')'; break;
    }
}

}  // namespace

std::string Value::description() const {
    std::ostringstream out;
    describe(*this, out);
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const Value& value) { return out << value.description(); }

}  // namespace plist
