#include "platform/plist/Coding.h"

#include "platform/plist/BinaryDecoding.h"
#include "platform/plist/BinaryEncoding.h"
#include "platform/plist/InputGuard.h"
#include "platform/plist/TextChecks.h"

#include <plist/plist.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>

namespace plist {

namespace {

// ---------------------------------------------------------------------------------------
// libplist handles

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
using MallocBuffer = std::unique_ptr<char, MallocDeleter>;

struct BinaryBufferDeleter {
    void operator()(char* buffer) const { plist_to_bin_free(buffer); }
};
struct XmlBufferDeleter {
    void operator()(char* buffer) const { plist_to_xml_free(buffer); }
};

Error unencodable(std::string message) { return {ErrorCode::unencodable, std::move(message)}; }
Error malformed(std::string message) { return {ErrorCode::malformed, std::move(message)}; }
Error unsupported(std::string message) { return {ErrorCode::unsupported, std::move(message)}; }

// Dates in XML are written within the range libplist's date interface (32-bit whole
// seconds) and its XML writer take, so that every date written reads back.
constexpr double kEarliestXmlDate = std::numeric_limits<std::int32_t>::min();
constexpr double kLatestXmlDate = std::numeric_limits<std::int32_t>::max();

// ---------------------------------------------------------------------------------------
// Unsigned integers above INT64_MAX
//
// libplist 2.2 keeps one 64-bit payload per integer and a private width that says whether
// it is the 16-byte unsigned form, which the interface does not show. Its XML reader makes
// the unsigned form for large decimal texts, and its node comparison includes the width:
// both are used here to recognise unsigned nodes through the public interface alone.

Node makeUnsignedNode(std::uint64_t value) {
    std::string xml = "<plist><integer>" + std::to_string(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
    return Node(node);
}

bool isUnsignedNode(plist_t node, std::uint64_t value) {
    Node reference = makeUnsignedNode(value);
    return reference && plist_compare_node_value(node, reference.get());
}

// ---------------------------------------------------------------------------------------
// Dates
//
// plist_get_date_val() splits the stored real into seconds and an unsigned fraction, which
// loses the sign between -1 and 0 and everything below a microsecond. Writing the lone
// node as a binary list and reading its eight-byte real back gives the stored value.

double exactDateValue(plist_t node) {
    Node copy(plist_copy(node));
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(copy.get(), &raw, &length);
    std::unique_ptr<char, BinaryBufferDeleter> buffer(raw);
    constexpr std::size_t kDateMarkerAt = 8;
    if (buffer && length >= kDateMarkerAt + 9 && static_cast<std::uint8_t>(raw[kDateMarkerAt]) == 0x33) {
        std::uint64_t bits = 0;
        for (std::size_t i = 1; i <= 8; ++i) {
            bits = (bits << 8) | static_cast<std::uint8_t>(raw[kDateMarkerAt + i]);
        }
        return std::bit_cast<double>(bits);
    }
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    return seconds + (seconds < 0 ? -microseconds : microseconds) / 1e6;
}

// ---------------------------------------------------------------------------------------
// What can be written
//
// The binary format carries any text another program's list held (NUL characters, lone
// surrogates, TextChecks.h) and any date as its eight-byte real, so that what was read is
// written back as it was. XML and the dictionary keys keep the stricter rules their
// readers need: libplist's XML holds neither NUL nor lone surrogates nor dates beyond its
// 32-bit seconds, and a key with NUL is refused on reading.

// The bytes a text takes in a binary list: one a character when ASCII, else two a UTF-16 unit.
std::uint64_t storedTextBytes(std::string_view text) {
    std::uint64_t units = 0;
    bool isAscii = true;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        isAscii = isAscii && byte < 0x80;
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    return isAscii ? text.size() : 2 * units;
}

class EncodableCheck {
public:
    explicit EncodableCheck(Format format) : _format(format) {}

    std::optional<Error> check(const Value& value) {
        if (auto error = walk(value, 0)) {
            return error;
        }
        if (_objects > kMaxObjects) {
            return Error{ErrorCode::tooLarge, "property list holds " + std::to_string(_objects) +
                                                  " objects, more than the limit of " + std::to_string(kMaxObjects)};
        }
        if (_textAndDataBytes > kMaxTextAndDataBytes) {
            return Error{ErrorCode::tooLarge, "property list holds " + std::to_string(_textAndDataBytes) +
                                                  " bytes of text and data, more than the limit of " +
                                                  std::to_string(kMaxTextAndDataBytes)};
        }
        return std::nullopt;
    }

private:
    std::optional<Error> checkText(std::string_view text, bool isKey) {
        _textAndDataBytes += storedTextBytes(text);
        const bool strict = isKey || _format == Format::xml;
        const std::string_view what = isKey ? "a dictionary key" : "a text value";
        if (strict && text.find('\0') != std::string_view::npos) {
            return unencodable(std::string(what) + " contains a NUL character");
        }
        if (_format == Format::xml ? !isValidUtf8(text) : !isUtf8WithLoneSurrogates(text)) {
            return unencodable(std::string(what) + " is not valid UTF-8");
        }
        return std::nullopt;
    }

    std::optional<Error> walk(const Value& value, int depth) {
        ++_objects;
        switch (value.kind()) {
            case Kind::dictionary:
            case Kind::array:
                if (depth >= kMaxDepth) {
                    return Error{ErrorCode::tooDeep,
                                 "containers are nested deeper than " + std::to_string(kMaxDepth) + " levels"};
                }
                if (const auto* dictionary = value.asDictionary()) {
                    for (const auto& entry : *dictionary) {
                        ++_objects;
                        if (auto error = checkText(entry.key, true)) {
                            return error;
                        }
                        if (auto error = walk(entry.value, depth + 1)) {
                            return error;
                        }
                    }
                } else {
                    for (const auto& element : *value.asArray()) {
                        if (auto error = walk(element, depth + 1)) {
                            return error;
                        }
                    }
                }
                return std::nullopt;
            case Kind::string: return checkText(*value.asString(), false);
            case Kind::data: _textAndDataBytes += value.asData()->size(); return std::nullopt;
            case Kind::date: {
                double seconds = value.asDate()->secondsSinceReferenceDate;
                if (_format == Format::xml &&
                    (!std::isfinite(seconds) || seconds < kEarliestXmlDate || seconds > kLatestXmlDate)) {
                    return unencodable("date " + value.description() + " is outside the range XML can carry");
                }
                return std::nullopt;
            }
            default: return std::nullopt;
        }
    }

    Format _format;
    std::uint64_t _objects = 0;
    std::uint64_t _textAndDataBytes = 0;
};

// ---------------------------------------------------------------------------------------
// Node to value

Expected<Value, Error> makeValue(plist_t node, int depth);

// Children are walked with libplist's iterators: plist_array_get_item() on a list read
// from a file walks the siblings from the first each time, which is quadratic.
Expected<Value, Error> makeArray(plist_t node, int depth) {
    Array array;
    array.reserve(plist_array_get_size(node));
    plist_array_iter rawIterator = nullptr;
    plist_array_new_iter(node, &rawIterator);
    MallocBuffer iterator(static_cast<char*>(rawIterator));
    while (iterator) {
        plist_t child = nullptr;
        plist_array_next_item(node, iterator.get(), &child);
        if (child == nullptr) {
            break;
        }
        auto element = makeValue(child, depth + 1);
        if (!element) {
            return unexpected(element.error());
        }
        array.push_back(std::move(element).value());
    }
    return Value(std::move(array));
}

Expected<Value, Error> makeDictionary(plist_t node, int depth) {
    std::vector<Dictionary::Entry> entries;
    entries.reserve(plist_dict_get_size(node));
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    MallocBuffer iterator(static_cast<char*>(rawIterator));
    while (iterator) {
        char* rawKey = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iterator.get(), &rawKey, &child);
        MallocBuffer key(rawKey);
        if (!key) {
            break;
        }
        if (!isValidUtf8(key.get())) {
            return unexpected(malformed("a dictionary key is not valid UTF-8"));
        }
        auto value = makeValue(child, depth + 1);
        if (!value) {
            return unexpected(value.error());
        }
        entries.push_back({key.get(), std::move(value).value()});
    }
    return Value(Dictionary::fromEntries(std::move(entries)));
}

Expected<Value, Error> makeValue(plist_t node, int depth) {
    if (node == nullptr) {
        return unexpected(malformed("a dictionary key has no value"));
    }
    auto type = plist_get_node_type(node);
    if ((type == PLIST_ARRAY || type == PLIST_DICT) && depth >= kMaxDepth) {
        return unexpected(
            Error{ErrorCode::tooDeep, "containers are nested deeper than " + std::to_string(kMaxDepth) + " levels"});
    }
    switch (type) {
        case PLIST_DICT: return makeDictionary(node, depth);
        case PLIST_ARRAY: return makeArray(node, depth);
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return Value(flag != 0);
        }
        case PLIST_UINT: {
            std::uint64_t bits = 0;
            plist_get_uint_val(node, &bits);
            if (bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
                isUnsignedNode(node, bits)) {
                return Value(Integer::fromUnsigned(bits));
            }
            return Value(Integer(static_cast<std::int64_t>(bits)));
        }
        case PLIST_REAL: {
            double real = 0;
            plist_get_real_val(node, &real);
            return Value(real);
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            std::string string = text ? std::string(text, length) : std::string();
            if (!isValidUtf8(string)) {
                return unexpected(malformed("a text value is not valid UTF-8"));
            }
            return Value(std::move(string));
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
            return Value(bytes ? Data(bytes, bytes + length) : Data());
        }
        case PLIST_DATE: return Value(Date{exactDateValue(node)});
        case PLIST_UID: return unexpected(unsupported("keyed-archive references (UID) are not supported"));
        default: return unexpected(unsupported("the property list holds a value of an unknown type"));
    }
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// libplist refuses a UTF-8 byte-order mark, which some editors write.
std::span<const std::uint8_t> withoutByteOrderMark(std::span<const std::uint8_t> bytes) {
    return startsWith(bytes, "\xEF\xBB\xBF") ? bytes.subspan(3) : bytes;
}

// XML may start with white space before its first tag.
bool looksLikeXml(std::span<const std::uint8_t> bytes) {
    for (auto byte : bytes) {
        if (byte == '<') {
            return true;
        }
        if (byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n') {
            return false;
        }
    }
    return false;
}

Expected<Value, Error> decodeChecked(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxInputBytes) {
        return unexpected(Error{ErrorCode::tooLarge, "property list is " + std::to_string(bytes.size()) +
                                                         " bytes, more than the limit of " +
                                                         std::to_string(kMaxInputBytes)});
    }
    if (startsWith(bytes, "bplist")) {
        return decodeBinary(bytes);
    }
    plist_t root = nullptr;
    if (auto xml = withoutByteOrderMark(bytes); looksLikeXml(xml)) {
        if (auto error = checkXmlInput(xml, kMaxDepth)) {
            return unexpected(*error);
        }
        plist_from_xml(reinterpret_cast<const char*>(xml.data()), static_cast<std::uint32_t>(xml.size()), &root);
        if (root == nullptr) {
            return unexpected(malformed("XML property list could not be parsed"));
        }
    } else {
        return unexpected(malformed("not a property list: neither the binary nor the XML format"));
    }
    Node owner(root);
    return makeValue(owner.get(), 0);
}

}  // namespace

