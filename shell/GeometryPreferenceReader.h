#pragma once

#include "platform/Zentra.h"

#include <cassert>
#include <functional>
#include <utility>

namespace displays {

// A view modifier that reports a value taken from the modified view's geometry to its
// ancestors under the preference key K, at every layout pass that places the view. It
// stands behind the content as a clear geometry reader, so it changes neither the content's
// size nor what it shows. A value made inside bodies on the main actor; `value` runs there.
template <class K>
struct GeometryPreferenceReader {
    using Value = typename K::Value;

    std::function<Value(const zentra::GeometryProxy&)> value;

    zentra::View body(zentra::View content) const {
        auto compute = value;
        return content.background(
            zentra::GeometryReader([compute](const zentra::GeometryProxy& geometry) {
                assert(runtime::isOnMain() && "geometry preferences are read on main");
                return zentra::ColorView(zentra::Color::clear()).template preference<K>(compute(geometry));
            }),
            zentra::Alignment::center());
    }
};

// `content` with the modifier applied: content.background(...) as the body above builds it.
template <class K>
zentra::View modifier(zentra::View content, const GeometryPreferenceReader<K>& reader) {
    return reader.body(std::move(content));
}

}  // namespace displays
