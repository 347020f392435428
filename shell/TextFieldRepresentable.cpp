#include "shell/TextFieldRepresentable.h"

#include <cassert>

namespace displays {
namespace {

// Only the one-line height lets long text scroll sideways within the field; any other
// height wraps it.
constexpr double kScrollingLineHeight = 21;

}  // namespace

void TextFieldRepresentable::Coordinator::controlTextDidChange(const ZqNotification& notification) {
    assert(runtime::isOnMain() && "text field delegates run on main");
    if (auto field = ZqTextField::fromObject(notification.object())) string.set(field->stringValue());
}

std::shared_ptr<TextFieldRepresentable::Coordinator> TextFieldRepresentable::makeCoordinator() const {
    return std::make_shared<Coordinator>(string);
}

std::shared_ptr<ZqTextField> TextFieldRepresentable::makeZqView(const std::shared_ptr<Coordinator>& coordinator) const {
    auto field = ZqTextField::make();
    field->setDelegate(coordinator);
    field->setFont(ZqFont::systemFontOfSize(ZqFont::systemFontSize()));
    field->setTranslatesAutoresizingMaskIntoConstraints(false);
    field->setStringValue(string.get());
    field->setFormatter(formatter);
    if (height == kScrollingLineHeight) field->cell().setScrollable(true);
    field->heightAnchor().constraintEqualToConstant(height)->setActive(true);
    return field;
}

void TextFieldRepresentable::updateZqView(ZqTextField&, const std::shared_ptr<Coordinator>&) const {}

zentra::View TextFieldRepresentable::body() const {
    auto hosted = _hosted.get();
    if (!hosted) {
        hosted = std::make_shared<Hosted>();
        hosted->coordinator = makeCoordinator();
        hosted->field = makeZqView(hosted->coordinator);
        _hosted.set(hosted);
    } else {
        updateZqView(*hosted->field, hosted->coordinator);
    }
    // The declarative field shows and edits the platform field's own text; every keystroke
    // goes through the platform field, its formatter and its delegate. A cell that does not
    // scroll wraps long text onto lines within the field's height.
    auto field = hosted->field;
    zentra::Binding<std::string> text([field] { return field->stringValue(); },
                                      [field](std::string proposed) { field->userEdited(proposed); });
    const auto axis =
        field->cell().isScrollable() ? zentra::TextFieldAxis::horizontal : zentra::TextFieldAxis::vertical;
    return zentra::TextField("", text, std::nullopt, axis)
        .font(field->font().zentraFont())
        .frame(std::nullopt, field->heightAnchor().activeConstraint()->constant());
}

}  // namespace displays
