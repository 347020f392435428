#pragma once

#include "platform/halcyra/ZqFont.h"
#include "platform/halcyra/ZqFormatter.h"
#include "platform/halcyra/ZqLayoutConstraint.h"
#include "platform/runtime/Notification.h"

#include <memory>
#include <string>

// The name of the notification a text field sends its delegate after each edit.
inline const ZqNotificationName kZqControlTextDidChangeNotification = "ZqControlTextDidChangeNotification";

// What a text field tells its delegate. Implemented by coordinators that connect a field to
// a declarative binding; called on the main actor.
class ZqTextFieldDelegate {
public:
    virtual ~ZqTextFieldDelegate() = default;
    // After every edit the user made; the notification's object is the edited field.
    virtual void controlTextDidChange(const ZqNotification& notification) = 0;
};

// The cell that draws a text field's text: whether long text scrolls within the line
// (true) or wraps onto more lines (false, the default).
class ZqTextFieldCell {
public:
    bool isScrollable() const { return _isScrollable; }
    void setScrollable(bool scrollable) { _isScrollable = scrollable; }

private:
    bool _isScrollable = false;
};

// The application toolkit's editable text field, for declarative views that host one. It
// keeps its own text: user edits pass the formatter's partial check, replace the text and
// then tell the delegate. Made with make() and held by whoever hosts it; main actor only.
class ZqTextField : public std::enable_shared_from_this<ZqTextField> {
public:
    static std::shared_ptr<ZqTextField> make();
    ~ZqTextField();
    ZqTextField(const ZqTextField&) = delete;
    ZqTextField& operator=(const ZqTextField&) = delete;

    // The field behind a notification's object, or null when the object is something else.
    static std::shared_ptr<ZqTextField> fromObject(const std::shared_ptr<void>& object);

    // Properties.
    const std::string& stringValue() const { return _stringValue; }
    void setStringValue(std::string value) { _stringValue = std::move(value); }
    const ZqFont& font() const { return _font; }
    void setFont(ZqFont font) { _font = font; }
    const std::shared_ptr<ZqFormatter>& formatter() const { return _formatter; }
    void setFormatter(std::shared_ptr<ZqFormatter> formatter) { _formatter = std::move(formatter); }
    std::shared_ptr<ZqTextFieldDelegate> delegate() const { return _delegate.lock(); }
    // Held weakly, as the platform holds delegates: the host keeps the coordinator alive.
    void setDelegate(std::weak_ptr<ZqTextFieldDelegate> delegate) { _delegate = std::move(delegate); }
    ZqTextFieldCell& cell() { return _cell; }
    const ZqTextFieldCell& cell() const { return _cell; }
    bool translatesAutoresizingMaskIntoConstraints() const { return _translatesAutoresizingMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value) { _translatesAutoresizingMask = value; }
    ZqLayoutDimension& heightAnchor() { return _heightAnchor; }
    const ZqLayoutDimension& heightAnchor() const { return _heightAnchor; }

    // Editing, as the user does it: `proposed` is the whole text after the keystroke. The
    // formatter may refuse it (the text stays and nobody is told) or offer a replacement.
    // Returns whether the text changed.
    bool userEdited(const std::string& proposed);

private:
    ZqTextField() = default;
    std::string _stringValue;
    ZqFont _font = ZqFont::systemFontOfSize(ZqFont::systemFontSize());
    std::shared_ptr<ZqFormatter> _formatter;
    std::weak_ptr<ZqTextFieldDelegate> _delegate;
    ZqTextFieldCell _cell;
    bool _translatesAutoresizingMask = true;
    ZqLayoutDimension _heightAnchor;
};
