#include "platform/plist/BinaryEncoding.h"

#include "platform/plist/FlatIndex.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace plist {

namespace {

// Object markers: the high nibble is the type, the low one a size or a count.
constexpr std::uint8_t kFalse = 0x08;
constexpr std::uint8_t kTrue = 0x09;
constexpr std::uint8_t kInteger = 0x10;
constexpr std::uint8_t kReal = 0x20;
constexpr std::uint8_t kDate = 0x30;
constexpr std::uint8_t kData = 0x40;
constexpr std::uint8_t kAsciiString = 0x50;
constexpr std::uint8_t kUtf16String = 0x60;
constexpr std::uint8_t kArray = 0xA0;
constexpr std::uint8_t kDictionary = 0xD0;
// A count of 15 or more is written as an integer object after a marker of this low nibble.
constexpr std::uint8_t kCountFollows = 0x0F;

// The fewest of 1, 2, 4 or 8 bytes that hold `value`.
std::size_t bytesFor(std::uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFF) return 4;
    return 8;
}

// log2 of a size of 1, 2, 4, 8 or 16 bytes, as integer markers carry it.
std::uint8_t sizeExponent(std::size_t size) { return static_cast<std::uint8_t>(std::countr_zero(size)); }

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// A scalar as the writer shares it: two scalars are one object when kind, bits and bytes
// are all equal. Reals and dates compare by their bits, so 0.0 and -0.0 stay apart and
// equal NaNs are shared. `bytes` views text or data owned by the value being written.
struct ScalarKey {
    Kind kind;
    std::uint64_t bits = 0;
    bool isWideUnsigned = false;  // an integer above INT64_MAX, written in 16 bytes
    std::string_view bytes;

    friend bool operator==(const ScalarKey&, const ScalarKey&) = default;
};

std::size_t hashOf(const ScalarKey& key) {
    std::size_t seed = std::hash<std::string_view>{}(key.bytes);
    seed ^= std::hash<std::uint64_t>{}(key.bits) + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
    seed ^= (static_cast<std::size_t>(key.kind) << 1) | static_cast<std::size_t>(key.isWideUnsigned);
    return detail::mixedHash(seed);
}

// The bytes of a marker that carries `count`: in its low nibble, or in an integer after it.
std::size_t markerBytes(std::size_t count) { return count < kCountFollows ? 1 : 2 + bytesFor(count); }

// The bytes a text takes written: ASCII as it is, else UTF-16, at most two bytes for each
// byte of UTF-8.
std::size_t textBytesAtMost(std::string_view text) {
    const std::size_t units = isAscii(text) ? text.size() : 2 * text.size();
    return markerBytes(units) + units;
}

// What the writer allocates once, counted before it numbers anything: how many objects
// `value` holds at most (before sharing), how many references its containers make, and at
// most how many bytes its objects take written.
struct Sizes {
    std::size_t objects = 0;
    std::size_t references = 0;
    std::size_t objectBytes = 0;
};

void count(const Value& value, Sizes& sizes) {
    ++sizes.objects;
    if (const auto* dictionary = value.asDictionary()) {
        sizes.objects += dictionary->size();
        sizes.references += 2 * dictionary->size();
        sizes.objectBytes += markerBytes(dictionary->size());
        for (const auto& entry : *dictionary) {
            sizes.objectBytes += textBytesAtMost(entry.key);
            count(entry.value, sizes);
        }
    } else if (const auto* array = value.asArray()) {
        sizes.references += array->size();
        sizes.objectBytes += markerBytes(array->size());
        for (const auto& element : *array) count(element, sizes);
    } else if (const auto* text = value.asString()) {
        sizes.objectBytes += textBytesAtMost(*text);
    } else if (const auto* data = value.asData()) {
        sizes.objectBytes += markerBytes(data->size()) + data->size();
    } else {
        sizes.objectBytes += 17;  // the widest number: a marker and 16 bytes
    }
}

class Writer {
public:
    explicit Writer(const Value& root) : _root(root) {
        count(root, _sizes);
        _objects.reserve(_sizes.objects);
        _references.reserve(_sizes.references);
        _shared = detail::FlatIndex(_sizes.objects);
    }

