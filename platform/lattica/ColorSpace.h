#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

// Colour spaces and colours. The layer does no colour matching: every space here is an
// RGB space, and drawing copies a colour's components into the bitmap as they are.
// Immutable, shared by reference; any thread.
inline constexpr std::string_view kJvColorSpaceSRGB = "kJvColorSpaceSRGB";
inline constexpr std::string_view kJvColorSpaceGenericRGB = "kJvColorSpaceGenericRGB";
inline constexpr std::string_view kJvColorSpaceDisplayP3 = "kJvColorSpaceDisplayP3";

class JvColorSpace {
public:
    explicit JvColorSpace(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    std::size_t numberOfComponents() const { return 3; }
    friend bool operator==(const JvColorSpace& a, const JvColorSpace& b) { return a._name == b._name; }

private:
    std::string _name;
};
using JvColorSpaceRef = std::shared_ptr<const JvColorSpace>;

// One of the named spaces above, or none for another name.
JvColorSpaceRef JvColorSpaceCreateWithName(std::string_view name);

// A colour: its space and red, green, blue and alpha in 0...1.
class JvColor {
public:
    JvColor(JvColorSpaceRef space, std::array<double, 4> components)
        : _space(std::move(space)), _components(components) {}
    const JvColorSpaceRef& colorSpace() const { return _space; }
    const std::array<double, 4>& components() const { return _components; }
    double alpha() const { return _components[3]; }

private:
    JvColorSpaceRef _space;
    std::array<double, 4> _components;
};
using JvColorRef = std::shared_ptr<const JvColor>;

JvColorRef JvColorCreateGenericRGB(double red, double green, double blue, double alpha);
