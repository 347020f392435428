#pragma once

#include <memory>
#include <string>

// The clipboard that text fields cut, copy and paste through. A window hands its graph the
// system's clipboard; every other graph has one of its own in memory, so that tests and
// headless runs neither read nor change the person's clipboard. Main actor only.
namespace zentra {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The text the clipboard holds; empty when it holds none.
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

// A clipboard in memory, holding what was last put on it; empty at first.
std::shared_ptr<Clipboard> makeMemoryClipboard();

}  // namespace zentra
