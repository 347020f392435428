#include "host/Script.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace host {
namespace {

using namespace std::chrono_literals;
using Kind = ScriptStep::Kind;

// check defaults to a lambda that does nothing, so a case that only needs its kind can leave it
// out.
struct StepCase {
    const char* line;
    Kind kind;
    std::function<void(const ScriptStep&)> check = [](const ScriptStep&) {};
};

// Build the ScriptTarget a parsed step should hold: a quoted view is matched by text, a #name by
// identifier.
ScriptTarget text(std::string value) { return {ScriptTarget::By::text, std::move(value)}; }
ScriptTarget identifier(std::string value) { return {ScriptTarget::By::identifier, std::move(value)}; }
// Copies the view's bytes as they are, including a NUL inside it when the view was built with an
// explicit length.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Durations take ms or s, with fractions: 1.5s is 1500ms, and 3600s, one hour, is the largest
// allowed. Leading tabs and trailing blanks around a line are ignored. Only the fields a case's
// lambda names are checked; the others may hold anything.
const StepCase kStepCases[] = {
    {"wait 500ms", Kind::wait, [](const ScriptStep& s) { EXPECT_EQ(s.duration, 500ms); }},
    {"wait 1.5s", Kind::wait, [](const ScriptStep& s) { EXPECT_EQ(s.duration, 1500ms); }},
    {"\t wait 0s  ", Kind::wait, [](const ScriptStep& s) { EXPECT_EQ(s.duration, 0ms); }},
    {"wait 3600s", Kind::wait, [](const ScriptStep& s) { EXPECT_EQ(s.duration, 1h); }},
    {"settle", Kind::settle},
    {"click \"OK\" with option+shift", Kind::click,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.target, text("OK"));
         // Option alone gives 0x80000 in the drag case below, so shift adds 0x20000, and together
         // they give 0xA0000: modifier bits are ORed.
         EXPECT_EQ(s.modifiers, 0xA0000u);
     }},
    {"click #a with command+control", Kind::click, [](const ScriptStep& s) { EXPECT_EQ(s.modifiers, 0x140000u); }},
    {"right-click \"Larger Text\"", Kind::rightClick,
     [](const ScriptStep& s) { EXPECT_EQ(s.target, text("Larger Text")); }},
    {"hover #chiclet", Kind::hover, [](const ScriptStep& s) { EXPECT_EQ(s.target, identifier("chiclet")); }},
    {"unhover", Kind::unhover},
    {"press return", Kind::press,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.key, "return");
         // Without a with-clause the modifier mask is zero.
         EXPECT_EQ(s.modifiers, 0u);
     }},
    {"press up with command", Kind::press, [](const ScriptStep& s) { EXPECT_EQ(s.modifiers, 0x100000u); }},
    {"press backspace", Kind::press, [](const ScriptStep& s) { EXPECT_EQ(s.key, "backspace"); }},
    {"press a with control", Kind::press,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.key, "a");
         // Control is 0x40000 and command 0x100000, which ORed make the 0x140000 of the
         // command+control case.
         EXPECT_EQ(s.modifiers, 0x40000u);
     }},
    {"press home with shift", Kind::press, [](const ScriptStep& s) { EXPECT_EQ(s.key, "home"); }},
    {"choose \"Show List\"", Kind::choose,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.text, "Show List");
         // Without in and a menu name the step has no target; hasTarget, not an empty target,
         // tells the two forms apart.
         EXPECT_FALSE(s.hasTarget);
     }},
    {"choose \"144 Hertz\" in \"Refresh rate\"", Kind::choose,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.text, "144 Hertz");
         EXPECT_TRUE(s.hasTarget);
         EXPECT_EQ(s.target, text("Refresh rate"));
     }},
    {"drag #tile by 10 0 with option", Kind::dragBy, [](const ScriptStep& s) { EXPECT_EQ(s.modifiers, 0x80000u); }},
    {"click \"Arrange…\"", Kind::click, [](const ScriptStep& s) { EXPECT_EQ(s.target, text("Arrange…")); }},
    {"click #advancedButton", Kind::click,
     [](const ScriptStep& s) { EXPECT_EQ(s.target, identifier("advancedButton")); }},
    {"click \"#not an identifier\"", Kind::click,
     [](const ScriptStep& s) { EXPECT_EQ(s.target, text("#not an identifier")); }},
    {R"(type #name "Desk \"A\" \\ B")", Kind::type,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.target, identifier("name"));
         // In the raw string the script holds backslash-quote and two backslashes, which the
         // parser turns into a quote and one backslash.
         EXPECT_EQ(s.text, "Desk \"A\" \\ B");
     }},
    {"drag \"Lumen 27\" to #right-edge", Kind::dragTo,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.target, text("Lumen 27"));
         EXPECT_EQ(s.destination, identifier("right-edge"));
     }},
    {"drag #tile by -40 12.5", Kind::dragBy,
     [](const ScriptStep& s) {
         // Offsets may be negative and fractional.
         EXPECT_EQ(s.offset, (zentra::Point{-40, 12.5}));
     }},
    {"drag #tile by -40 12.5 hold", Kind::dragBy, [](const ScriptStep& s) { EXPECT_TRUE(s.hold); }},
    {"drag #tile to \"hold\" hold", Kind::dragTo,
     [](const ScriptStep& s) {
         EXPECT_TRUE(s.hold);
         // The quoted hold is the destination text; only the bare trailing word sets the hold
         // flag.
         EXPECT_EQ(s.destination, text("hold"));
     }},
    {"drag #tile to \"hold\"", Kind::dragTo, [](const ScriptStep& s) { EXPECT_FALSE(s.hold); }},
    {"release", Kind::release},
    {"plug 4", Kind::plug,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.displayID, 4);
         EXPECT_EQ(s.displayName, std::nullopt);
         // With only an ID, name and size stay unset rather than empty.
         EXPECT_EQ(s.displaySize, std::nullopt);
     }},
    {"plug 4 \"Side Monitor\" 2560x1440", Kind::plug,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.displayName, "Side Monitor");
         EXPECT_EQ(s.displaySize, (zentra::Size{2560, 1440}));
     }},
    {"plug 7 1280x800 \"\"", Kind::plug,
     [](const ScriptStep& s) {
         // Name and size may come in either order, and an empty quoted name is set, unlike the
         // unset name of plug 4.
         EXPECT_EQ(s.displayName, "");
         EXPECT_EQ(s.displaySize, (zentra::Size{1280, 800}));
     }},
    {"unplug 2", Kind::unplug, [](const ScriptStep& s) { EXPECT_EQ(s.displayID, 2); }},
    {"reveal resolutionSection", Kind::reveal, [](const ScriptStep& s) { EXPECT_EQ(s.text, "resolutionSection"); }},
    {"reveal \" resolutionSection\"", Kind::reveal,
     [](const ScriptStep& s) { EXPECT_EQ(s.text, " resolutionSection"); }},
    {R"(open-parameter "profileSection\0")", Kind::openParameter,
     [](const ScriptStep& s) { EXPECT_EQ(s.bytes, bytesOf(std::string_view("profileSection\0", 15))); }},
    {R"(open-parameter "\xff\xFE")", Kind::openParameter,
     [](const ScriptStep& s) {
         // \x takes upper- or lower-case hex digits and yields raw bytes, so the parameter need
         // not be valid text.
         EXPECT_EQ(s.bytes, (std::vector<std::uint8_t>{0xff, 0xfe}));
     }},
    {"open-parameter hex 70726f", Kind::openParameter, [](const ScriptStep& s) { EXPECT_EQ(s.bytes, bytesOf("pro")); }},
    {"open-parameter hex", Kind::openParameter, [](const ScriptStep& s) { EXPECT_TRUE(s.bytes.empty()); }},
    {"open-parameter \"\"", Kind::openParameter, [](const ScriptStep& s) { EXPECT_TRUE(s.bytes.empty()); }},
    {"select", Kind::select},
    {"unselect", Kind::unselect},
    {"activate", Kind::activate},
    {"deactivate", Kind::deactivate},
    {"occlude", Kind::occlude},
    {"unocclude", Kind::unocclude},
    {"snapshot out/pane.png", Kind::snapshot, [](const ScriptStep& s) { EXPECT_EQ(s.text, "out/pane.png"); }},
    {"answer-file \"exports/Alpha Copy.plist\"", Kind::answerFile,
     [](const ScriptStep& s) { EXPECT_EQ(s.text, "exports/Alpha Copy.plist"); }},
    {"cancel-file", Kind::cancelFile},
    {"tree", Kind::tree},
    {"expect \"Side Monitor\"", Kind::expectShown,
     [](const ScriptStep& s) { EXPECT_EQ(s.target, text("Side Monitor")); }},
    // Only bare words are keywords: a quoted "no" is a text to look for.
    {"expect \"no\"", Kind::expectShown, [](const ScriptStep& s) { EXPECT_EQ(s.target, text("no")); }},
    {"expect no #sheet", Kind::expectNotShown, [](const ScriptStep& s) { EXPECT_EQ(s.target, identifier("sheet")); }},
    {"expect \"display\"", Kind::expectShown, [](const ScriptStep& s) { EXPECT_EQ(s.target, text("display")); }},
    {"expect display 3", Kind::expectDisplay, [](const ScriptStep& s) { EXPECT_EQ(s.displayID, 3); }},
    {"expect no display 3", Kind::expectNoDisplay, [](const ScriptStep& s) { EXPECT_EQ(s.displayID, 3); }},
    {"expect \"Refresh rate\" is \"60 Hertz\"", Kind::expectValue,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.target, text("Refresh rate"));
         EXPECT_EQ(s.text, "60 Hertz");
     }},
    {"expect \"is\"", Kind::expectShown, [](const ScriptStep& s) { EXPECT_EQ(s.target, text("is")); }},
    {"expect windows 4", Kind::expectWindows, [](const ScriptStep& s) { EXPECT_EQ(s.displayID, 4); }},
    {"expect focused #addDisplayMenu", Kind::expectFocused,
     [](const ScriptStep& s) { EXPECT_EQ(s.target, identifier("addDisplayMenu")); }},
    {"mode 2 1920x1080", Kind::mode,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.displayID, 2);
         EXPECT_EQ(s.displaySize, (zentra::Size{1920, 1080}));
         // Without a third number the level is unset; the 29.97 case shows that number goes into
         // level.
         EXPECT_EQ(s.level, std::nullopt);
     }},
    {"mode 2 1920x1080 29.97", Kind::mode, [](const ScriptStep& s) { EXPECT_EQ(s.level, 29.97); }},
    {"mode 3 17", Kind::mode,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.modeNumber, 17);
         // A single whole number after the ID is a mode number, not a size, so displaySize stays
         // unset.
         EXPECT_EQ(s.displaySize, std::nullopt);
     }},
    {"brightness 1 0.25", Kind::brightness,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.displayID, 1);
         // Levels run from 0 to 1, as the error cases show.
         EXPECT_EQ(s.level, 0.25);
     }},
    {"ambient 2 1", Kind::ambient, [](const ScriptStep& s) { EXPECT_EQ(s.level, 1.0); }},
    {"expect \"windows\"", Kind::expectShown, [](const ScriptStep& s) { EXPECT_EQ(s.target, text("windows")); }},
    {"expect arrangement", Kind::expectArrangement},
    {"expect no errors", Kind::expectNoErrors},
    {"expect no menu", Kind::expectNoMenu},
    {"expect selected \"1600 x 900\"", Kind::expectSelected,
     [](const ScriptStep& s) { EXPECT_EQ(s.target, text("1600 x 900")); }},
    {"expect whole \"Done\"", Kind::expectWhole, [](const ScriptStep& s) { EXPECT_EQ(s.target, text("Done")); }},
    {"expect \"whole\"", Kind::expectShown, [](const ScriptStep& s) { EXPECT_EQ(s.target, text("whole")); }},
    {"expect #DisplayNavigationItem-1 at 120.5 -3", Kind::expectAt,
     [](const ScriptStep& s) {
         EXPECT_EQ(s.target.value, "DisplayNavigationItem-1");
         // The target is checked by value only; the two numbers after at land in offset.
         EXPECT_EQ(s.offset, (zentra::Point{120.5, -3}));
     }},
    {"resize 320x240", Kind::resize,
     [](const ScriptStep& s) {
         // resize keeps the window size in displaySize.
         EXPECT_EQ(s.displaySize, (zentra::Size{320, 240}));
     }},
    {"expect no \"errors\"", Kind::expectNotShown, [](const ScriptStep& s) { EXPECT_EQ(s.target, text("errors")); }},
    {"expect \"arrangement\"", Kind::expectShown,
     [](const ScriptStep& s) { EXPECT_EQ(s.target, text("arrangement")); }},
};

