/*
 * An in-memory Clipboard that returns whatever text was last set, starting empty, made through
 * makeMemoryClipboard.
 */
#include "platform/zentra/core/Clipboard.h"

namespace zentra {
namespace {

class MemoryClipboard final : public Clipboard {
public:
    std::string text() const override { return _text; }
    void setText(const std::string& text) override { _text = text; }

private:
    std::string _text;
};

}  // namespace

std::shared_ptr<Clipboard> makeMemoryClipboard() { return std::make_shared<MemoryClipboard>(); }

}  // namespace zentra
