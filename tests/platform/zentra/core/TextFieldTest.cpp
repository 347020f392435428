/*
 * Tests text editing at two levels: the pure editing functions on a TextEditing value, and
 * TextFields in a window driven by key presses, clicks, drags and wheel scrolls. The window tests
 * bind three fields to an observable Names model. They read results from the model and from the
 * TextFieldContent under each field's label. Click points come from measuring a text prefix in the
 * field's own font, so expected caret offsets follow from layout and not from fixed coordinates.
 */
#include "platform/Zentra.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/FieldEditing.h"
#include "platform/zentra/core/FieldText.h"
#include "platform/zentra/core/TextLayout.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zentra {
namespace {

// --- Edits of a text, caret and selection ---

TextEditing editingOf(std::string text, std::size_t caret, std::size_t anchor) {
    // Caret and anchor are byte offsets into text; the selection runs between them in either order
    // and is empty when they are equal.
    TextEditing editing;
    editing.text = std::move(text);
    editing.caret = caret;
    editing.anchor = anchor;
    return editing;
}

struct WordCase {
    const char* name;
    const char* text;
    std::size_t offset;
    const char* word;
};

// Offsets are bytes: in "Écran très lumineux" the É takes two, so offset 9 falls inside "très". An
// offset equal to the text's length takes the word before it.
constexpr WordCase kWords[] = {
    {"inside a word", "Studio Display", 9, "Display"},
    {"at a word's start", "Studio Display", 7, "Display"},
    {"on the blank between words", "Studio  Display", 7, "  "},
    {"a mark stands alone", "P3-D65 (cinema)", 7, "("},
    {"at the text's end, the word before", "Warm Review", 11, "Review"},
    {"letters beyond ASCII", "Écran très lumineux", 9, "très"},
    {"digits and connecting marks", "gamma_2 boost", 2, "gamma_2"},
    {"an empty text", "", 0, ""},
};

TEST(FieldEditing, ADoubleClickSelectsTheRunOfLikeCharactersAroundTheOffset) {
    for (const auto& c : kWords) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text;
        const auto [start, end] = editing::wordAround(text, c.offset);
        EXPECT_EQ(text.substr(start, end - start), c.word);
    }
}

TEST(FieldEditing, EditsReplaceTheSelectionAndKeepCharactersWhole) {
    // Typing over a selection, backwards or forwards.
    EXPECT_EQ(editing::replaceSelection(editingOf("Warm Review", 11, 5), "Tone").text, "Warm Tone");
    // With a backward selection, caret 5 and anchor 11, typing "Tone" still leaves the caret after
    // it at 5 + 4 = 9.
    EXPECT_EQ(editing::replaceSelection(editingOf("Warm Review", 5, 11), "Tone").caret, 9u);
    // A pasted text's line breaks become blanks; its faulty bytes are replaced.
    EXPECT_EQ(editing::replaceSelection(editingOf("", 0, 0), "one\r\ntwo\nthree").text, "one two three");
    EXPECT_EQ(editing::replaceSelection(editingOf("", 0, 0), std::string("a\xff", 2)).text, "a\xEF\xBF\xBD");
    // Deleting takes the selection, else one whole character.
    EXPECT_EQ(editing::deleteBackward(editingOf("Écran", 6, 0)).text, "");
    EXPECT_EQ(editing::deleteBackward(editingOf("Écran", 2, 2)).text, "cran");
    EXPECT_EQ(editing::deleteForward(editingOf("Écran", 0, 0)).text, "cran");
    EXPECT_EQ(editing::deleteForward(editingOf("ab", 2, 2)).text, "ab");
    // An arrow without Shift leaves a selection at its near end; with Shift it extends.
    EXPECT_EQ(editing::stepCaret(editingOf("Studio", 1, 4), -1, false).caret, 1u);
    EXPECT_EQ(editing::stepCaret(editingOf("Studio", 1, 4), 1, false).caret, 4u);
    const TextEditing extended = editing::stepCaret(editingOf("Écran", 2, 2), -1, true);
    EXPECT_EQ(extended.caret, 0u);
    EXPECT_EQ(extended.selectedText(), "É");
}

// --- Fields in a window ---

class Names final : public notara::Observable {
public:
    notara::Observed<std::string> _name{*this, "name", ""};
    notara::Observed<std::string> _other{*this, "other", ""};
    notara::Observed<std::string> _notes{*this, "notes", ""};
};

