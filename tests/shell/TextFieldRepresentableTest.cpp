/*
 * Tests that a TextFieldRepresentable builds its platform text field from the bound text,
 * formatter and height it is given, and that edits flow only from the field into the binding. Each
 * test makes the coordinator first and hands it to makeZqView, as the host does. BoundText counts
 * its writes, so a test can check that making a field writes nothing and that each accepted edit
 * writes once. LengthLimit lets a test make the field refuse a keystroke.
 */
#include "shell/TextFieldRepresentable.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace displays {
namespace {

// A formatter that refuses any text longer than `limit` bytes.
class LengthLimit : public ZqFormatter {
public:
    explicit LengthLimit(std::size_t limit) : _limit(limit) {}
    // Only the length is checked, and the two out-parameters are ignored. For example, with a
    // limit of 15, "Reference Monitor Pro" (21 bytes) is refused.
    bool isPartialStringValid(const std::string& partial, std::string*, std::string*) const override {
        return partial.size() <= _limit;
    }

private:
    std::size_t _limit;
};

// The text the binding holds, and how many times it was written.
struct BoundText {
    std::string value;
    int writes = 0;
    // Both closures capture this, so the binding must not outlive the BoundText. Only writes
    // through the setter raise the count; assigning `value` directly does not.
    zentra::Binding<std::string> binding() {
        return zentra::Binding<std::string>([this] { return value; },
                                            [this](std::string text) {
                                                value = std::move(text);
                                                ++writes;
                                            });
    }
};

class TextFieldRepresentableTest : public RuntimeTest {
protected:
    // Makes the coordinator and the field as the host does, keeping the coordinator alive
    // (the field holds its delegate weakly).
    std::shared_ptr<ZqTextField> makeField(const TextFieldRepresentable& representable) {
        _coordinator = representable.makeCoordinator();
        return representable.makeZqView(_coordinator);
    }

    BoundText _text{"Reference Monitor"};
    // Each makeField call replaces this pointer, so in the loop test the previous coordinator is
    // released.
    std::shared_ptr<TextFieldRepresentable::Coordinator> _coordinator;
};

struct FieldHeightCase {
    const char* name;
    double height;
    bool scrolls;
};

// Among these heights, only exactly 21 gives a scrolling cell; both 20.5 and 22 wrap.
constexpr FieldHeightCase kHeights[] = {
    {"a one-line field scrolls long text", 21, true},
    {"one point taller wraps instead", 22, false},
    {"a shorter field wraps", 20.5, false},
    {"a description field wraps", 102, false},
};

TEST_F(TextFieldRepresentableTest, MakesTheFieldWithItsPropertiesAndHeight) {
    // The same BoundText is shared by every iteration. Its write count staying 0 on each pass
    // shows that making a field never writes to the binding.
    for (const auto& c : kHeights) {
        SCOPED_TRACE(c.name);
        auto formatter = std::make_shared<LengthLimit>(10);
        auto field = makeField({_text.binding(), formatter, c.height});

        EXPECT_EQ(field->cell().isScrollable(), c.scrolls);
        ASSERT_NE(field->heightAnchor().activeConstraint(), nullptr);
        EXPECT_EQ(field->heightAnchor().activeConstraint()->constant(), c.height);
        EXPECT_EQ(field->stringValue(), "Reference Monitor");
        EXPECT_EQ(field->formatter(), formatter);
        EXPECT_EQ(field->font(), ZqFont::systemFontOfSize(13));
        EXPECT_FALSE(field->translatesAutoresizingMaskIntoConstraints());
        EXPECT_EQ(field->delegate(), _coordinator);
        EXPECT_EQ(_text.writes, 0);
    }
}

TEST_F(TextFieldRepresentableTest, EditsFlowFromTheFieldIntoTheBindingOnly) {
    // This is kept as a named value so that updateZqView can be called on it later. A null
    // formatter refuses no edit.
    TextFieldRepresentable representable{_text.binding(), nullptr, 21};
    auto field = makeField(representable);

    EXPECT_TRUE(field->userEdited("Reference Monitor 2"));
    EXPECT_EQ(_text.value, "Reference Monitor 2");
    EXPECT_EQ(_text.writes, 1);

    // A change of the bound text from elsewhere does not reach the field, and updating the
    // platform view does nothing.
    _text.value = "Renamed elsewhere";
    // The field still shows the user's text afterwards, so an outside write is never pushed back
    // into the view.
    representable.updateZqView(*field, _coordinator);
    EXPECT_EQ(field->stringValue(), "Reference Monitor 2");

    EXPECT_TRUE(field->userEdited("Studio"));
    EXPECT_EQ(_text.value, "Studio");
    EXPECT_EQ(_text.writes, 2);
}

TEST_F(TextFieldRepresentableTest, ARefusedKeystrokeChangesNeitherFieldNorBinding) {
    auto field = makeField({_text.binding(), std::make_shared<LengthLimit>(15), 21});

    // "Reference Monitor Pro" is 21 bytes, over the limit of 15, so the edit is refused. The
    // initial 17-byte text was still shown, because it was never checked as an edit.
    EXPECT_FALSE(field->userEdited("Reference Monitor Pro"));

    EXPECT_EQ(field->stringValue(), "Reference Monitor");
    EXPECT_EQ(_text.writes, 0);
}

TEST_F(TextFieldRepresentableTest, IgnoresAnEditNotificationFromSomethingElse) {
    auto field = makeField({_text.binding(), nullptr, 21});
    auto somethingElse = std::make_shared<std::string>("not a text field");

    // The first notification carries an object that is not a text field; the second carries none.
    // Neither may write.
    _coordinator->controlTextDidChange(ZqNotification(kZqControlTextDidChangeNotification, somethingElse));
    _coordinator->controlTextDidChange(ZqNotification(kZqControlTextDidChangeNotification));

    EXPECT_EQ(_text.writes, 0);
    EXPECT_EQ(_text.value, "Reference Monitor");
}

TEST_F(TextFieldRepresentableTest, WritesTheTextOfWhicheverFieldSentTheNotification) {
    auto field = makeField({_text.binding(), nullptr, 21});
    auto other = ZqTextField::make();
    other->setStringValue("From another field");

    // The text comes from the notification's object, not from the field this coordinator made.
    _coordinator->controlTextDidChange(ZqNotification(kZqControlTextDidChangeNotification, other));

    EXPECT_EQ(_text.value, "From another field");
}

}  // namespace
}  // namespace displays
