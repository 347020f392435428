/*
 * Keeps a registry of the addresses of live text fields, so that an untyped notification object
 * can be turned back into a field. User edits go through the formatter's partial check before the
 * text changes and the delegate is told.
 */
#include "platform/halcyra/ZqTextField.h"

#include <unordered_set>

namespace {

// The fields alive now, so that an untyped notification object can be recognised as one.
// Main actor only, like the fields.
std::unordered_set<const void*>& liveFields() {
    static std::unordered_set<const void*> fields;
    return fields;
}

}  // namespace

std::shared_ptr<ZqTextField> ZqTextField::make() {
    std::shared_ptr<ZqTextField> field(new ZqTextField());
    liveFields().insert(field.get());
    return field;
}

ZqTextField::~ZqTextField() { liveFields().erase(this); }

std::shared_ptr<ZqTextField> ZqTextField::fromObject(const std::shared_ptr<void>& object) {
    // The cast happens only for an address that make() registered and the destructor has not yet
    // removed.
    if (!object || !liveFields().contains(object.get())) return nullptr;
    return std::static_pointer_cast<ZqTextField>(object);
}

bool ZqTextField::userEdited(const std::string& proposed) {
    std::string accepted = proposed;
    if (_formatter) {
        std::string replacement;
        if (!_formatter->isPartialStringValid(proposed, &replacement, nullptr)) {
            // An empty replacement counts as a refusal, so a formatter cannot clear the field this
            // way.
            if (replacement.empty()) return false;
            accepted = replacement;
        }
    }
    if (accepted == _stringValue) return false;
    _stringValue = std::move(accepted);
    if (auto delegate = _delegate.lock()) {
        delegate->controlTextDidChange(ZqNotification(kZqControlTextDidChangeNotification, shared_from_this()));
    }
    return true;
}
