/*
 * Checks untrusted property-list bytes before a parser sees them, returning the first error found
 * or nothing. The XML check is one forward scan that counts element tags and keeps open containers
 * on a stack, without parsing any value. The binary check runs in stages, each relying on the one
 * before: the trailer and offset table are bounded, every object's marker becomes a shape whose
 * payload is proven to end before the offset table, dictionary keys are tested, and an iterative
 * walk from the top object finds cycles, depth and the size of the expanded tree.
 * checkBinaryLayout keeps the layout and shapes it built; checkBinaryInput only reports.
 */
#include "platform/plist/InputGuard.h"

#include "platform/plist/BinaryLayout.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace plist {

namespace {

Error malformedInput(std::string message) { return {ErrorCode::malformed, std::move(message)}; }

Error tooManyObjects(std::uint64_t maxObjects) {
    return {ErrorCode::tooLarge, "property list holds more than " + std::to_string(maxObjects) + " objects"};
}

Error tooDeep(int maxDepth) {
    return {ErrorCode::tooDeep, "containers are nested deeper than " + std::to_string(maxDepth) + " levels"};
}

// ---------------------------------------------------------------------------------------
// XML

bool isNameCharacter(char c) {
    // Used only to see where a tag name ends, so that "dictionary" or "array2" is not taken for a
    // container.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

// The container tag named at `at` ("array" or "dict" followed by a non-name character).
std::optional<bool> containerTagAt(std::string_view text, std::size_t at) {
    // True for "dict", false for "array": "dict>" and "dict/>" match, "dicts>" does not because
    // 's' continues the name.
    for (std::string_view name : {std::string_view("array"), std::string_view("dict")}) {
        if (text.compare(at, name.size(), name) == 0 &&
            (at + name.size() >= text.size() || !isNameCharacter(text[at + name.size()]))) {
            return name == "dict";
        }
    }
    return std::nullopt;
}

// Whether the tag named at `at` is the document's <plist> element, which holds no object.
bool isPlistTag(std::string_view text, std::size_t at) {
    // Matches "plist>" or "plist version=..." but not a longer name; this opening tag is left out
    // of the object count.
    return text.compare(at, 5, "plist") == 0 && (at + 5 >= text.size() || !isNameCharacter(text[at + 5]));
}

// Where the markup that starts at `at` with `opener` ends, just past `closer`.
std::size_t skipPast(std::string_view text, std::size_t at, std::string_view closer) {
    // An unterminated comment or CDATA section returns the text's size, which ends the scan.
    auto end = text.find(closer, at);
    return end == std::string_view::npos ? text.size() : end + closer.size();
}

}  // namespace

std::optional<Error> checkXmlInput(std::span<const std::uint8_t> bytes, int maxDepth, std::uint64_t maxObjects) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // true for a dictionary; the stack rejects mismatched closings outright, so a stray
    // closing tag can never make the count lower than the parser's real depth.
    std::vector<bool> open;
    // Opening element tags counted so far, compared with maxObjects as each is counted.
    std::uint64_t elements = 0;
    std::size_t at = 0;
    // Each pass handles the markup at the next '<'; text between tags is never inspected.
    while ((at = text.find('<', at)) != std::string_view::npos) {
        auto rest = text.substr(at);
        // Comments and CDATA may hold tag-like text that is not an element, so each is skipped
        // whole.
        if (rest.starts_with("<!--")) {
            at = skipPast(text, at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = skipPast(text, at + 9, "]]>");
        } else if (rest.starts_with("</")) {
            // Only container closings are matched; "</string>" and the like just move the scan
            // past "</".
            if (auto isDictionary = containerTagAt(text, at + 2)) {
                // A closing with nothing open, or of the wrong kind such as "</dict>" while an
                // array is innermost, is refused.
                if (open.empty() || open.back() != *isDictionary) {
                    return malformedInput("XML property list closes a container it did not open");
                }
                open.pop_back();
            }
            at += 2;
        } else if (rest.size() > 1 && rest[1] != '?' && rest[1] != '!' && !isPlistTag(text, at + 1) &&
                   ++elements > maxObjects) {
            return tooManyObjects(maxObjects);
        } else if (auto isDictionary = containerTagAt(text, at + 1)) {
            // The search starts at the '<', so close is past at and close - 1 stays inside the
            // text.
            auto close = text.find('>', at);
            if (close == std::string_view::npos) {
                return malformedInput("XML property list ends inside a tag");
            }
            // "<dict/>" and "<array/>" are empty containers and open no level.
            if (text[close - 1] != '/') {
                open.push_back(*isDictionary);
                // Depth is the number of containers still open: "<array><dict>" gives 2.
                if (static_cast<int>(open.size()) > maxDepth) {
                    return tooDeep(maxDepth);
                }
            }
            at = close + 1;
        } else {
            // A '<' that opens nothing counted or tracked: move one byte on and look for the next.
            at += 1;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Binary

namespace {

using detail::BinaryLayout;
using detail::ObjectShape;
using detail::readBigEndian;
using detail::referenceAt;

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

std::optional<Error> readLayout(std::span<const std::uint8_t> bytes, BinaryLayout& layout, std::uint64_t maxObjects) {
    // The smallest list is 8 header bytes, one object byte and the 32-byte trailer, 41 bytes; this
    // also keeps every trailer read in bounds.
    if (bytes.size() < kHeaderSize + 1 + kTrailerSize) {
        return malformedInput("binary property list is truncated");
    }
    std::size_t trailer = bytes.size() - kTrailerSize;
    layout.bytes = bytes;
    // Trailer fields at fixed offsets: byte 6 the offset width, byte 7 the reference width, then
    // three 8-byte big-endian fields for object count, top object and offset-table start.
    layout.offsetSize = bytes[trailer + 6];
    layout.referenceSize = bytes[trailer + 7];
    layout.objectCount = readBigEndian(bytes, trailer + 8, 8);
    layout.topObject = readBigEndian(bytes, trailer + 16, 8);
    layout.offsetTableStart = readBigEndian(bytes, trailer + 24, 8);
    if (layout.offsetSize < 1 || layout.offsetSize > 8 || layout.referenceSize < 1 || layout.referenceSize > 8) {
        return malformedInput("binary property list has invalid offset or reference sizes");
    }
    // Every object takes at least one byte, which also keeps the products below small.
    if (layout.objectCount == 0 || layout.objectCount > trailer || layout.topObject >= layout.objectCount) {
        return malformedInput("binary property list has an invalid object count");
    }
    // Checked before offsets is sized, so a trailer declaring a huge count costs no allocation.
    if (layout.objectCount > maxObjects) {
        return tooManyObjects(maxObjects);
    }
    // The table must start after the header and first object and fit before the trailer;
    // objectCount is at most trailer and offsetSize at most 8, so the product cannot overflow.
    if (layout.offsetTableStart < kHeaderSize + 1 || layout.offsetTableStart > trailer ||
        layout.objectCount * layout.offsetSize > trailer - layout.offsetTableStart) {
        return malformedInput("binary property list has an invalid offset table");
    }
    layout.offsets.resize(layout.objectCount);
    for (std::uint64_t i = 0; i < layout.objectCount; ++i) {
        auto offset = readBigEndian(bytes, layout.offsetTableStart + i * layout.offsetSize, layout.offsetSize);
        // Each object must start between the header and the table, so readShape can read its
        // marker byte and later subtract its position from offsetTableStart without wrapping.
        if (offset < kHeaderSize || offset >= layout.offsetTableStart) {
            return malformedInput("binary property list has an object offset out of bounds");
        }
        layout.offsets[i] = offset;
    }
    return std::nullopt;
}

// Reads the length that follows a marker whose low nibble is 0xF: an integer object.
std::optional<std::uint64_t> readExtendedCount(const BinaryLayout& layout, std::uint64_t& at) {
    if (at >= layout.offsetTableStart) {
        return std::nullopt;
    }
    auto marker = layout.bytes[at];
    // The length is itself an integer object: marker 0x1n with n at most 3 gives a 2^n-byte
    // big-endian value, so 0x10 0x20 reads 32 and moves at past both bytes.
    if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) {
        return std::nullopt;
    }
    std::size_t size = std::size_t{1} << (marker & 0x0F);
    if (at + 1 + size > layout.offsetTableStart) {
        return std::nullopt;
    }
    auto count = readBigEndian(layout.bytes, at + 1, size);
    at += 1 + size;
    return count;
}

std::optional<ObjectShape> readShape(const BinaryLayout& layout, std::uint64_t object) {
    std::uint64_t at = layout.offsets[object];
    auto marker = layout.bytes[at];
    // The high nibble picks the kind, the low nibble is a size or a count; 0x0F as a count means
    // an extended count follows.
    auto type = marker >> 4;
    std::uint64_t low = marker & 0x0F;
    at += 1;
    ObjectShape shape;
    switch (type) {
        case 0x0: shape.payloadSize = 0; break;
        case 0x1:
        case 0x2:
            // Low nibble 0 to 4 gives a payload of 1 to 16 bytes.
            if (low > 4) {
                return std::nullopt;
            }
            shape.payloadSize = std::uint64_t{1} << low;
            break;
        case 0x3: shape.payloadSize = 8; break;
        case 0x8: shape.payloadSize = low + 1; break;
        case 0x4:
        case 0x5:
        case 0x6:
        case 0xA:
        case 0xC:
        case 0xD: {
            std::uint64_t count = low;
            if (low == 0x0F) {
                auto extended = readExtendedCount(layout, at);
                if (!extended) {
                    return std::nullopt;
                }
                count = *extended;
            }
            // Every count is bounded by the list's size before it is multiplied.
            if (count > layout.bytes.size()) {
                return std::nullopt;
            }
            // Payload bytes per kind: 0x4 and 0x5 one per unit, 0x6 two, so 0x63 gives 6; the rest
            // one reference per element and two for 0xD, so 0xD2 with 2-byte references has 4
            // references and 8 bytes. With count at most the input size and referenceSize at most
            // 8 these products cannot overflow.
            if (type == 0x4 || type == 0x5) {
                shape.payloadSize = count;
            } else if (type == 0x6) {
                shape.payloadSize = count * 2;
            } else {
                shape.referenceCount = type == 0xD ? count * 2 : count;
                shape.payloadSize = shape.referenceCount * layout.referenceSize;
            }
            break;
        }
        default: return std::nullopt;
    }
    shape.payloadStart = at;
    // at is never past offsetTableStart, so the subtraction cannot wrap; the payload must end by
    // the table's start.
    if (shape.payloadSize > layout.offsetTableStart - at) {
        return std::nullopt;
    }
    return shape;
}

bool isTextWithoutNul(const BinaryLayout& layout, const ObjectShape& shape, std::uint8_t type) {
    auto payload = layout.bytes.subspan(shape.payloadStart, shape.payloadSize);
    if (type == 0x5) {
        return std::find(payload.begin(), payload.end(), 0) == payload.end();
    }
    // 0x6 text is read in 16-bit units; a unit with both bytes zero is a NUL.
    for (std::size_t i = 0; i + 1 < payload.size(); i += 2) {
        if (payload[i] == 0 && payload[i + 1] == 0) {
            return false;
        }
    }
    return true;
}

// libplist asserts (and so aborts the process) on a dictionary key that is not text or
// that holds a NUL character.
std::optional<Error> checkDictionaryKeys(const BinaryLayout& layout, const std::vector<ObjectShape>& shapes) {
    // Every object is scanned, reachable from the top or not.
    for (std::uint64_t object = 0; object < layout.objectCount; ++object) {
        if ((layout.bytes[layout.offsets[object]] >> 4) != 0xD) {
            continue;
        }
        const auto& shape = shapes[object];
        // A dictionary's references hold its keys first, then its values, so only the first half
        // are keys.
        for (std::uint64_t i = 0; i < shape.referenceCount / 2; ++i) {
            auto key = referenceAt(layout, shape, i);
            if (key >= layout.objectCount) {
                return malformedInput("binary property list refers to a missing object");
            }
            std::uint8_t type = layout.bytes[layout.offsets[key]] >> 4;
            if ((type != 0x5 && type != 0x6) || !isTextWithoutNul(layout, shapes[key], type)) {
                return malformedInput("binary property list has a dictionary key that is not valid text");
            }
        }
    }
    return std::nullopt;
}

// What the list becomes once read: every reference to a shared object gives a copy of it,
// so a small file can stand for a tree of any size.
struct Limits {
    int maxDepth = 0;
    std::uint64_t maxObjects = 0;
    std::uint64_t maxTextAndDataBytes = 0;
};

// The bytes of text and data an object holds itself, as the file stores them.
std::uint64_t ownTextAndDataBytes(const BinaryLayout& layout, const ObjectShape& shape, std::uint64_t object) {
    // Data and both text kinds count their payload bytes; containers and scalars count 0.
    const auto type = layout.bytes[layout.offsets[object]] >> 4;
    return type == 0x4 || type == 0x5 || type == 0x6 ? shape.payloadSize : 0;
}

// Longest chain of containers below the top object, and the objects and the text and data
// bytes of the tree the list expands to, without recursion, so the check itself cannot run
// out of stack on the input it guards against. Each object's expanded size is counted once,
// after its children's, saturating just above the limits, so the walk stays linear in the
// references whatever the file shares.
std::optional<Error> checkNesting(const BinaryLayout& layout, const std::vector<ObjectShape>& shapes,
                                  const Limits& limits) {
    // inProgress objects are exactly those on the stack, so meeting one again means a cycle; done
    // objects hold final heights and totals that later parents reuse.
    enum : std::uint8_t { unvisited, inProgress, done };
    std::vector<std::uint8_t> state(layout.objectCount, unvisited);
    // Containers on the longest path down from each object, itself included: a dictionary holding
    // an array holding text has height 2.
    std::vector<int> height(layout.objectCount, 0);
    struct Expanded {
        std::uint64_t objects = 0;
        std::uint64_t bytes = 0;
    };
    std::vector<Expanded> expanded(layout.objectCount);
    // Sums saturate at limit + 1, one over being enough to fail, so repeated sharing never
    // overflows them.
    const auto addInto = [&](Expanded& total, const Expanded& part) {
        total.objects = std::min(total.objects + part.objects, limits.maxObjects + 1);
        total.bytes = std::min(total.bytes + part.bytes, limits.maxTextAndDataBytes + 1);
    };
    struct Frame {
        std::uint64_t object;
        std::uint64_t nextChild;
    };
    // The walk starts at the top object only; objects no reference reaches are not counted.
    std::vector<Frame> stack{{layout.topObject, 0}};
    state[layout.topObject] = inProgress;
    while (!stack.empty()) {
        // frame refers into stack and must not be used after the push_back below, which may
        // reallocate.
        auto& frame = stack.back();
        const auto& shape = shapes[frame.object];
        if (frame.nextChild == shape.referenceCount) {
            // Of the markers from 0xA up, readShape lets through only 0xA, 0xC and 0xD.
            bool isContainer = (layout.bytes[layout.offsets[frame.object]] >> 4) >= 0xA;
            height[frame.object] += isContainer ? 1 : 0;
            if (height[frame.object] > limits.maxDepth) {
                return tooDeep(limits.maxDepth);
            }
            // The object adds itself, one object and its own bytes, on top of its children's
            // totals.
            addInto(expanded[frame.object], {1, ownTextAndDataBytes(layout, shape, frame.object)});
            if (expanded[frame.object].objects > limits.maxObjects) {
                return Error{ErrorCode::tooLarge, "property list expands to more than " +
                                                      std::to_string(limits.maxObjects) +
                                                      " objects through its shared objects"};
            }
            if (expanded[frame.object].bytes > limits.maxTextAndDataBytes) {
                return Error{ErrorCode::tooLarge, "property list expands to more than " +
                                                      std::to_string(limits.maxTextAndDataBytes) +
                                                      " bytes of text and data through its shared objects"};
            }
            state[frame.object] = done;
            auto finished = frame.object;
            stack.pop_back();
            // The finished child's height and totals pass to its parent; the parent's own level is
            // added when it finishes.
            if (!stack.empty()) {
                auto& parent = height[stack.back().object];
                parent = std::max(parent, height[finished]);
                addInto(expanded[stack.back().object], expanded[finished]);
            }
            continue;
        }
        auto child = referenceAt(layout, shape, frame.nextChild++);
        if (child >= layout.objectCount) {
            return malformedInput("binary property list refers to a missing object");
        }
        if (state[child] == inProgress) {
            return malformedInput("binary property list contains itself");
        }
        // A finished shared object is not walked again but its totals are added once per
        // reference: an array referring 1000 times to one 100-byte string expands to 1001 objects
        // and 100000 bytes while the string is visited once.
        if (state[child] == done) {
            height[frame.object] = std::max(height[frame.object], height[child]);
            addInto(expanded[frame.object], expanded[child]);
            continue;
        }
        state[child] = inProgress;
        stack.push_back({child, 0});
    }
    return std::nullopt;
}

}  // namespace

namespace detail {

// Most significant byte first, so 0x01 0x00 reads 256; callers keep at + size inside the span and
// size at most 8.
std::uint64_t readBigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = (value << 8) | bytes[at + i];
    }
    return value;
}

Expected<CheckedBinary, Error> checkBinaryLayout(std::span<const std::uint8_t> bytes, int maxDepth,
                                                 std::uint64_t maxObjects, std::uint64_t maxTextAndDataBytes) {
    static constexpr std::string_view kMagic = "bplist00";
    // Checked first, so XML or other input fails as "not a binary property list" rather than with
    // a layout error.
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        return unexpected(malformedInput("not a binary property list"));
    }
    // The layout keeps a span of `bytes`, not a copy, so the result is usable only while the
    // caller's bytes live.
    CheckedBinary checked;
    auto& layout = checked.layout;
    if (auto error = readLayout(bytes, layout, maxObjects)) {
        return unexpected(*error);
    }
    auto& shapes = checked.shapes;
    // Shapes are indexed by object number, and any damaged object fails the list even if
    // unreachable.
    shapes.reserve(layout.objectCount);
    for (std::uint64_t object = 0; object < layout.objectCount; ++object) {
        auto shape = readShape(layout, object);
        if (!shape) {
            return unexpected(
                malformedInput("binary property list has a damaged object at index " + std::to_string(object)));
        }
        shapes.push_back(*shape);
    }
    // Key checks and the walk read references through shapes, so every payload must be
    // bounds-checked first.
    if (auto error = checkDictionaryKeys(layout, shapes)) {
        return unexpected(*error);
    }
    if (auto error = checkNesting(layout, shapes, {maxDepth, maxObjects, maxTextAndDataBytes})) {
        return unexpected(*error);
    }
    return checked;
}

}  // namespace detail

std::optional<Error> checkBinaryInput(std::span<const std::uint8_t> bytes, int maxDepth, std::uint64_t maxObjects,
                                      std::uint64_t maxTextAndDataBytes) {
    // The same checks as checkBinaryLayout; the layout and shapes are dropped.
    auto checked = detail::checkBinaryLayout(bytes, maxDepth, maxObjects, maxTextAndDataBytes);
    if (!checked) {
        return checked.error();
    }
    return std::nullopt;
}

}  // namespace plist
