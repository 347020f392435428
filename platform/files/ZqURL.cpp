#include "platform/files/ZqURL.h"

namespace {

std::string folded(std::string_view path) {
    std::string result = "/";
    for (char c : path) {
        if (c == '/' && result.back() == '/') continue;
        result += c;
    }
    if (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

}  // namespace

ZqURL ZqURL::fileURLWithPath(std::string_view path) {
    return ZqURL(folded(path), path.ends_with('/') || folded(path) == "/");
}

ZqURL ZqURL::appendingPathComponent(std::string_view component) const {
    const std::string joined = _path + "/" + std::string(component);
    const bool isDirectory = component.empty() ? _isDirectory : component.ends_with('/');
    return ZqURL(folded(joined), isDirectory);
}

std::string ZqURL::path() const { return _path; }

std::string ZqURL::lastPathComponent() const {
    if (_path == "/") return "/";
    return _path.substr(_path.rfind('/') + 1);
}

std::string ZqURL::description() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "file://";
    for (unsigned char c : _path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::string_view("/-._~!$&'()*+,;=:@").find(char(c)) != std::string_view::npos;
        if (plain) {
            text += char(c);
        } else {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 15];
        }
    }
    if (_isDirectory && _path != "/") text += '/';
    return text;
}
