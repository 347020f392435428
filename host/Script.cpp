/*
 * Turns script text into ScriptSteps, one line at a time: parseScript splits the text into lines,
 * tokenize breaks each line into blank-separated words and quoted texts, and parseStep sends the
 * tokens to the parser that kStepParsers lists for the first word. Each command parser checks the
 * token count, reads targets, numbers and modifier keys, and fills only the ScriptStep fields its
 * kind uses. Any defect is thrown as a LineError, and parseScript turns the first one into a
 * ScriptError carrying the file and the line number, so parsing stops there. loadScript reads the
 * file under a size limit before it parses.
 */
#include "host/Script.h"

#include "host/HostOptions.h"

#include "platform/machine/RegularFiles.h"
#include "platform/zentra/core/ControlMetrics.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>

namespace host {
namespace {

using namespace std::chrono_literals;

// The upper bound for `wait`, checked in parseDuration before the value is rounded into a
// Duration.
constexpr runtime::Duration kLongestWait = std::chrono::hours(1);

struct Token {
    std::string text;
    // Set only for a double-quoted text, so that keywords such as `with`, `no`, `hold` and `in`
    // match only when unquoted; a view whose text is one of these words must be named in quotes.
    bool quoted = false;
};

// A defect of one line; the parser adds the file and the line.
struct LineError {
    // Thrown by tokenize and the parsers and caught only in parseScript, which keeps only this
    // message.
    std::string message;
};

// Gives the value 0 to 15 of one hexadecimal digit in either case, or -1 for any other character;
// callers treat a negative result as an error.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Builds a line's tokens in a single pass: blanks between tokens are skipped, and an unquoted word
// runs to the next blank. A quoted text runs to the first unescaped quote and may hold blanks and,
// through `\0` and `\xHH`, any byte.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        Token token;
        if (line[i] != '"') {
            while (i < line.size() && !blank(line[i])) {
                // `a"b` is refused here rather than split, so a quote can only ever open a token.
                if (line[i] == '"') throw LineError{"a quote inside a word; put the whole text in quotes"};
                token.text += line[i++];
            }
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                token.text += c;
                continue;
            }
            // A backslash as the line's last character leaves `closed` false, so the line is
            // reported as an unclosed quote.
            if (i >= line.size()) break;
            char escape = line[i++];
            switch (escape) {
                case '"': token.text += '"'; break;
                case '\\': token.text += '\\'; break;
                case 'n': token.text += '\n'; break;
                case 't': token.text += '\t'; break;
                case '0': token.text += '\0'; break;
                // Exactly two digits are read. For `\x41` high is 4 and low is 1, so the char
                // 4*16+1 = 65 is added, and i moves past both digits.
                case 'x': {
                    int high = i < line.size() ? hexDigit(line[i]) : -1;
                    int low = i + 1 < line.size() ? hexDigit(line[i + 1]) : -1;
                    if (high < 0 || low < 0) throw LineError{"\\x needs two hexadecimal digits, e.g. \\xff"};
                    token.text += static_cast<char>(high * 16 + low);
                    i += 2;
                    break;
                }
                default:
                    throw LineError{std::string("unknown escape \\") + escape +
                                    " (known: \\\" \\\\ \\n \\t \\0 \\xHH)"};
            }
        }
        // Reached when the loop runs off the end of the line, as it does for `"abc` or `"abc\`.
        if (!closed) throw LineError{"the quoted text is not closed"};
        // Refuses `"a"b`, which would otherwise split into two tokens without a blank between
        // them.
        if (i < line.size() && !blank(line[i])) throw LineError{"a closing quote must be followed by a blank"};
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Reads a number with an `ms` or `s` suffix into Duration ticks, using a scale of 1e6 ticks per
// millisecond and 1e9 per second.
runtime::Duration parseDuration(const Token& token) {
    const std::string usage = "wait needs a duration such as 500ms or 1.5s, at most 1 hour";
    std::string_view text = token.text;
    double scale = 0;
    // `ms` is tested first because "500ms" also ends in `s`. Tested the other way, the number left
    // would be "500m", which from_chars would not read whole.
    if (text.ends_with("ms")) {
        scale = 1e6;
        text.remove_suffix(2);
    } else if (text.ends_with("s")) {
        scale = 1e9;
        text.remove_suffix(1);
    } else {
        throw LineError{usage + ", not \"" + token.text + "\""};
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", so isfinite refuses them here. The range test runs in
    // double before any cast, so a huge value cannot overflow the integer; "2h" is refused for its
    // suffix, and "3601s" because 3601e9 is more than the hour.
    if (token.quoted || text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < 0 || value * scale > static_cast<double>(kLongestWait.count())) {
        throw LineError{usage + ", not \"" + token.text + "\""};
    }
    // Rounds to the nearest tick: "1.5s" gives 1.5 * 1e9 = 1500000000, and "500ms" gives
    // 500000000.
    return runtime::Duration(static_cast<runtime::Duration::rep>(std::llround(value * scale)));
}

// An ID must be an unquoted decimal whole number that fills the token and fits an int32.
// from_chars refuses a leading '+' or any overflow, and `value <= 0` refuses 0 and negative
// numbers.
std::int32_t parseDisplayID(const Token& token, const std::string& usage) {
    std::int32_t value = 0;
    const std::string& text = token.text;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (token.quoted || error != std::errc() || end != text.data() + text.size() || value <= 0) {
        throw LineError{usage + "; a display ID is a whole number above 0, not \"" + text + "\""};
    }
    return value;
}

// An offset in points, either sign, at most 16384 in size. Used for `drag ... by` and `expect ...
// at`.
double parseOffset(const Token& token, const std::string& usage) {
    double value = 0;
    const std::string& text = token.text;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (token.quoted || text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || std::abs(value) > 16384) {
        throw LineError{usage + "; an offset is a number of points, not \"" + text + "\""};
    }
    return value;
}

// A quoted token always names a view by its text, even when that text starts with '#'. An unquoted
// token must be '#' followed by at least one character, so a lone `#` is refused.
ScriptTarget parseTarget(const Token& token, const std::string& usage) {
    if (token.quoted) return {ScriptTarget::By::text, token.text};
    if (token.text.size() > 1 && token.text[0] == '#') return {ScriptTarget::By::identifier, token.text.substr(1)};
    throw LineError{usage + "; a view is \"its text\" or #its-identifier, not " + token.text};
}

// An empty string gives no bytes, which `open-parameter hex` relies on. An odd count is refused
// before the loop, so `digits[i + 1]` stays in range.
std::vector<std::uint8_t> parseHex(const std::string& digits) {
    if (digits.size() % 2 != 0) throw LineError{"hex needs an even number of hexadecimal digits"};
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int high = hexDigit(digits[i]), low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0) throw LineError{"hex takes only the digits 0-9 and a-f, not \"" + digits + "\""};
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// Throws the usage text alone when the count is anything other than exact, too few or too many.
void requireCount(const std::vector<Token>& tokens, std::size_t count, const std::string& usage) {
    if (tokens.size() != count) throw LineError{usage};
}

// One parser per command: each reads the tokens after the command into a step, or throws
// a LineError naming what is wrong with the line.
using Tokens = std::vector<Token>;

// The modifier keys of a trailing "with KEYS" at tokens[at]: none when the line ends there.
struct ModifierName {
    const char* name;
    std::uint64_t flag;
};
// The names `with` accepts and the flag each one sets. The flags are ORed together, and the same
// values are given in the header's note on modifiers.
constexpr ModifierName kModifierNames[] = {
    {"shift", 0x20000},
    {"control", 0x40000},
    {"option", 0x80000},
    {"command", 0x100000},
};

// `at` is the index just past the step's own arguments. The line must end there, or with exactly
// `with` and one unquoted word.
std::uint64_t parseModifiers(const Tokens& tokens, std::size_t at, const std::string& usage) {
    if (tokens.size() == at) return 0;
    if (tokens.size() != at + 2 || tokens[at].quoted || tokens[at].text != "with" || tokens[at + 1].quoted)
        throw LineError{usage};
    std::uint64_t flags = 0;
    std::string_view rest = tokens[at + 1].text;
    // Splits the word at each '+'. "shift+command" ORs shift's flag and then command's; a repeated
    // name changes nothing, and an empty part, as in "shift+" or "+shift", is refused as an
    // unknown key.
    while (true) {
        const auto plus = rest.find('+');
        const std::string_view word = rest.substr(0, plus);
        const auto* known = std::find_if(std::begin(kModifierNames), std::end(kModifierNames),
                                         [word](const ModifierName& m) { return word == m.name; });
        if (known == std::end(kModifierNames))
            throw LineError{usage + "; \"" + std::string(word) +
                            "\" is not a modifier key (option shift command control)"};
        flags |= known->flag;
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    return flags;
}

// The named keys `press` accepts. Any other key must be a single printable character.
constexpr const char* kKeyNames[] = {"return", "escape", "tab",       "space",  "up",   "down",
                                     "left",   "right",  "backspace", "delete", "home", "end"};

// A key named by the one printable character it types, such as `a` or `7`.
bool isCharacterKey(const std::string& name) {
    // A printable ASCII character other than blank. The quote is excluded, although tokenize never
    // leaves a bare quote in an unquoted word.
    return name.size() == 1 && name[0] > ' ' && name[0] < 0x7f && name[0] != '"';
}

ScriptStep parseWait(const Tokens& tokens) {
    requireCount(tokens, 2, "usage: wait DURATION, e.g. wait 500ms");
    ScriptStep step;
    step.kind = ScriptStep::Kind::wait;
    step.duration = parseDuration(tokens[1]);
    return step;
}

// The target is required. parseModifiers then takes whatever follows, so `click "OK" extra` is
// refused because three tokens are neither the end of the line nor `with KEYS`.
ScriptStep parseClick(const Tokens& tokens) {
    const std::string usage = "usage: click TARGET [with KEYS], e.g. click \"OK\" or click #identifier with option";
    if (tokens.size() < 2) throw LineError{usage};
    ScriptStep step;
    step.kind = ScriptStep::Kind::click;
    step.target = parseTarget(tokens[1], usage);
    step.modifiers = parseModifiers(tokens, 2, usage);
    return step;
}

// right-click and hover: one view.
template <ScriptStep::Kind kind>
ScriptStep parsePointerAt(const Tokens& tokens) {
    // The usage repeats the command as written, so one template serves both `right-click` and
    // `hover`.
    const std::string usage = "usage: " + tokens.front().text + " TARGET";
    requireCount(tokens, 2, usage);
    ScriptStep step;
    step.kind = kind;
    step.target = parseTarget(tokens[1], usage);
    return step;
}

ScriptStep parsePress(const Tokens& tokens) {
    const std::string usage =
        "usage: press KEY [with KEYS]; KEY: return escape tab space up down left right backspace delete home end, "
        "or the character a key types (a, 7)";
    // A quoted key such as `press "a"` is refused; a key is always written as an unquoted word.
    if (tokens.size() < 2 || tokens[1].quoted) throw LineError{usage};
    if (std::find(std::begin(kKeyNames), std::end(kKeyNames), tokens[1].text) == std::end(kKeyNames) &&
        !isCharacterKey(tokens[1].text))
        throw LineError{usage + "; not \"" + tokens[1].text + "\""};
    ScriptStep step;
    step.kind = ScriptStep::Kind::press;
    step.key = tokens[1].text;
    step.modifiers = parseModifiers(tokens, 2, usage);
    return step;
}

ScriptStep parseChoose(const Tokens& tokens) {
    const std::string usage = "usage: choose \"item\" [in TARGET]";
    // The item must be quoted. Only then is an optional `in TARGET` read, making two or four
    // tokens valid and any other count an error.
    if (tokens.size() < 2 || !tokens[1].quoted) throw LineError{usage + "; the item's text goes in quotes"};
    ScriptStep step;
    step.kind = ScriptStep::Kind::choose;
    step.text = tokens[1].text;
    if (tokens.size() == 4 && !tokens[2].quoted && tokens[2].text == "in") {
        step.target = parseTarget(tokens[3], usage);
        step.hasTarget = true;
    } else if (tokens.size() != 2) {
        throw LineError{usage};
    }
    return step;
}

ScriptStep parseType(const Tokens& tokens) {
    const std::string usage = "usage: type TARGET \"text\"";
    requireCount(tokens, 3, usage);
    if (!tokens[2].quoted) throw LineError{usage + "; the text to type goes in quotes"};
    ScriptStep step;
    step.kind = ScriptStep::Kind::type;
    step.target = parseTarget(tokens[1], usage);
    step.text = tokens[2].text;
    return step;
}

ScriptStep parseDrag(const Tokens& allTokens) {
    const std::string usage = "usage: drag TARGET to TARGET, or drag TARGET by DX DY (either [with KEYS] or hold)";
    // The tokens are copied so that a trailing `hold` can be dropped before the `to` or `by` forms
    // are counted.
    Tokens tokens = allTokens;
    // `size() > 3` keeps `drag X hold` from counting as a held drag; that line then fails because
    // its third word is neither `to` nor `by`.
    const bool hold = tokens.size() > 3 && !tokens.back().quoted && tokens.back().text == "hold";
    if (hold) tokens.pop_back();
    if (tokens.size() < 3 || tokens[2].quoted) throw LineError{usage};
    ScriptStep step;
    step.hold = hold;
    step.target = parseTarget(tokens[1], usage);
    if (tokens[2].text == "to") {
        if (tokens.size() < 4) throw LineError{usage};
        step.kind = ScriptStep::Kind::dragTo;
        step.destination = parseTarget(tokens[3], usage);
        step.modifiers = parseModifiers(tokens, 4, usage);
    } else if (tokens[2].text == "by") {
        if (tokens.size() < 5) throw LineError{usage};
        step.kind = ScriptStep::Kind::dragBy;
        step.offset = {parseOffset(tokens[3], usage), parseOffset(tokens[4], usage)};
        step.modifiers = parseModifiers(tokens, 5, usage);
    } else {
        throw LineError{usage};
    }
    // Since `hold` is removed before parseModifiers, `drag A to B with option hold` parses both
    // and is refused only here.
    if (step.hold && step.modifiers != 0) throw LineError{usage + "; a held drag takes no keys"};
    return step;
}

ScriptStep parsePlug(const Tokens& tokens) {
    const std::string usage = "usage: plug ID [\"name\"] [WxH]";
    if (tokens.size() < 2 || tokens.size() > 4) throw LineError{usage};
    ScriptStep step;
    step.kind = ScriptStep::Kind::plug;
    step.displayID = parseDisplayID(tokens[1], usage);
    // The name and the size may come in either order, each at most once. A second quoted token, or
    // a second valid size, falls through to the error.
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i].quoted && !step.displayName) {
            step.displayName = tokens[i].text;
        } else if (auto size = tokens[i].quoted ? std::nullopt : parseSizeText(tokens[i].text);
                   size && !step.displaySize) {
            step.displaySize = size;
        } else {
            throw LineError{usage + "; \"" + tokens[i].text +
                            "\" is neither a quoted name nor a size such as 2560x1440"};
        }
    }
    return step;
}

