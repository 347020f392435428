/*
 * Builds URLs of two kinds, a file URL holding its path as ZqURL normalises it or a path-less URL
 * holding its text, and describes and hashes them.
 */
#include "platform/pigmentor/JqURL.h"

#include "platform/files/ZqURL.h"

JqURL JqURL::fileURL(std::string_view path) { return JqURL(ZqURL::fileURLWithPath(path).path(), {}); }

JqURL JqURL::withoutPath(std::string text) { return JqURL(std::nullopt, std::move(text)); }

std::string JqURL::description() const { return _path ? ZqURL::fileURLWithPath(*_path).description() : _text; }

std::optional<std::string> JqURLCopyPath(const JqURL& url) { return url.path(); }

std::size_t std::hash<JqURL>::operator()(const JqURL& url) const noexcept {
    const std::size_t text = std::hash<std::string>{}(url.path() ? *url.path() : url.description());
    // Path-less URLs hash the complement, so one whose text equals some file path does not collide
    // with it.
    return url.path() ? text : ~text;
}
