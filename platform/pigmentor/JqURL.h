#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A URL as the colour-management calls hand it over: a file URL with its machine path, or
// a URL of another scheme, which has no path. Equal when both parts are equal; hashable.
// A plain value, usable on any executor.
class JqURL {
public:
    // `path` is an absolute machine path; runs of "/" fold into one.
    static JqURL fileURL(std::string_view path);
    // A URL that names no file ("x-display-profile:7").
    static JqURL withoutPath(std::string text);

    const std::optional<std::string>& path() const { return _path; }
    // "file://" and the percent-encoded path for a file URL; the text otherwise.
    std::string description() const;

    friend bool operator==(const JqURL&, const JqURL&) = default;

private:
    JqURL(std::optional<std::string> path, std::string text) : _path(std::move(path)), _text(std::move(text)) {}

    std::optional<std::string> _path;
    std::string _text;  // for a URL without a path
};

// The URL's path, or none for a URL without one.
std::optional<std::string> JqURLCopyPath(const JqURL& url);

template <>
struct std::hash<JqURL> {
    std::size_t operator()(const JqURL& url) const noexcept;
};