ScriptStep parseUnplug(const Tokens& tokens) {
    const std::string usage = "usage: unplug ID";
    requireCount(tokens, 2, usage);
    ScriptStep step;
    step.kind = ScriptStep::Kind::unplug;
    step.displayID = parseDisplayID(tokens[1], usage);
    return step;
}

// A plain number from `lowest` to `highest`.
double parseNumber(const Token& token, double lowest, double highest, const std::string& usage) {
    double value = 0;
    const std::string& text = token.text;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (token.quoted || text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < lowest || value > highest) {
        throw LineError{usage + "; \"" + text + "\" is not a number from " + std::to_string(int(lowest)) + " to " +
                        std::to_string(int(highest))};
    }
    return value;
}

// brightness ID LEVEL and ambient ID LEVEL: a display and a level it reports.
template <ScriptStep::Kind kind>
ScriptStep parseLevel(const Tokens& tokens) {
    const bool isBrightness = kind == ScriptStep::Kind::brightness;
    const std::string usage = isBrightness ? "usage: brightness ID LEVEL, a level from 0 to 1"
                                           : "usage: ambient ID LEVEL, a level from 0 to 1";
    requireCount(tokens, 3, usage);
    ScriptStep step;
    step.kind = kind;
    step.displayID = parseDisplayID(tokens[1], usage);
    step.level = parseNumber(tokens[2], 0, 1, usage);
    return step;
}