struct Sheet {
    std::shared_ptr<Names> names;
    View body() const {
        auto n = names;
        return VStack(
            {TextField("Name", notara::bind(n, n->_name)).frame(300, std::nullopt),
             TextField("Other", notara::bind(n, n->_other)).frame(300, std::nullopt),
             TextField("Notes", notara::bind(n, n->_notes), std::nullopt, TextFieldAxis::vertical).frame(200, 102)});
    }
};

class TextFields : public RuntimeTest {
protected:
    const TextFieldContent& field(Driver& driver, const char* placeholder) {
        return *driver.require(Query::label(placeholder)).as<TextFieldContent>();
    }
    std::string selected(Driver& driver, const char* placeholder) {
        const TextFieldContent& f = field(driver, placeholder);
        // The selected bytes run from the smaller of caret and anchor for the distance between
        // them.
        return f.text.substr(std::min(f.caret, f.anchor), f.caret > f.anchor ? f.caret - f.anchor : f.anchor - f.caret);
    }
    // Where a click lands just after `prefix` of a one-line field's text.
    Point after(Driver& driver, const char* placeholder, const std::string& prefix) {
        const Node& node = driver.require(Query::label(placeholder));
        const Rect box = fieldTextBox(node.controlFrame, false);
        TextContent text;
        text.text = prefix;
        // One point past the prefix's measured width, at the text box's vertical middle; measuring
        // in the node's font keeps the point on the field's own layout.
        return {box.x + measureText(text, node.style->font, -1).size.width + 1, box.midY()};
    }

    std::shared_ptr<Names> names = std::make_shared<Names>();
};

TEST_F(TextFields, AChordWithControlOptionOrCommandNeverTypesItsLetter) {
    Driver driver(View(Sheet{names}), {400, 300});
    driver.type(Query::label("Name"), "Studio");
    // Option+b, Control+q and Command+a leave the text as typed; Command+a selects all of it,
    // which the plain x then replaces.
    driver.pressCharacter("b", Modifiers::option);
    driver.pressCharacter("q", Modifiers::control);
    driver.pressCharacter("a", Modifiers::command);
    EXPECT_EQ(names->_name.peek(), "Studio");
    EXPECT_EQ(selected(driver, "Name"), "Studio");
    driver.pressCharacter("x");
    EXPECT_EQ(names->_name.peek(), "x");
    driver.press(Key::left, Modifiers::shift);
    // Shift+Left has selected the x; Control+a types nothing, and Shift with a types a capital
    // that replaces the selection.
    driver.pressCharacter("a", Modifiers::control);
    driver.pressCharacter("a", Modifiers::shift);
    EXPECT_EQ(names->_name.peek(), "A");
}

TEST_F(TextFields, CutCopyAndPasteGoThroughTheGraphsOwnClipboard) {
    Driver driver(View(Sheet{names}), {400, 300});
    driver.type(Query::label("Name"), "Studio Display");
    driver.press(Key::home);
    driver.press(Key::right, Modifiers::shift);
    // Home then Shift+Right selects the first character, so Control+c copies "S". Control and
    // Command both act as the shortcut modifier.
    driver.pressCharacter("c", Modifiers::control);
    EXPECT_EQ(driver.graph().clipboard()->text(), "S");
    driver.pressCharacter("a", Modifiers::command);
    driver.pressCharacter("x", Modifiers::command);
    EXPECT_EQ(names->_name.peek(), "");
    EXPECT_EQ(driver.graph().clipboard()->text(), "Studio Display");
    // Copying or cutting nothing keeps what the clipboard holds.
    driver.pressCharacter("x", Modifiers::control);
    EXPECT_EQ(driver.graph().clipboard()->text(), "Studio Display");

    driver.type(Query::label("Other"), "Main ");
    driver.pressCharacter("v", Modifiers::control);
    EXPECT_EQ(names->_other.peek(), "Main Studio Display");
    // Each graph has a clipboard of its own, empty at first.
    Driver another(View(Sheet{std::make_shared<Names>()}), {400, 300});
    EXPECT_EQ(another.graph().clipboard()->text(), "");
}

TEST_F(TextFields, ShiftWithTheArrowsHomeAndEndSelects) {
    Driver driver(View(Sheet{names}), {400, 300});
    driver.type(Query::label("Name"), "abcdef");
    driver.press(Key::left, Modifiers::shift);
    driver.press(Key::left, Modifiers::shift);
    EXPECT_EQ(selected(driver, "Name"), "ef");
    driver.pressCharacter("X");
    EXPECT_EQ(names->_name.peek(), "abcdX");
    driver.press(Key::home);
    driver.press(Key::end, Modifiers::shift);
    EXPECT_EQ(selected(driver, "Name"), "abcdX");
    // Left without Shift collapses the whole selection to its start, offset 0.
    driver.press(Key::left);
    EXPECT_EQ(field(driver, "Name").caret, 0u);
    driver.press(Key::end);
    driver.press(Key::home, Modifiers::shift);
    driver.press(Key::backspace);
    EXPECT_EQ(names->_name.peek(), "");
}

