#pragma once

#include "platform/zentra/core/ViewId.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The text of the field being edited, with its caret and selection, and the edits a person
// makes to it. Offsets are bytes of UTF-8 text and always stand between characters. Pure
// functions over values; the keyboard and pointer routing apply them to the graph's field.
namespace zentra {

// The text of the field being edited; the field's binding holds the last commit. The
// selection runs between `anchor` (where it began) and `caret` (the end that moves); none
// when they are equal.
struct TextEditing {
    Identity field;
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    // Set by an edit or a caret move: the field scrolls its text to show the caret once.
    bool revealCaret = true;

    bool hasSelection() const { return caret != anchor; }
    std::size_t selectionStart() const { return std::min(caret, anchor); }
    std::size_t selectionEnd() const { return std::max(caret, anchor); }
    std::string selectedText() const { return text.substr(selectionStart(), selectionEnd() - selectionStart()); }
};

namespace editing {

// The offset of the character before or after `offset` (the text's ends stay put).
std::size_t previousCharacter(std::string_view text, std::size_t offset);
std::size_t nextCharacter(std::string_view text, std::size_t offset);

// The run of like characters around `offset` that a double-click selects: a word (letters,
// digits and connecting marks), a run of blanks, or one other character. At the end of the
// text, the run before it; empty for an empty text.
std::pair<std::size_t, std::size_t> wordAround(std::string_view text, std::size_t offset);

// The text with what the selection holds replaced by `typed`, the caret after it. A typed text
// that is not valid UTF-8 has its faults replaced; its line breaks become blanks, as a field
// holds one paragraph.
TextEditing replaceSelection(TextEditing editing, std::string_view typed);
// The selection replaced by a line break, the caret after it: Return in a field that wraps.
TextEditing insertLineBreak(TextEditing editing);

// Backspace and forward delete: the selection, else the character before or after the caret.
TextEditing deleteBackward(TextEditing editing);
TextEditing deleteForward(TextEditing editing);

// Moves the caret to `offset`; `extend` keeps the selection's anchor where it is.
TextEditing moveCaret(TextEditing editing, std::size_t offset, bool extend);

// Left and right arrows: one character, or without `extend` to the selection's near end
// when there is one.
TextEditing stepCaret(TextEditing editing, int direction, bool extend);

TextEditing selectAll(TextEditing editing);

}  // namespace editing
}  // namespace zentra