ScriptStep parseMode(const Tokens& tokens) {
    const std::string usage = "usage: mode ID WxH [HERTZ], or mode ID NUMBER";
    if (tokens.size() < 3 || tokens.size() > 4) throw LineError{usage};
    ScriptStep step;
    step.kind = ScriptStep::Kind::mode;
    step.displayID = parseDisplayID(tokens[1], usage);
    // A token that reads as WxH selects the size form, and an optional fourth token gives the
    // refresh rate from 1 to 1000, kept in `level`. Any other token must be a whole mode number.
    if (auto size = tokens[2].quoted ? std::nullopt : parseSizeText(tokens[2].text)) {
        step.displaySize = size;
        if (tokens.size() == 4) step.level = parseNumber(tokens[3], 1, 1000, usage);
    } else {
        if (tokens.size() != 3) throw LineError{usage};
        // The bound 1 << 30 still fits the int32 cast below. A number such as 2.5 passes the range
        // check and is refused on the next line.
        const double number = parseNumber(tokens[2], 0, 1 << 30, usage);
        if (number != std::floor(number)) throw LineError{usage + "; a mode number is whole"};
        step.modeNumber = static_cast<std::int32_t>(number);
    }
    return step;
}

ScriptStep parseResize(const Tokens& tokens) {
    const std::string usage = "usage: resize WxH, the window's size in points, e.g. resize 320x240";
    requireCount(tokens, 2, usage);
    ScriptStep step;
    step.kind = ScriptStep::Kind::resize;
    // A quoted size is refused outright, with no attempt to parse it.
    step.displaySize = tokens[1].quoted ? std::nullopt : parseSizeText(tokens[1].text);
    if (!step.displaySize) throw LineError{usage};
    if (step.displaySize->width < zentra::metrics::kWindowMinimumWidth ||
        step.displaySize->height < zentra::metrics::kWindowMinimumHeight) {
        throw LineError{usage + "; the window is at least " +
                        std::to_string(int(zentra::metrics::kWindowMinimumWidth)) + "x" +
                        std::to_string(int(zentra::metrics::kWindowMinimumHeight))};
    }
    return step;
}

