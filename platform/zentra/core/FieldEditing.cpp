/*
 * Edits the text of a field, with its caret and selection, as UTF-8 bytes. Each function takes a
 * TextEditing by value and returns the changed copy. Character boundaries are found by skipping
 * continuation bytes, and glib's Unicode predicates classify characters for double-click runs.
 * Every change to the text goes through edited, which puts the caret after the inserted text and
 * asks for it to be revealed.
 */
#include "platform/zentra/core/FieldEditing.h"

#include "platform/zentra/core/TextSetting.h"

#include <glib.h>

namespace zentra::editing {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What kind of run a character belongs to for a double-click.
enum class RunKind { word, blank, other };

RunKind runKind(gunichar c) {
    if (g_unichar_isspace(c)) return RunKind::blank;
    // Underscores and combining marks count as word characters, so "a_b" and a letter followed by
    // its accent select as one run.
    if (g_unichar_isalnum(c) || c == '_' || g_unichar_ismark(c)) return RunKind::word;
    return RunKind::other;
}

gunichar characterAt(std::string_view text, std::size_t offset) {
    const std::size_t end = nextCharacter(text, offset);
    const gunichar c = g_utf8_get_char_validated(text.data() + offset, gssize(end - offset));
    // glib's error results for invalid or incomplete sequences become U+FFFD, which classifies as
    // other.
    return c == gunichar(-1) || c == gunichar(-2) ? gunichar(0xFFFD) : c;
}

// Collapses the selection to a caret after the insertion. For example, "hello" with 1..3 replaced
// by "X" gives "hXlo" with the caret at 2.
TextEditing edited(TextEditing editing, std::size_t from, std::size_t to, std::string_view inserted) {
    editing.text.replace(from, to - from, inserted);
    editing.caret = editing.anchor = from + inserted.size();
    editing.revealCaret = true;
    return editing;
}

}  // namespace

std::size_t previousCharacter(std::string_view text, std::size_t offset) {
    if (offset == 0) return 0;
    // An offset past the end is clamped first; the backward scan stops at index 0.
    std::size_t i = std::min(offset, text.size()) - 1;
    while (i > 0 && isContinuation(text[i])) --i;
    return i;
}

std::size_t nextCharacter(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    std::size_t i = offset + 1;
    while (i < text.size() && isContinuation(text[i])) ++i;
    return i;
}

std::pair<std::size_t, std::size_t> wordAround(std::string_view text, std::size_t offset) {
    if (text.empty()) return {0, 0};
    std::size_t at = std::min(offset, text.size());
    // At the end of the text there is no character under the offset, so the one before it is used.
    if (at == text.size()) at = previousCharacter(text, at);
    while (at > 0 && isContinuation(text[at])) --at;
    const RunKind kind = runKind(characterAt(text, at));
    // Any other character is selected alone.
    if (kind == RunKind::other) return {at, nextCharacter(text, at)};
    std::size_t start = at;
    // The run grows outward on both sides while characters match. For example, in "foo bar",
    // offset 5 gives {4, 7} and offset 3 gives {3, 4}.
    while (start > 0) {
        const std::size_t before = previousCharacter(text, start);
        if (runKind(characterAt(text, before)) != kind) break;
        start = before;
    }
    std::size_t end = nextCharacter(text, at);
    while (end < text.size() && runKind(characterAt(text, end)) == kind) end = nextCharacter(text, end);
    return {start, end};
}

TextEditing replaceSelection(TextEditing editing, std::string_view typed) {
    std::string text = validUtf8(typed);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CRLF pair first loses its '\r', and then the '\n' becomes a blank, so "a\r\nb" becomes
        // "a b"; a lone '\r' also becomes a blank.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') text.erase(i, 1);
        if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
    }
    const std::size_t from = editing.selectionStart(), to = editing.selectionEnd();
    return edited(std::move(editing), from, to, text);
}

TextEditing insertLineBreak(TextEditing editing) {
    const std::size_t from = editing.selectionStart(), to = editing.selectionEnd();
    return edited(std::move(editing), from, to, "\n");
}

TextEditing deleteBackward(TextEditing editing) {
    std::size_t from = editing.selectionStart(), to = editing.selectionEnd();
    if (from == to) {
        // With the caret at the start and no selection there is nothing to delete, and the value
        // is returned unchanged, revealCaret included.
        if (to == 0) return editing;
        from = previousCharacter(editing.text, to);
    }
    return edited(std::move(editing), from, to, "");
}

TextEditing deleteForward(TextEditing editing) {
    std::size_t from = editing.selectionStart(), to = editing.selectionEnd();
    if (from == to) {
        if (from >= editing.text.size()) return editing;
        to = nextCharacter(editing.text, from);
    }
    return edited(std::move(editing), from, to, "");
}

TextEditing moveCaret(TextEditing editing, std::size_t offset, bool extend) {
    editing.caret = std::min(offset, editing.text.size());
    if (!extend) editing.anchor = editing.caret;
    editing.revealCaret = true;
    return editing;
}

TextEditing stepCaret(TextEditing editing, int direction, bool extend) {
    // Without extend, an existing selection collapses to its near end: with 2..5 selected, a left
    // step gives the caret 2 and a right step gives 5.
    std::size_t to;
    if (!extend && editing.hasSelection())
        to = direction < 0 ? editing.selectionStart() : editing.selectionEnd();
    else
        to =
            direction < 0 ? previousCharacter(editing.text, editing.caret) : nextCharacter(editing.text, editing.caret);
    return moveCaret(std::move(editing), to, extend);
}

TextEditing selectAll(TextEditing editing) {
    // The anchor goes at the start and the caret at the end, so a later Shift-arrow moves the end
    // of the selection.
    editing.anchor = 0;
    editing.caret = editing.text.size();
    editing.revealCaret = true;
    return editing;
}

}  // namespace zentra::editing
