/*
 * Tests two input formatters, each checked against a counter of simulated beeps and the captured
 * debug log. TextLengthFormatter holds a budget measured in UTF-16 bytes, two per code unit, and
 * checks it both while typing and when producing the value. NumericPresetFormatter first checks
 * length in user-perceived characters, then checks characters against a shared character set, and
 * finally hands the text to its number formatter. Only the first two checks log and beep. The
 * fixture comes from MachineTest, which also supplies messages, clearLog and capturedLines.
 */
#include "preset_editing/NumericPresetFormatter.h"
#include "preset_editing/TextLengthFormatter.h"

#include "tests/support/MachineTest.h"

#include "platform/halcyra/HalcyraControl.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <string_view>

namespace displays {
namespace {

class InputFormattersTest : public MachineTest {
protected:
    // The beep count keeps growing for the whole test, so the cases compare before and after
    // values instead of absolute ones.
    std::uint64_t beeps() const { return sim::beepCount(); }
};

TEST_F(InputFormattersTest, TextLengthFormatterHoldsTheUTF16Budget) {
    struct Case {
        std::string_view name;
        std::int64_t budget;
        std::string_view text;
        bool accepted;
    };
    // "abcdé" is five UTF-16 units, so 10 bytes. Each astral character is a surrogate pair, so two
    // of them plus 'x' are also five units and 10 bytes. A lone "\xC3" is an incomplete UTF-8
    // sequence and is refused whatever the budget.
    const Case cases[] = {
        {"budget 0 takes the empty text", 0, "", true},
        {"budget 0 refuses one letter", 0, "a", false},
        {"five BMP characters fill 10 bytes", 10, "abcd\xC3\xA9", true},
        {"six are too many", 10, "abcdef", false},
        {"two astral characters and one BMP character fill 10", 10, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80x", true},
        {"ill-formed text is refused", 10, "\xC3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLengthFormatter formatter(c.budget);
        const auto before = beeps();
        // The sentinels show that the formatter never writes a replacement string or an error
        // text, on acceptance or on refusal.
        std::string replacement = "untouched", error = "untouched";
        EXPECT_EQ(formatter.isPartialStringValid(std::string(c.text), &replacement, &error), c.accepted);
        EXPECT_EQ(replacement, "untouched");
        EXPECT_EQ(error, "untouched");
        // A refused partial string beeps exactly once. An accepted one does not beep.
        EXPECT_EQ(beeps() - before, c.accepted ? 0u : 1u);

        std::any value;
        EXPECT_EQ(formatter.getObjectValue(&value, std::string(c.text), &error), c.accepted);
        EXPECT_EQ(error, "untouched");
        if (c.accepted) {
            EXPECT_EQ(std::any_cast<std::string>(value), c.text);
        }
        // getObjectValue checks again and beeps again on refusal, so a refused text has beeped
        // twice since `before`.
        EXPECT_EQ(beeps() - before, c.accepted ? 0u : 2u);
    }
    TextLengthFormatter formatter(4);
    EXPECT_EQ(formatter.stringForObjectValue(std::string("ab")), "ab");
    // Only string values are formatted. Any other type gives nullopt.
    EXPECT_EQ(formatter.stringForObjectValue(42), std::nullopt);
}

TEST_F(InputFormattersTest, NumericFormatterWithItsStartValuesRefusesEveryCharacter) {
    // With no character set and a length of 0, the text "1" fails both the length check and the
    // character check. Both are logged, but there is only one beep.
    NumericPresetFormatter formatter(nullptr, 0);
    EXPECT_FALSE(formatter.isPartialStringValid("1", nullptr, nullptr));
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(messages(ulog::Level::debug),
              (std::vector<std::string>{"string (1) is too long (0)",
                                        "contains invalid characters (1 in a text of 1 characters)"}));
    clearLog();
    // The empty text goes to the number formatter, which lets it through.
    EXPECT_TRUE(formatter.isPartialStringValid("", nullptr, nullptr));
    // The count is still 1: the empty text passes the length and character checks and is accepted
    // without a beep.
    EXPECT_EQ(beeps(), 1u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(InputFormattersTest, NumericFormatterChecksLengthAndCharacters) {
    auto digits = ZqMutableCharacterSet::make();
    digits->addCharactersInString("0123456789.");
    // The formatter allows digits and '.' and a length of 4. The number formatter also limits the
    // text to two fraction digits.
    NumericPresetFormatter formatter(digits, 4);
    formatter.maximumFractionDigits = 2;
    struct Case {
        std::string_view name;
        std::string_view text;
        bool accepted;
        std::size_t logLines;
        std::uint64_t beeps;
    };
    // "1234a" breaks both rules, giving two log lines but a single beep. "1..2" passes both checks
    // and is refused by the number formatter alone, which neither logs nor beeps. In "1\xCC\x81"
    // the combining mark joins the '1', so the length is 1, but the mark is not in the set.
    const Case cases[] = {
        {"allowed and short", "1.25", true, 0, 0},
        {"one character too long", "12.25", false, 1, 1},
        {"a letter", "1a", false, 1, 1},
        {"too long and a letter beeps once", "1234a", false, 2, 1},
        {"allowed but the number formatter refuses two points", "1..2", false, 0, 0},
        {"a combining mark counts with its letter but is not allowed", "1\xCC\x81", false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        const auto before = beeps();
        EXPECT_EQ(formatter.isPartialStringValid(std::string(c.text), nullptr, nullptr), c.accepted);
        EXPECT_EQ(messages(ulog::Level::debug).size(), c.logLines);
        EXPECT_EQ(beeps() - before, c.beeps);
    }
}

// Decomposed "é" is two code points but one perceived character, so it fits a length of 1 and both
// its code points are allowed. The refusal comes from the number formatter, so there is no "string
// (" line and no beep.
TEST_F(InputFormattersTest, LengthCountsUserPerceivedCharacters) {
    auto set = ZqMutableCharacterSet::make();
    set->addCharactersInString("e\xCC\x81");
    NumericPresetFormatter formatter(set, 1);
    EXPECT_FALSE(formatter.isPartialStringValid("e\xCC\x81", nullptr, nullptr));  // the number formatter's refusal
    EXPECT_EQ(countMessagesStartingWith("string ("), 0u);
    EXPECT_EQ(beeps(), 0u);
}

TEST_F(InputFormattersTest, CopiesShareTheCharacterSet) {
    auto set = ZqMutableCharacterSet::make();
    set->addCharactersInString("0123456789");
    NumericPresetFormatter formatter(set, 8);
    formatter.maximumFractionDigits = 3;
    formatter.minimumIntegerDigits = 2;
    // copyWithZone returns a base formatter pointer. The cast fails, and the ASSERT stops the
    // test, if the copy has some other type.
    const auto copy = std::dynamic_pointer_cast<NumericPresetFormatter>(formatter.copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->characterSet, formatter.characterSet);
    EXPECT_EQ(copy->maxLength, 8);
    EXPECT_EQ(copy->maximumFractionDigits, 3);
    EXPECT_EQ(copy->minimumIntegerDigits, 2);
    // The set has no '.' yet, so "1.5" is refused.
    EXPECT_FALSE(copy->isPartialStringValid("1.5", nullptr, nullptr));
    formatter.characterSet->addCharactersInString(".");
    // Adding '.' through the original's set changes what the copy accepts, because both hold the
    // same set object.
    EXPECT_TRUE(copy->isPartialStringValid("1.5", nullptr, nullptr));
}

TEST_F(InputFormattersTest, LogLinesNameTheFormattersOwnSource) {
    NumericPresetFormatter formatter(nullptr, 0);
    // The result is ignored. Only the log lines that the refusal produces are checked.
    formatter.isPartialStringValid("x", nullptr, nullptr);
    const auto lines = capturedLines();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        ASSERT_TRUE(line.sourceLine);
        EXPECT_EQ(line.format, "%s:%ld %s %{public}s");
        EXPECT_EQ(line.sourceLine->file, "preset_editing/NumericPresetFormatter.cpp");
        EXPECT_EQ(line.sourceLine->function, "isPartialStringValid(_:newEditingString:errorDescription:)");
        EXPECT_GT(line.sourceLine->line, 0);
    }
}

}  // namespace
}  // namespace displays