ScriptStep parseReveal(const Tokens& tokens) {
    requireCount(tokens, 2, "usage: reveal KEY, e.g. reveal resolutionSection (quote a key with blanks)");
    ScriptStep step;
    step.kind = ScriptStep::Kind::reveal;
    // Quoted or unquoted, the key is taken as written.
    step.text = tokens[1].text;
    return step;
}

ScriptStep parseOpenParameter(const Tokens& tokens) {
    const std::string usage = "usage: open-parameter \"bytes\", or open-parameter hex DIGITS";
    ScriptStep step;
    step.kind = ScriptStep::Kind::openParameter;
    // The quoted text becomes the bytes as they are, including any NUL or `\xHH` bytes that
    // tokenize put in. `hex` with no digits leaves `bytes` empty.
    if (tokens.size() == 2 && tokens[1].quoted) {
        step.bytes.assign(tokens[1].text.begin(), tokens[1].text.end());
    } else if (tokens.size() >= 2 && tokens.size() <= 3 && !tokens[1].quoted && tokens[1].text == "hex") {
        if (tokens.size() == 3) {
            if (tokens[2].quoted) throw LineError{usage};
            step.bytes = parseHex(tokens[2].text);
        }
    } else {
        throw LineError{usage};
    }
    return step;
}

ScriptStep parseSnapshot(const Tokens& tokens) {
    requireCount(tokens, 2, "usage: snapshot FILE.png");
    ScriptStep step;
    step.kind = ScriptStep::Kind::snapshot;
    step.text = tokens[1].text;
    // Only a quoted `""` can be empty, since an unquoted word has at least one character.
    if (step.text.empty()) throw LineError{"usage: snapshot FILE.png; the file name is empty"};
    return step;
}

