#pragma once

#include "platform/zentra/core/Mix.h"
#include "platform/zentra/core/Node.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The frame painter's digest of what a node draws, shared by its source files only.
namespace zentra::paint::detail {

// A 64-bit digest of what a node draws. Every field the painters read goes in; two nodes
// with the same digest are taken to draw the same pixels. Words go in turn into two running
// digests, each of its own words in order, so that the processor mixes two words at once;
// the value joins both and the count of words. Each word is folded in by one wide multiply
// (both halves of the product kept), which spreads it as well as a full finaliser at half
// the latency; the value is finalised once.
class Digest {
public:
    std::uint64_t value() const { return mixIn(mixIn(_h, _other), _count); }

    void word(std::uint64_t v) {
        _h = fold(_h, v);
        std::swap(_h, _other);
        ++_count;
    }
    void add(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    void add(bool v) { word(v ? 0x51u : 0x50u); }
    void add(int v) { word(std::uint64_t(std::int64_t(v))); }
    void add(std::size_t v) { word(std::uint64_t(v)); }
    template <class E>
    requires std::is_enum_v<E>
    void add(E v) { word(std::uint64_t(v) + 0x1000); }
    void add(std::string_view text) {
        word(text.size());
        std::uint64_t chunk = 0;
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::memcpy(&chunk, text.data() + i, 8);
            word(chunk);
        }
        chunk = 0;
        std::memcpy(&chunk, text.data() + i, text.size() - i);
        word(chunk);
    }
    void add(const std::string& text) { add(std::string_view(text)); }
    void add(const Point& p) { add(p.x), add(p.y); }
    void add(const Size& s) { add(s.width), add(s.height); }
    void add(const Rect& r) { add(r.x), add(r.y), add(r.width), add(r.height); }
    void add(const UnitPoint& p) { add(p.x), add(p.y); }
    void add(const Color& c) { add(c.red), add(c.green), add(c.blue), add(c.alpha); }
    template <class T>
    void add(const std::optional<T>& v) {
        add(v.has_value());
        if (v) add(*v);
    }
    template <class T>
    void add(const OutOfLine<T>& v) {
        add(v.has_value());
        if (v) add(*v);
    }
    template <class T>
    void add(const std::vector<T>& values) {
        add(values.size());
        for (const auto& v : values) add(v);
    }
    template <class... T>
    void add(const std::variant<T...>& v) {
        add(v.index());
        std::visit([&](const auto& alternative) { add(alternative); }, v);
    }
    void add(std::monostate) {}

    // Small fields go in together as one word, each in a field of its own (enums take 12
    // bits, flags one), so the word tells every combination apart.
    class Fields {
    public:
        template <class E>
        requires std::is_enum_v<E> Fields& put(E v) { return bits(std::uint64_t(v), 12); }
        Fields& put(bool v) { return bits(v ? 1 : 0, 1); }
        std::uint64_t value() const { return _word; }

    private:
        Fields& bits(std::uint64_t v, int width) {
            _word |= (v & ((std::uint64_t(1) << width) - 1)) << _used;
            _used += width;
            return *this;
        }
        std::uint64_t _word = 0;
        int _used = 0;
    };

    void add(const Font& f);
    void add(const GradientStop& s);
    void add(const ResolvedGradient& g);
    void add(const Path::MoveTo& e);
    void add(const Path::LineTo& e);
    void add(const Path::CurveTo& e);
    void add(const Path::Arc& e);
    void add(const Path::Close&);
    void add(const Path& p);
    void add(const Shape& s);
    void add(const StrokeStyle& s);

    void add(const NamedImage& image);
    void add(const SymbolImage& image);
    void add(const std::shared_ptr<const Bitmap>& bitmap);

    void add(const FillCommand& c);
    void add(const StrokeCommand& c);
    void add(const ImageCommand& c);
    void add(const InlineSymbol& s);

    void add(const TextContent& c);
    void add(const ImageContent& c);
    void add(const ShapeContent& c);
    void add(const CanvasContent& c);
    void add(const ProgressContent& c);
    void add(const ButtonContent& c);
    void add(const ToggleContent& c);
    void add(const PickerOptionInfo& o);
    void add(const PickerContent& c);
    void add(const PickerOptionContent& c);
    void add(const SliderContent& c);
    void add(const MenuContent& c);
    void add(const MenuItemContent& c);
    void add(const TextFieldContent& c);
    void add(const DatePickerContent& c);
    void add(const LinkContent& c);
    void add(const ScrollContent&);
    void add(const SectionContent& c);
    void add(const TableContent& c);
    void add(const PlatformViewContent& c);

    void add(const NodeStyle& s);
    // The state flags of a node as one word.
    static std::uint64_t stateWord(const NodeState& s) {
        return Fields()
            .put(s.isEnabled)
            .put(s.isPressed)
            .put(s.isHovered)
            .put(s.isFocused)
            .put(s.isSelected)
            .put(s.isHidden)
            .value();
    }

    // What the node itself draws and how it treats what is under it; children count
    // separately, by their own digests (each with its place in the paint order), so a
    // container that gains or loses a child is not itself changed.
    // `looks` is the digest of the node's style and state, made once for both.
    void addOwn(const Node& node, std::size_t paintIndex, std::uint64_t looks);

    // What a node hands down to its subtree while painting: its kind, state, style and
    // content (which decide fades, groups, text colours, segments and what is skipped), and
    // its frame where it clips or masks what is below.
    void addInherited(const Node& node, std::uint64_t looks);

    void keepBitmapsIn(std::vector<std::shared_ptr<const Bitmap>>* keep) { _keep = keep; }

private:
    __extension__ using Wide = unsigned __int128;
    static std::uint64_t fold(std::uint64_t h, std::uint64_t v) {
        const Wide product = Wide(h ^ v) * Wide(0x9e3779b97f4a7c15ull);
        return std::uint64_t(product) ^ std::uint64_t(product >> 64);
    }

    std::uint64_t _h = 0x6a09e667f3bcc908ull;
    std::uint64_t _other = 0xbb67ae8584caa73bull;
    std::uint64_t _count = 0;
    std::vector<std::shared_ptr<const Bitmap>>* _keep = nullptr;
};

}  // namespace zentra::paint::detail