TEST(ScriptParse, EachStepReadsItsArguments) {
    for (const auto& c : kStepCases) {
        SCOPED_TRACE(c.line);
        auto script = parseScript(c.line, "steps.txt");
        ASSERT_TRUE(script.hasValue()) << script.error().text();
        ASSERT_EQ(script->steps.size(), 1u);
        EXPECT_EQ(script->steps[0].kind, c.kind);
        EXPECT_EQ(script->steps[0].line, 1);
        c.check(script->steps[0]);
    }
}

TEST(ScriptParse, CommentsAndBlankLinesAreSkippedAndStepsKeepTheirLineNumbers) {
    auto script = parseScript("# hot-plug a display\r\n\r\n   \nplug 4\r\n  # a comment\nwait 500ms\n", "plug.txt");
    ASSERT_TRUE(script.hasValue()) << script.error().text();
    EXPECT_EQ(script->file, "plug.txt");
    ASSERT_EQ(script->steps.size(), 2u);
    EXPECT_EQ(script->steps[0].kind, Kind::plug);
    EXPECT_EQ(script->steps[0].line, 4);
    EXPECT_EQ(script->steps[1].kind, Kind::wait);
    EXPECT_EQ(script->steps[1].line, 6);
    // An empty script is valid and has no steps; it is not an error.
    EXPECT_TRUE(parseScript("", "empty.txt")->steps.empty());
}