ScriptStep parseAnswerFile(const Tokens& tokens) {
    requireCount(tokens, 2, "usage: answer-file \"path\"");
    ScriptStep step;
    step.kind = ScriptStep::Kind::answerFile;
    step.text = tokens[1].text;
    if (step.text.empty()) throw LineError{"usage: answer-file \"path\"; the path is empty"};
    return step;
}

ScriptStep parseExpect(const Tokens& tokens) {
    const std::string usage =
        "usage: expect [no] TARGET, expect TARGET is \"VALUE\", expect focused TARGET, expect selected TARGET, "
        "expect whole TARGET, expect TARGET at X Y, "
        "expect [no] display ID, "
        "expect windows N, expect no errors, expect no menu, or expect arrangement";
    ScriptStep step;
    std::size_t next = 1;
    // A leading unquoted `no` is consumed and `next` moves to 2. The keyword forms below all check
    // `!negated`, except `display`, so `expect no focused X` is read as the plain form, and there
    // its token count is wrong.
    bool negated = tokens.size() > next && !tokens[next].quoted && tokens[next].text == "no";
    if (negated) ++next;
    if (!negated && tokens.size() > next && !tokens[next].quoted && tokens[next].text == "focused") {
        requireCount(tokens, next + 2, usage);
        step.kind = ScriptStep::Kind::expectFocused;
        step.target = parseTarget(tokens[next + 1], usage);
    } else if (!negated && tokens.size() > next && !tokens[next].quoted && tokens[next].text == "selected") {
        requireCount(tokens, next + 2, usage);
        step.kind = ScriptStep::Kind::expectSelected;
        step.target = parseTarget(tokens[next + 1], usage);
    } else if (!negated && tokens.size() > next && !tokens[next].quoted && tokens[next].text == "whole") {
        requireCount(tokens, next + 2, usage);
        step.kind = ScriptStep::Kind::expectWhole;
        step.target = parseTarget(tokens[next + 1], usage);
    } else if (!negated && tokens.size() > next && !tokens[next].quoted && tokens[next].text == "windows") {
        requireCount(tokens, next + 2, usage);
        step.kind = ScriptStep::Kind::expectWindows;
        const Token& count = tokens[next + 1];
        // The window count is kept in `displayID`. from_chars refuses a sign or an overflow, so
        // only 0 and above pass.
        auto [end, error] = std::from_chars(count.text.data(), count.text.data() + count.text.size(), step.displayID);
        if (count.quoted || error != std::errc() || end != count.text.data() + count.text.size() ||
            step.displayID < 0) {
            throw LineError{"expect windows needs a count of windows, not \"" + count.text + "\""};
        }
    } else if (negated && tokens.size() == 3 && !tokens[2].quoted && tokens[2].text == "errors") {
        step.kind = ScriptStep::Kind::expectNoErrors;
    } else if (negated && tokens.size() == 3 && !tokens[2].quoted && tokens[2].text == "menu") {
        step.kind = ScriptStep::Kind::expectNoMenu;
    } else if (!negated && tokens.size() == 2 && !tokens[1].quoted && tokens[1].text == "arrangement") {
        step.kind = ScriptStep::Kind::expectArrangement;
    } else if (tokens.size() > next && !tokens[next].quoted && tokens[next].text == "display") {
        requireCount(tokens, next + 2, usage);
        step.kind = negated ? ScriptStep::Kind::expectNoDisplay : ScriptStep::Kind::expectDisplay;
        step.displayID = parseDisplayID(tokens[next + 1], usage);
    } else if (!negated && tokens.size() > next + 1 && !tokens[next + 1].quoted && tokens[next + 1].text == "at") {
        requireCount(tokens, next + 4, usage);
        step.kind = ScriptStep::Kind::expectAt;
        step.target = parseTarget(tokens[next], usage);
        step.offset = {parseOffset(tokens[next + 2], usage), parseOffset(tokens[next + 3], usage)};
    } else {
        // The fallback case. `expect X` needs 2 tokens, `expect no X` needs 3, and `expect X is
        // "v"` needs 4. `expect no X is "v"` needs 3 but has 5, so it is refused.
        const bool withValue = tokens.size() > next + 1 && !tokens[next + 1].quoted && tokens[next + 1].text == "is";
        requireCount(tokens, withValue && !negated ? next + 3 : next + 1, usage);
        step.kind = withValue ? ScriptStep::Kind::expectValue
                    : negated ? ScriptStep::Kind::expectNotShown
                              : ScriptStep::Kind::expectShown;
        step.target = parseTarget(tokens[next], usage);
        if (withValue) step.text = tokens[next + 2].text;
    }
    return step;
}