std::optional<Error> checkEncodable(const Value& value, Format format) { return EncodableCheck(format).check(value); }

Expected<Value, Error> decode(std::span<const std::uint8_t> bytes) {
    try {
        return decodeChecked(bytes);
    } catch (const std::exception& exception) {
        return unexpected(malformed(std::string("property list could not be read: ") + exception.what()));
    }
}

Expected<Data, Error> encode(const Value& value, Format format) {
    if (auto error = checkEncodable(value, format)) {
        return unexpected(*error);
    }
    const auto tooLong = [](std::size_t size) {
        return Error{ErrorCode::tooLarge, "the property list would take " + std::to_string(size) +
                                              " bytes, more than the limit of " + std::to_string(kMaxInputBytes)};
    };
    try {
        Data binary = encodeBinary(value);
        if (format == Format::binary) {
            if (binary.size() > kMaxInputBytes) {
                return unexpected(tooLong(binary.size()));
            }
            return binary;
        }
        // libplist writes the XML. Its tree is read from the binary list, which builds
        // dictionaries in linear time; plist_dict_set_item() searches the keys on every
        // insert.
        plist_t raw = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(binary.data()), static_cast<std::uint32_t>(binary.size()), &raw);
        Node root(raw);
        if (!root) {
            return unexpected(unencodable("libplist could not read the property list to write it as XML"));
        }
        char* text = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(root.get(), &text, &length);
        std::unique_ptr<char, XmlBufferDeleter> buffer(text);
        if (!buffer || length == 0) {
            return unexpected(unencodable("libplist wrote nothing for the property list"));
        }
        if (length > kMaxInputBytes) {
            return unexpected(tooLong(length));
        }
        return Data(text, text + length);
    } catch (const std::exception& exception) {
        return unexpected(unencodable(std::string("property list could not be written: ") + exception.what()));
    }
}

}  // namespace plist