struct ErrorCase {
    const char* line;
    const char* error;  // part of the message
};

// Commands are case-sensitive bare words; a wait needs ms or s and at most 3600s; the window must
// be at least 320x240 in each dimension, so 319x240 and 320x239 both fail; display IDs are whole
// numbers above 0, and one as large as 99999999999 is refused; brightness levels outside 0 to 1
// are refused.
const ErrorCase kErrorCases[] = {
    {"jump 3", "unknown step \"jump\""},
    {"Wait 1s", "unknown step \"Wait\""},
    {"\"click\" #a", "a line starts with a command"},
    {"wait", "usage: wait DURATION"},
    {"wait 5", "wait needs a duration such as 500ms"},
    {"wait -1s", "wait needs a duration"},
    {"wait 2h", "wait needs a duration"},
    {"wait 3601s", "at most 1 hour"},
    {"wait ms", "wait needs a duration"},
    {"wait \"1s\"", "wait needs a duration"},
    {"wait 1s 2s", "usage: wait DURATION"},
    {"click Arrange", "a view is \"its text\" or #its-identifier"},
    {"click #", "a view is \"its text\" or #its-identifier"},
    {"click", "usage: click"},
    {"click \"OK\" with hyper", "\"hyper\" is not a modifier key"},
    {"click \"OK\" with option+", "\"\" is not a modifier key"},
    {"click \"OK\" option", "usage: click"},
    {"click \"OK\" with", "usage: click"},
    {"right-click", "usage: right-click TARGET"},
    {"hover \"a\" \"b\"", "usage: hover TARGET"},
    {"unhover now", "unhover takes nothing after it"},
    {"press", "usage: press KEY"},
    {"press enter", "usage: press KEY"},
    {"press ab with control", "not \"ab\""},
    {"press \"return\"", "usage: press KEY"},
    {"choose 144", "the item's text goes in quotes"},
    {"choose \"a\" on \"b\"", "usage: choose"},
    {"choose \"a\" in", "usage: choose"},
    {"click \"open", "the quoted text is not closed"},
    {"click \"open\\", "the quoted text is not closed"},
    {"click \"a\"b", "a closing quote must be followed by a blank"},
    {"click a\"b\"", "a quote inside a word"},
    {"click \"a\\q\"", "unknown escape \\q"},
    {"open-parameter \"\\x4\"", "\\x needs two hexadecimal digits"},
    {"open-parameter hex 7", "an even number"},
    {"open-parameter hex zz", "only the digits 0-9 and a-f"},
    {"open-parameter resolutionSection", "usage: open-parameter"},
    {"open-parameter hex \"70\"", "usage: open-parameter"},
    {"type #field hello", "the text to type goes in quotes"},
    {"drag #a onto #b", "usage: drag"},
    {"drag #a by 10", "usage: drag"},
    {"drag #a by ten 0", "an offset is a number of points"},
    {"drag #a by 1 2 with option hold", "a held drag takes no keys"},
    {"release now", "release takes nothing after it"},
    {"resize", "usage: resize WxH"},
    {"resize 640", "usage: resize WxH"},
    {"resize 319x240", "the window is at least 320x240"},
    {"resize 320x239", "the window is at least 320x240"},
    {"expect whole", "usage: expect"},
    {"plug", "usage: plug"},
    {"plug 0", "a display ID is a whole number above 0"},
    {"plug -3", "a display ID is a whole number above 0"},
    {"plug four", "a display ID is a whole number above 0"},
    {"plug 4 \"A\" \"B\"", "neither a quoted name nor a size"},
    {"plug 4 1920x1080 800x600", "neither a quoted name nor a size"},
    {"plug 4 big", "neither a quoted name nor a size"},
    {"unplug", "usage: unplug ID"},
    {"unplug 99999999999", "a display ID is a whole number above 0"},
    {"reveal", "usage: reveal KEY"},
    {"tree now", "tree takes nothing after it"},
    {"select 1", "select takes nothing after it"},
    {"snapshot", "usage: snapshot FILE.png"},
    {"snapshot \"\"", "the file name is empty"},
    {"answer-file", "usage: answer-file \"path\""},
    {"answer-file \"\"", "the path is empty"},
    {"expect", "usage: expect"},
    {"expect no", "usage: expect"},
    {"expect display", "usage: expect"},
    {"expect display four", "a display ID is a whole number above 0"},
    {"expect \"a\" \"b\"", "usage: expect"},
    {"expect \"a\" is", "usage: expect"},
    {"expect no \"a\" is \"b\"", "usage: expect"},
    {"expect windows", "usage: expect"},
    {"expect windows -1", "expect windows needs a count of windows"},
    {"expect no windows 0", "usage: expect"},
    {"expect focused", "usage: expect"},
    {"mode 2", "usage: mode ID WxH"},
    {"mode 2 1.5", "a mode number is whole"},
    {"mode 2 17 60", "usage: mode ID WxH"},
    {"mode 2 1920x1080 fast", "is not a number"},
    {"brightness 1", "usage: brightness ID LEVEL"},
    {"brightness 1 1.5", "\"1.5\" is not a number from 0 to 1"},
    {"ambient 1 -0.1", "usage: ambient ID LEVEL"},
    {"ambient 0 0.5", "a display ID is a whole number above 0"},
};