// A command that takes nothing after it.
template <ScriptStep::Kind kind>
ScriptStep parseBare(const Tokens& tokens) {
    // The message names the command as written, for example "settle takes nothing after it".
    requireCount(tokens, 1, tokens.front().text + " takes nothing after it");
    ScriptStep step;
    step.kind = kind;
    return step;
}

// The commands, in the order the unknown-step message lists them.
struct StepParser {
    const char* name;
    ScriptStep (*parse)(const Tokens& tokens);
};

// Searched in order for an exact match on the command's text. The names are distinct, so the order
// matters only for the list of known steps in the error.
const StepParser kStepParsers[] = {
    {"wait", parseWait},
    {"settle", parseBare<ScriptStep::Kind::settle>},
    {"click", parseClick},
    {"right-click", parsePointerAt<ScriptStep::Kind::rightClick>},
    {"hover", parsePointerAt<ScriptStep::Kind::hover>},
    {"unhover", parseBare<ScriptStep::Kind::unhover>},
    {"press", parsePress},
    {"choose", parseChoose},
    {"type", parseType},
    {"drag", parseDrag},
    {"plug", parsePlug},
    {"unplug", parseUnplug},
    {"mode", parseMode},
    {"brightness", parseLevel<ScriptStep::Kind::brightness>},
    {"ambient", parseLevel<ScriptStep::Kind::ambient>},
    {"reveal", parseReveal},
    {"open-parameter", parseOpenParameter},
    {"select", parseBare<ScriptStep::Kind::select>},
    {"unselect", parseBare<ScriptStep::Kind::unselect>},
    {"activate", parseBare<ScriptStep::Kind::activate>},
    {"deactivate", parseBare<ScriptStep::Kind::deactivate>},
    {"occlude", parseBare<ScriptStep::Kind::occlude>},
    {"unocclude", parseBare<ScriptStep::Kind::unocclude>},
    {"resize", parseResize},
    {"snapshot", parseSnapshot},
    {"tree", parseBare<ScriptStep::Kind::tree>},
    {"expect", parseExpect},
    {"answer-file", parseAnswerFile},
    {"cancel-file", parseBare<ScriptStep::Kind::cancelFile>},
    {"release", parseBare<ScriptStep::Kind::release>},
};