TEST_F(TextFields, AClickPlacesTheCaretAndShiftClickDoubleAndTripleClicksSelect) {
    names->_name.set("Studio Display Pro");
    Driver driver(View(Sheet{names}), {400, 300});
    // "Studio" ends at byte 6; the Shift-click then extends from 6 to 14, which selects "
    // Display".
    driver.clickAt(after(driver, "Name", "Studio"));
    EXPECT_EQ(field(driver, "Name").caret, 6u);
    EXPECT_EQ(selected(driver, "Name"), "");
    driver.clickAt(after(driver, "Name", "Studio Display"), Modifiers::shift);
    EXPECT_EQ(selected(driver, "Name"), " Display");
    // Two clicks inside "Display" select that word, and three clicks select the whole line.
    driver.clickAt(after(driver, "Name", "Studio Dis"), Modifiers::none, 2);
    EXPECT_EQ(selected(driver, "Name"), "Display");
    driver.clickAt(after(driver, "Name", "St"), Modifiers::none, 3);
    EXPECT_EQ(selected(driver, "Name"), "Studio Display Pro");
    // Dragging from after "Stu" (3) to after "Studio Di" (9) selects bytes 3..9.
    driver.drag({after(driver, "Name", "Stu"), after(driver, "Name", "Studio Di")});
    EXPECT_EQ(selected(driver, "Name"), "dio Di");
    // A click past the text puts the caret after it.
    const Rect frame = driver.require(Query::label("Name")).controlFrame;
    driver.clickAt({frame.maxX() - 3, frame.midY()});
    // "Studio Display Pro" is 18 bytes, so the caret lands at its end.
    EXPECT_EQ(field(driver, "Name").caret, 18u);
}

TEST_F(TextFields, AFieldThatWrapsFillsItsHeightAndScrollsDownToItsCaret) {
    Driver driver(View(Sheet{names}), {400, 300});
    // The field takes the full 102-point height of its frame rather than the height of one line.
    EXPECT_EQ(driver.require(Query::label("Notes")).controlFrame.height, 102);
    std::string text;
    // Twelve 40-byte sentences make 480 bytes, more than the 200 by 102 field shows at once, so
    // typing them must scroll down to the caret at the end.
    for (int i = 0; i < 12; ++i) text += "Warm review preset for evening grading. ";
    driver.type(Query::label("Notes"), text);
    const TextFieldContent& notes = field(driver, "Notes");
    EXPECT_TRUE(notes.wraps);
    EXPECT_EQ(notes.scroll.x, 0);
    EXPECT_GT(notes.scroll.y, 0);
    // Up goes a line at a time, and the lines scroll back to the caret.
    const std::size_t end = notes.caret;
    driver.press(Key::up);
    EXPECT_LT(field(driver, "Notes").caret, end);
    // One Up moves back less than 60 bytes, which holds while a line of this 200-point field takes
    // fewer than 60 bytes.
    EXPECT_GT(field(driver, "Notes").caret, end - 60);
    for (int i = 0; i < 30; ++i) driver.press(Key::up);
    EXPECT_EQ(field(driver, "Notes").caret, 0u);
    EXPECT_EQ(field(driver, "Notes").scroll.y, 0);
    driver.press(Key::down, Modifiers::shift);
    // Shift+Down from offset 0 selects down to the caret's place on the next line, more than 10
    // bytes.
    EXPECT_GT(selected(driver, "Notes").size(), 10u);
    // The wheel scrolls the lines, and no further than their end.
    driver.scroll(Query::label("Notes"), 0, 1000);
    const Node& node = driver.require(Query::label("Notes"));
    // Lays the typed text out again in the field's font and wrapping text box, so the wheel's 1000
    // points must clamp to the lines' height less the box's height.
    const FieldTextLayout lines(text, node.style->font, fieldTextBox(node.controlFrame, true), true);
    EXPECT_EQ(field(driver, "Notes").scroll.y, lines.size().height - fieldTextBox(node.controlFrame, true).height);
}

}  // namespace
}  // namespace zentra