TEST(ScriptParse, AFaultyLineIsNamedByFileAndLineWithWhatIsWrong) {
    for (const auto& c : kErrorCases) {
        SCOPED_TRACE(c.line);
        auto script = parseScript(std::string("# setup\n\nsettle\n") + c.line + "\nsettle\n", "steps.txt");
        ASSERT_FALSE(script.hasValue());
        EXPECT_EQ(script.error().file, "steps.txt");
        EXPECT_EQ(script.error().line, 4);
        EXPECT_NE(script.error().message.find(c.error), std::string::npos) << script.error().message;
        // rfind starting at 0 can only match at the front, so this checks that text() begins with
        // the file, the line and a colon and blank.
        EXPECT_EQ(script.error().text().rfind("steps.txt:4: ", 0), 0u) << script.error().text();
    }
}

TEST(ScriptParse, TheUnknownStepMessageNamesExactlyTheCommandsThatParse) {
    // jump is not a command, so the message ends with the known list and one closing character,
    // which the substr length leaves out.
    auto unknown = parseScript("jump\n", "steps.txt");
    ASSERT_FALSE(unknown.hasValue());
    const std::string& message = unknown.error().message;
    const std::string lead = "(known: ";
    const auto start = message.find(lead);
    ASSERT_NE(start, std::string::npos) << message;
    const std::string list = message.substr(start + lead.size(), message.size() - start - lead.size() - 1);
    EXPECT_EQ(
        list,
        "wait settle click right-click hover unhover press choose type drag plug unplug mode brightness ambient reveal "
        "open-parameter select unselect activate deactivate occlude unocclude resize snapshot tree expect answer-file "
        "cancel-file release");
    // Each listed word is parsed alone; most need arguments and fail, but no failure may be
    // unknown step, which shows the list and the parser agree.
    std::size_t from = 0;
    while (from < list.size()) {
        // find returns npos for the last word; min turns that into the list's end, and from then
        // passes the end and stops the loop.
        const std::size_t end = std::min(list.find(' ', from), list.size());
        const std::string command = list.substr(from, end - from);
        from = end + 1;
        SCOPED_TRACE(command);
        auto script = parseScript(command + "\n", "steps.txt");
        if (!script.hasValue()) {
            EXPECT_EQ(script.error().message.find("unknown step"), std::string::npos) << script.error().message;
        }
    }
}