    Data write() {
        add(_root);
        const std::uint64_t count = _objects.size();
        _referenceSize = bytesFor(count);

        // Room for the whole file at once: a large file is written without being copied
        // as it grows, and pages reserved beyond its end are never touched.
        const std::size_t body = kHeaderAndTrailerBytes + _sizes.objectBytes + _references.size() * _referenceSize;
        _out.reserve(body + count * bytesFor(body));
        _out.insert(_out.end(), {'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        std::vector<std::uint64_t> offsets;
        offsets.reserve(_objects.size());
        // A container's references follow those of the containers numbered before it.
        std::size_t nextReference = 0;
        for (const auto& object : _objects) {
            offsets.push_back(_out.size());
            writeObject(object, nextReference);
        }

        const std::uint64_t tableOffset = _out.size();
        const std::size_t offsetSize = bytesFor(tableOffset);
        for (auto offset : offsets) appendBigEndian(offset, offsetSize);

        // Trailer: five unused bytes, the sort version, the two sizes, then the object
        // count, the top object and where the offset table starts.
        _out.insert(_out.end(), 6, 0);
        _out.push_back(static_cast<std::uint8_t>(offsetSize));
        _out.push_back(static_cast<std::uint8_t>(_referenceSize));
        appendBigEndian(count, 8);
        appendBigEndian(0, 8);
        appendBigEndian(tableOffset, 8);
        return std::move(_out);
    }

private:
    static constexpr std::size_t kHeaderAndTrailerBytes = 8 + 32;

    // One object to write: a value, or a dictionary key when `value` is null. A container's
    // references, keys before values, are reserved in `_references` when it is numbered, so
    // they come in the order the containers are numbered.
    struct Object {
        const Value* value = nullptr;
        const std::string* key = nullptr;
    };

    // Numbers the objects of `value` depth first, the value itself first (so the top object
    // is 0), and answers its number. Containers are never shared; equal scalars are.
    std::uint64_t add(const Value& value) {
        if (const auto* dictionary = value.asDictionary()) {
            const auto number = push({&value, nullptr});
            const std::size_t first = _references.size();
            _references.resize(first + 2 * dictionary->size());
            std::size_t at = first;
            for (const auto& entry : *dictionary) _references[at++] = share({nullptr, &entry.key});
            for (const auto& entry : *dictionary) _references[at++] = add(entry.value);
            return number;
        }
        if (const auto* array = value.asArray()) {
            const auto number = push({&value, nullptr});
            const std::size_t first = _references.size();
            _references.resize(first + array->size());
            std::size_t at = first;
            for (const auto& element : *array) _references[at++] = add(element);
            return number;
        }
        return share({&value, nullptr});
    }

    static bool isWideUnsigned(Integer integer) {
        return integer.isUnsigned() &&
               integer.bits() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    }

    // The number of the scalar object equal to `object`, numbering it when it is the first.
    std::uint64_t share(const Object& object) {
        const auto key = keyOf(object);
        const auto hash = hashOf(key);
        if (const auto* number =
                _shared.find(hash, [&](std::uint64_t other) { return keyOf(_objects[other]) == key; })) {
            return *number;
        }
        _shared.add(hash, _objects.size());
        _objects.push_back(object);
        return _objects.size() - 1;
    }

    // What a scalar object is shared by.
    static ScalarKey keyOf(const Object& object) {
        if (object.value == nullptr) return {Kind::string, 0, false, *object.key};
        const Value& value = *object.value;
        switch (value.kind()) {
            case Kind::string: return {Kind::string, 0, false, *value.asString()};
            case Kind::integer: {
                const auto integer = *value.asInteger();
                return {Kind::integer, integer.bits(), isWideUnsigned(integer), {}};
            }
            case Kind::real: return {Kind::real, std::bit_cast<std::uint64_t>(*value.asDouble()), false, {}};
            case Kind::boolean: return {Kind::boolean, *value.asBool() ? 1u : 0u, false, {}};
            case Kind::date:
                return {Kind::date, std::bit_cast<std::uint64_t>(value.asDate()->secondsSinceReferenceDate), false, {}};
            case Kind::data: {
                const auto& data = *value.asData();
                return {Kind::data, 0, false,
                        std::string_view(reinterpret_cast<const char*>(data.data()), data.size())};
            }
            case Kind::dictionary:
            case Kind::array: break;
        }
        return {value.kind(), 0, false, {}};
    }

    std::uint64_t push(const Object& object) {
        _objects.push_back(object);
        return _objects.size() - 1;
    }

    void appendBigEndian(std::uint64_t value, std::size_t size) {
        std::uint8_t bytes[8];
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
        _out.insert(_out.end(), bytes, bytes + size);
    }

    // A marker with a count: in its low nibble when below 15, else in an integer after it.
    void appendMarker(std::uint8_t type, std::uint64_t count) {
        if (count < kCountFollows) {
            _out.push_back(static_cast<std::uint8_t>(type | count));
            return;
        }
        _out.push_back(type | kCountFollows);
        const auto size = bytesFor(count);
        _out.push_back(static_cast<std::uint8_t>(kInteger | sizeExponent(size)));
        appendBigEndian(count, size);
    }

    void appendReferences(std::size_t& nextReference, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) appendBigEndian(_references[nextReference + i], _referenceSize);
        nextReference += count;
    }

    void writeText(std::string_view text) {
        if (isAscii(text)) {
            appendMarker(kAsciiString, text.size());
            _out.insert(_out.end(), text.begin(), text.end());
            return;
        }
        // Big-endian UTF-16; the count is in code units. checkEncodable() let only valid
        // UTF-8 through, lone surrogates in their generalised form (TextChecks.h), which
        // go back to the units they were read from.
        std::vector<std::uint16_t> units;
        units.reserve(text.size());
        for (std::size_t at = 0; at < text.size();) {
            const auto lead = static_cast<unsigned char>(text[at]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            std::uint32_t point = length == 1   ? lead
                                  : length == 2 ? lead & 0x1F
                                  : length == 3 ? lead & 0x0F
                                                : lead & 0x07;
            for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
                point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
            }
            at += length;
            if (point >= 0x10000) {
                point -= 0x10000;
                units.push_back(static_cast<std::uint16_t>(0xD800 | (point >> 10)));
                units.push_back(static_cast<std::uint16_t>(0xDC00 | (point & 0x3FF)));
            } else {
                units.push_back(static_cast<std::uint16_t>(point));
            }
        }
        appendMarker(kUtf16String, units.size());
        for (auto unit : units) appendBigEndian(unit, 2);
    }

    // Integers as libplist writes them: non-negative ones in the fewest of 1, 2, 4 or 8
    // bytes, negative ones in 8, and those above INT64_MAX in the 16-byte form whose upper
    // half is zero, which readers take as unsigned.
    void writeInteger(Integer integer) {
        if (isWideUnsigned(integer)) {
            _out.push_back(static_cast<std::uint8_t>(kInteger | sizeExponent(16)));
            appendBigEndian(0, 8);
            appendBigEndian(integer.bits(), 8);
            return;
        }
        const auto size = integer.isNegative() ? 8 : bytesFor(integer.bits());
        _out.push_back(static_cast<std::uint8_t>(kInteger | sizeExponent(size)));
        appendBigEndian(integer.bits(), size);
    }

    void writeObject(const Object& object, std::size_t& nextReference) {
        if (object.value == nullptr) {
            writeText(*object.key);
            return;
        }
        const Value& value = *object.value;
        switch (value.kind()) {
            case Kind::dictionary: {
                const auto size = value.asDictionary()->size();
                appendMarker(kDictionary, size);
                appendReferences(nextReference, 2 * size);
                return;
            }
            case Kind::array: {
                const auto size = value.asArray()->size();
                appendMarker(kArray, size);
                appendReferences(nextReference, size);
                return;
            }
            case Kind::string: writeText(*value.asString()); return;
            case Kind::integer: writeInteger(*value.asInteger()); return;
            case Kind::real:
                _out.push_back(kReal | sizeExponent(8));
                appendBigEndian(std::bit_cast<std::uint64_t>(*value.asDouble()), 8);
                return;
            case Kind::boolean: _out.push_back(*value.asBool() ? kTrue : kFalse); return;
            case Kind::date:
                _out.push_back(kDate | sizeExponent(8));
                appendBigEndian(std::bit_cast<std::uint64_t>(value.asDate()->secondsSinceReferenceDate), 8);
                return;
            case Kind::data: {
                const auto& data = *value.asData();
                appendMarker(kData, data.size());
                _out.insert(_out.end(), data.begin(), data.end());
                return;
            }
        }
    }

    const Value& _root;
    Sizes _sizes;
    std::vector<Object> _objects;
    std::vector<std::uint64_t> _references;
    // The objects numbered so far by their sharing key.
    detail::FlatIndex _shared;
    std::size_t _referenceSize = 1;
    Data _out;
};

}  // namespace

Data encodeBinary(const Value& value) { return Writer(value).write(); }

}  // namespace plist
