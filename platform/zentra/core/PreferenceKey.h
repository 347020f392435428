#pragma once

#include <functional>

// Preferences: values that views pass up to their ancestors. A key is a type with a
// `Value` (equality-comparable), `static Value defaultValue()` and
//   static void reduce(Value& value, const std::function<Value()>& next);
// Where several views inside an ancestor report a value, the ancestor sees the first reported
// value reduced with each later one in tree order; where none reports one, the default.
// .onPreferenceChange<Key>(action) runs after a layout pass whenever the value it sees
// differs from the one it saw last (the default at first). Main actor only.
namespace zentra {

// The reduce rule that keeps the value already held and ignores the next.
template <class Value>
void keepFirst(Value&, const std::function<Value()>&) {}

// The reduce rule that takes the next value.
template <class Value>
void keepLast(Value& value, const std::function<Value()>& next) {
    value = next();
}

}  // namespace zentra