TEST(ScriptParse, AMissingFileIsNamed) {
    auto script = loadScript("no/such/steps.txt");
    ASSERT_FALSE(script.hasValue());
    // A path that cannot be opened gives the path, a colon and a fixed message, with no line
    // number.
    EXPECT_EQ(script.error().text(), "no/such/steps.txt: cannot read the script file");
}

// A script file is a few kilobytes: one past the bound is refused before it is read, one at
// the bound is read; a link to a script is followed, a named pipe is not waited on.
TEST(ScriptParse, AScriptFileIsReadUpToItsBoundAndOnlyFromARegularFile) {
    TemporaryFolder folder("script-file-test");
    const std::string line = "# a comment line\n";
    std::string text;
    while (text.size() + line.size() <= kMaxScriptBytes) text += line;
    text.append(kMaxScriptBytes - text.size() - 1, '#').push_back('\n');
    // Binary mode keeps the byte count exact, with no newline translation.
    std::ofstream(folder / "bound.txt", std::ios::binary) << text;
    // past.txt is the bound file plus eight bytes, a real step past the limit.
    std::ofstream(folder / "past.txt", std::ios::binary) << text << "wait 1s\n";
    std::filesystem::create_symlink(folder / "bound.txt", folder / "link.txt");
    // No process writes to the pipe, so reading it would block; loadScript must refuse it with the
    // plain read error instead of waiting.
    ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    EXPECT_TRUE(loadScript(folder / "bound.txt").hasValue());
    // The link to bound.txt is followed and read like the file itself.
    EXPECT_TRUE(loadScript(folder / "link.txt").hasValue());
    auto past = loadScript(folder / "past.txt");
    ASSERT_FALSE(past.hasValue());
    EXPECT_EQ(past.error().text(), (folder / "past.txt").string() + ": the script file is larger than 1 MB");
    auto pipe = loadScript(folder / "pipe.txt");
    ASSERT_FALSE(pipe.hasValue());
    // Only message is compared here, without the path that text() adds.
    EXPECT_EQ(pipe.error().message, "cannot read the script file");
}

}  // namespace
}  // namespace host
