#pragma once

#include <string>
#include <string_view>

// A file URL: an absolute path on the machine, with the few operations Basilon's URLs
// offer for building paths. Whether it names a folder is inferred from its path (a
// trailing "/"), never from the file system. A plain value; any thread.
class ZqURL {
public:
    // A relative path is taken from "/". Runs of "/" fold into one.
    static ZqURL fileURLWithPath(std::string_view path);

    // Appends `component` as a path: it may hold several components and may start with "/"
    // ("/a" + "/b/c" is "/a/b/c"). "." and ".." stay as they are, as in the platform.
    ZqURL appendingPathComponent(std::string_view component) const;

    // The path without a trailing "/" (except for "/" itself).
    std::string path() const;
    std::string lastPathComponent() const;
    bool hasDirectoryPath() const { return _isDirectory; }
    // "file://" and the path, percent-encoded, with a trailing "/" for a folder.
    std::string description() const;

    friend bool operator==(const ZqURL&, const ZqURL&) = default;

private:
    ZqURL(std::string path, bool isDirectory) : _path(std::move(path)), _isDirectory(isDirectory) {}

    std::string _path;  // absolute, no repeated or trailing "/" except for "/"
    bool _isDirectory;
};