ScriptStep parseStep(const Tokens& tokens) {
    // The tokens are never empty here, because parseScript skips lines made only of blanks before
    // it tokenizes.
    const Token& command = tokens.front();
    if (command.quoted) throw LineError{"a line starts with a command, not a quoted text"};
    for (const auto& parser : kStepParsers) {
        if (command.text == parser.name) return parser.parse(tokens);
    }
    std::string known;
    // Joins the names with single blanks, in the order of kStepParsers.
    for (const auto& parser : kStepParsers) known += (known.empty() ? "" : " ") + std::string(parser.name);
    throw LineError{"unknown step \"" + command.text + "\" (known: " + known + ")"};
}

}  // namespace

// Curly quotes wrap a text target, and an identifier gets back its '#'.
std::string ScriptTarget::described() const { return by == By::text ? "“" + value + "”" : "#" + value; }

std::string ScriptError::text() const {
    // A line of 0 or less marks a defect of the whole file, as loadScript reports, so no line
    // number is printed.
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

plist::Expected<Script, ScriptError> parseScript(std::string_view text, const std::string& file) {
    Script script;
    script.file = file;
    int lineNumber = 0;
    std::size_t start = 0;
    // `<=` also handles a last line that has no newline. A text ending in '\n' gets one extra
    // empty line at the end, and that line is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Every line is counted, blank and comment lines included, so step and error line numbers
        // match the file.
        start = end + 1;
        ++lineNumber;
        // One trailing '\r' is removed, so files with CRLF line endings parse the same as LF
        // files.
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::size_t first = line.find_first_not_of(" \t");
        // A comment must start a line, apart from blanks. A '#' after a command is read as part of
        // a token, as in `click #identifier`.
        if (first == std::string_view::npos || line[first] == '#') continue;
        try {
            auto tokens = tokenize(line);
            ScriptStep step = parseStep(tokens);
            step.line = lineNumber;
            script.steps.push_back(std::move(step));
        } catch (const LineError& error) {
            // Parsing stops at the first bad line, and none of the steps built so far are
            // returned.
            return plist::unexpected(ScriptError{file, lineNumber, error.message});
        }
    }
    return script;
}

plist::Expected<Script, ScriptError> loadScript(const std::filesystem::path& path) {
    // The person named the file: a link to it is followed, and what is opened must be a
    // regular file (a named pipe would never end).
    const auto bytes = machine::readRegularFile(path, kMaxScriptBytes, machine::LastLink::follow);
    // The size limit and the regular-file test belong to readRegularFile. This function only turns
    // its error into a message for the whole file.
    if (!bytes) {
        // With kMaxScriptBytes at 1 << 20, shifting it right by 20 prints "1 MB". Any other error
        // code gets the general message.
        const std::string why = bytes.error() == EFBIG
                                    ? "the script file is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB"
                                    : "cannot read the script file";
        return plist::unexpected(ScriptError{path.string(), 0, why});
    }
    return parseScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path.string());
}

}  // namespace host
