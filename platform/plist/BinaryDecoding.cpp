/*
 * Decodes a binary property list into a Value tree in two passes. First checkBinaryLayout checks
 * the bytes against the depth, object-count and text-and-data limits, and answers the layout with
 * each object's shape. Then Reader walks down from the top object, choosing a case by the high
 * four bits of each object's marker byte. Reader holds the layout and the shapes by reference, so
 * it lives only as a temporary inside decodeBinary, while the checked result is in scope. Damaged
 * structure fails as malformed; null values and UID references fail as unsupported.
 */
#include "platform/plist/BinaryDecoding.h"

#include "platform/plist/BinaryLayout.h"
#include "platform/plist/TextChecks.h"

#include <bit>
#include <limits>
#include <string>
#include <vector>

namespace plist {

namespace {

using detail::BinaryLayout;
using detail::ObjectShape;
using detail::readBigEndian;
using detail::referenceAt;

Error damagedList(std::string message) { return {ErrorCode::malformed, std::move(message)}; }
Error unsupportedValue(std::string message) { return {ErrorCode::unsupported, std::move(message)}; }

class Reader {
public:
    explicit Reader(const detail::CheckedBinary& checked) : _layout(checked.layout), _shapes(checked.shapes) {}

    // The guard refused cycles and nesting past kMaxDepth, so the recursion is bounded.
    Expected<Value, Error> read(std::uint64_t object) {
        const auto& shape = _shapes[object];
        const auto marker = _layout.bytes[_layout.offsets[object]];
        // The marker byte sits at the object's offset. Its low four bits carry the detail each
        // case needs; for example 0x09 is true, 0x08 is false and 0x33 is a date.
        const auto low = marker & 0x0F;
        const auto payload = _layout.bytes.subspan(shape.payloadStart, shape.payloadSize);
        switch (marker >> 4) {
            case 0x0:
                if (low == 0x8 || low == 0x9) return Value(low == 0x9);
                // A null is well formed but has no Value to become, so it is refused as
                // unsupported rather than as damage.
                if (low == 0x0) return unexpected(unsupportedValue("the property list holds a null value"));
                return unexpected(damagedList("binary property list has an unknown object"));
            case 0x1: return Value(integerOf(payload));
            case 0x2:
                // Reals are big-endian IEEE bits: 8 bytes become a double directly, and 4 bytes
                // become a float widened to double.
                if (payload.size() == 8) return Value(std::bit_cast<double>(readBigEndian(payload, 0, 8)));
                if (payload.size() == 4) {
                    return Value(static_cast<double>(
                        std::bit_cast<float>(static_cast<std::uint32_t>(readBigEndian(payload, 0, 4)))));
                }
                return unexpected(
                    damagedList("binary property list has a real of " + std::to_string(payload.size()) + " bytes"));
            case 0x3:
                // Only low nibble 3 is accepted, and the date is then read as a double from the
                // first 8 payload bytes.
                if (low != 0x3) return unexpected(damagedList("binary property list has a damaged date"));
                return Value(Date{std::bit_cast<double>(readBigEndian(payload, 0, 8))});
            case 0x4: return Value(Data(payload.begin(), payload.end()));
            case 0x5:
            case 0x6: {
                auto text = textOf(object);
                if (!text) return unexpected(damagedList("a text value is not valid UTF-8"));
                return Value(std::move(*text));
            }
            case 0x8: return unexpected(unsupportedValue("keyed-archive references (UID) are not supported"));
            // Arrays (0xA) and sets (0xC) both become an Array with their order kept. The first
            // element that fails stops the read, and its error is answered unchanged.
            case 0xA:
            case 0xC: {
                Array array;
                array.reserve(shape.referenceCount);
                for (std::uint64_t i = 0; i < shape.referenceCount; ++i) {
                    auto element = read(referenceAt(_layout, shape, i));
                    if (!element) return unexpected(element.error());
                    array.push_back(std::move(element).value());
                }
                return Value(std::move(array));
            }
            case 0xD: {
                // The references hold all the keys first and then all the values, so entry i pairs
                // reference i with reference count + i. For example, 3 entries give 6 references:
                // key 1 is at reference 1 and its value at reference 4.
                const auto count = shape.referenceCount / 2;
                std::vector<Dictionary::Entry> entries;
                entries.reserve(count);
                for (std::uint64_t i = 0; i < count; ++i) {
                    auto key = textOf(referenceAt(_layout, shape, i));
                    if (!key) return unexpected(damagedList("a dictionary key is not valid UTF-8"));
                    auto value = read(referenceAt(_layout, shape, count + i));
                    if (!value) return unexpected(value.error());
                    entries.push_back({std::move(*key), std::move(value).value()});
                }
                return Value(Dictionary::fromEntries(std::move(entries)));
            }
            default: return unexpected(damagedList("binary property list has an unknown object"));
        }
    }

private:
    // Integers of 1, 2 and 4 bytes are unsigned, of 8 bytes signed; of 16 bytes the lower
    // half is the value, unsigned.
    static Integer integerOf(std::span<const std::uint8_t> payload) {
        // Only bytes 8 to 15 are read. A value above INT64_MAX, such as 0x8000000000000000,
        // becomes an unsigned Integer.
        if (payload.size() == 16) {
            const auto bits = readBigEndian(payload, 8, 8);
            return bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? Integer::fromUnsigned(bits)
                       : Integer(static_cast<std::int64_t>(bits));
        }
        // A payload of 1, 2 or 4 bytes stays below the sign bit, so it is never negative. An
        // 8-byte payload with its top bit set comes out negative; all 0xFF gives -1.
        return Integer(static_cast<std::int64_t>(readBigEndian(payload, 0, payload.size())));
    }

    // An ASCII or UTF-16 text object (the guard checked every dictionary key is one) as UTF-8.
    std::optional<std::string> textOf(std::uint64_t object) const {
        const auto& shape = _shapes[object];
        const auto payload = _layout.bytes.subspan(shape.payloadStart, shape.payloadSize);
        // Type 0x5 is copied byte for byte, but it is still refused unless it is valid UTF-8. Type
        // 0x6 is converted from big-endian UTF-16.
        if ((_layout.bytes[_layout.offsets[object]] >> 4) == 0x5) {
            std::string text(payload.begin(), payload.end());
            if (!isValidUtf8(text)) return std::nullopt;
            return text;
        }
        return utf8FromUtf16BigEndian(payload);
    }

    const BinaryLayout& _layout;
    const std::vector<ObjectShape>& _shapes;
};

}  // namespace

Expected<Value, Error> decodeBinary(std::span<const std::uint8_t> bytes) {
    // The depth and cycle refusal done here is what bounds the recursion in Reader::read.
    auto checked = detail::checkBinaryLayout(bytes, kMaxDepth, kMaxObjects, kMaxTextAndDataBytes);
    if (!checked) return unexpected(checked.error());
    return Reader(*checked).read(checked->layout.topObject);
}

}  // namespace plist
