/*
 * Builds normalized absolute file URLs and prints them. Every factory passes its path through
 * folded, which drops repeated and trailing "/", so the folder flag is kept as a separate field.
 * description then percent-encodes each byte that kPlainBytes does not mark as plain.
 */
#include "platform/files/ZqURL.h"

#include <algorithm>
#include <array>

namespace {

// The path's components joined by single "/" after a leading one; "/" alone for none.
std::string folded(std::string_view path) {
    std::string result;
    result.reserve(path.size() + 1);
    std::size_t start = 0;
    while (true) {
        // Skips a run of "/". For "a//b/", this yields "/a", then "/b", then npos, so the result
        // is "/a/b".
        start = path.find_first_not_of('/', start);
        if (start == std::string_view::npos) break;
        // find answers npos for the last component, so min clamps end to the path's size.
        const std::size_t end = std::min(path.find('/', start), path.size());
        result += '/';
        result.append(path.substr(start, end - start));
        start = end;
    }
    // An empty path or one made only of "/" has no components and folds to the root.
    if (result.empty()) result = "/";
    return result;
}

// Whether a byte stands for itself in a file URL; every other is percent-encoded.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 'A'; c <= 'Z'; ++c) plain[std::size_t(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) plain[std::size_t(c)] = true;
    for (int c = '0'; c <= '9'; ++c) plain[std::size_t(c)] = true;
    for (char c : std::string_view("/-._~!$&'()*+,;=:@")) plain[std::size_t(static_cast<unsigned char>(c))] = true;
    return plain;
}();

}  // namespace

ZqURL ZqURL::fileURLWithPath(std::string_view path) {
    auto foldedPath = folded(path);
    // The trailing "/" is read from the unfolded path, since folding removes it; the root always
    // counts as a folder.
    const bool isDirectory = path.ends_with('/') || foldedPath == "/";
    return ZqURL(std::move(foldedPath), isDirectory);
}

ZqURL ZqURL::appendingPathComponent(std::string_view component) const {
    const std::string joined = _path + "/" + std::string(component);
    // Folding absorbs the extra "/" when _path is "/" or the component starts with "/". An empty
    // component keeps this URL's folder flag, and "b/" makes a folder.
    const bool isDirectory = component.empty() ? _isDirectory : component.ends_with('/');
    return ZqURL(folded(joined), isDirectory);
}

std::string ZqURL::path() const { return _path; }

std::string ZqURL::lastPathComponent() const {
    // The root has nothing after its only "/". Otherwise "/a/b" answers "b".
    if (_path == "/") return "/";
    return _path.substr(_path.rfind('/') + 1);
}

std::string ZqURL::description() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "file://";
    text.reserve(text.size() + _path.size() + 1);
    // Start of the pending run of plain bytes, which is copied in one append once an encoded byte
    // or the end is reached.
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < _path.size(); ++i) {
        const auto c = static_cast<unsigned char>(_path[i]);
        if (kPlainBytes[c]) continue;
        text.append(_path, plainFrom, i - plainFrom);
        text += '%';
        // High nibble, then low nibble: a space (0x20) becomes "%20".
        text += kHex[c >> 4];
        text += kHex[c & 15];
        plainFrom = i + 1;
    }
    text.append(_path, plainFrom);
    // The folded path lost the folder's trailing "/". The root already ends in one.
    if (_isDirectory && _path != "/") text += '/';
    return text;
}
