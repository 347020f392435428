#pragma once

#include "platform/plist/Expected.h"
#include "platform/runtime/Executor.h"
#include "platform/zentra/core/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Host scripts: timed steps that drive the pane the way a person, the settings application
// and the machine would, on the virtual clock. One step per line; blank lines and lines
// whose first non-blank character is '#' are skipped. Words are separated by blanks; a text
// in double quotes may hold blanks and the escapes \" \\ \n \t \0 and \xHH (one byte).
//
//   wait 500ms | wait 1.5s       advance the virtual clock (only `wait` and `settle` move it)
//   settle                       advance past every pending timer until nothing is due
//   click TARGET [with KEYS]     TARGET: "shown text" or #accessibility-identifier (a
//                                button drawn as a picture only, such as a resolution
//                                chiclet, is named by its accessibility label); KEYS:
//                                modifier keys held during the click, joined by +, e.g.
//                                with option or with shift+command (option shift command control)
//   right-click TARGET           a secondary click: opens the view's context menu
//   hover TARGET | unhover       move the pointer over a view, or away from every view
//   press KEY [with KEYS]        a key press: return escape tab space up down left right backspace
//                                delete home end, or the key that types a character (a letter,
//                                a digit, a mark): `press a with control` selects a text field's
//                                text, `press c with control` copies it (x cuts, v pastes; with
//                                command too); `press left with shift` selects a character;
//                                `press tab` moves the keyboard focus to the next control,
//                                `press tab with shift` to the one before
//   choose "item" [in TARGET]    choose an item of the open menu, picker or context menu by
//                                its text; with `in`, open the picker TARGET and choose there
//   type TARGET "text"           type into a text field
//   drag TARGET to TARGET        press on the first view, move to the second and release
//   drag TARGET by DX DY         ... or move by an offset in points (either [with KEYS])
//                                (a slider named by its title is dragged by its knob)
//   drag ... hold                ... and keep the button down (no KEYS), so that what shows
//                                during a drag can be looked at
//   release                      release the held button where the pointer stands
//   plug ID ["name"] [WxH]       hot-plug a display (size in points; default 1920x1080)
//   unplug ID                    disconnect a display
//   mode ID WxH [HERTZ]          the display's mode is changed outside the pane (another
//   mode ID NUMBER               application): to its first mode of that size in points (at
//                                that refresh rate), or to the mode of that number
//   brightness ID LEVEL          the display reports a new brightness (0 to 1), as when it is
//                                changed with the keyboard's keys
//   ambient ID LEVEL             the ambient-light sensor reports a new level (0 to 1) for
//                                the display
//   reveal KEY                   the settings application asks to reveal KEY
//   open-parameter "bytes"       ... sends an open parameter holding these bytes
//   open-parameter hex 70726f    ... given as hexadecimal digits (may be empty: `hex`)
//   select | unselect            the settings application shows or leaves the pane
//   activate | deactivate        the application becomes active or resigns
//   occlude | unocclude          the pane's window is hidden by others, or visible again
//   resize WxH                   the person sizes the pane's window to W x H points, at least
//                                the window's minimum of 320 x 240; later snapshots show the
//                                window at that size
//   snapshot FILE.png            write a picture of what the pane shows now
//   tree                         print the view tree
//   expect TARGET                fail unless a view shows the text (or has the identifier)
//   expect no TARGET             fail while one does
//   expect TARGET is "VALUE"     fail unless the control TARGET names (by its label, its
//                                text or identifier) shows VALUE: a picker its chosen item,
//                                a toggle on or off, a slider its value (0.5), a time field
//                                its time (7:05), a text field its text
//   expect display ID            fail unless the display manager knows display ID
//   expect no display ID         fail while it does
//   expect focused TARGET        fail unless the control TARGET names holds the keyboard focus
//   expect selected TARGET       fail unless the view TARGET names is shown selected, or in a
//                                view that is (a list's row)
//   expect whole TARGET          fail unless the view TARGET names, scrolled into view, is
//                                shown whole: inside the window, inside the sheet or panel it
//                                stands in and inside the scroll views around it
//   expect TARGET at X Y         fail unless the view TARGET names stands with its top-left
//                                corner at (X, Y) in the window, as `tree` shows it
//   expect windows N             fail unless the simulated window system shows N windows of
//                                its own (the frame around a dragged display's screen: 4)
//   expect no errors             fail once a line was logged at error level since the script began
//   expect no menu               fail while a menu (a pop-up's, a context menu) is open
//   expect arrangement           fail while two displays overlap in the window server (linked
//                                devices' included), a mirror is off its source, or a display
//                                shares no edge with the rest (touches nothing, or only a
//                                corner), or, once the arrangement canvas has laid out, a tile
//                                misplaces its display or two tiles overlap
//   answer-file "path"           answer the file panel on top with a path: an exporter writes
//                                there, an importer opens it (relative to the working folder)
//   cancel-file                  cancel the file panel on top
//
// Every step but `wait` and `settle` runs the work it causes until idle, without moving the
// clock, so a debounce or a delayed sheet needs a `wait` before it shows.
namespace host {

// A view as a script names it.
struct ScriptTarget {
    enum class By { text, identifier };
    By by = By::text;
    std::string value;

    // “text” or #identifier, for messages.
    std::string described() const;
    bool operator==(const ScriptTarget&) const = default;
};

struct ScriptStep {
    enum class Kind {
        wait,
        settle,
        click,
        rightClick,
        hover,
        unhover,
        press,
        choose,
        type,
        dragTo,
        dragBy,
        plug,
        unplug,
        reveal,
        openParameter,
        select,
        unselect,
        activate,
        deactivate,
        occlude,
        unocclude,
        snapshot,
        tree,
        expectShown,
        expectNotShown,
        expectValue,
        expectDisplay,
        expectNoDisplay,
        expectWindows,
        expectArrangement,
        expectFocused,
        expectNoErrors,
        expectSelected,
        expectWhole,
        expectAt,
        expectNoMenu,
        resize,
        mode,
        brightness,
        ambient,
        answerFile,
        cancelFile,
        release,
    };
    Kind kind = Kind::settle;
    int line = 0;

    runtime::Duration duration{};             // wait
    ScriptTarget target;                      // click, right-click, hover, choose (in), type, drag, expect
    std::uint64_t modifiers = 0;              // click, drag, press: modifier flags held (option 0x80000 ...)
    std::string key;                          // press: the key's name
    ScriptTarget destination;                 // dragTo
    zentra::Point offset;                     // dragBy; expect at: the place
    bool hold = false;                        // dragTo, dragBy: the button stays down
    std::string text;                         // type: the text; choose: the item; reveal: the key; snapshot,
                                              // answer-file: the file; expect ... is: the value
    bool hasTarget = false;                   // choose: in TARGET was given
    std::vector<std::uint8_t> bytes;          // openParameter
    std::int32_t displayID = 0;               // plug, unplug, expect display; expect windows: the count
    std::optional<std::string> displayName;   // plug
    std::optional<zentra::Size> displaySize;  // plug, mode: the size; resize: the window's size
    std::optional<double> level;              // brightness, ambient: the level; mode: the refresh rate
    std::int32_t modeNumber = 0;              // mode by number (no size)
};

struct Script {
    std::string file;  // as named in errors
    std::vector<ScriptStep> steps;
};

// What is wrong with a script, or with the run of one of its steps.
struct ScriptError {
    std::string file;
    int line = 0;  // 0: the file as a whole
    std::string message;

    // "<file>:<line>: <message>", or "<file>: <message>" for the whole file.
    std::string text() const;
};

// Parses script text; `file` names it in errors. The first defect is reported.
plist::Expected<Script, ScriptError> parseScript(std::string_view text, const std::string& file);
// The largest script file read: the bundled scripts are a few kilobytes.
inline constexpr std::uint64_t kMaxScriptBytes = 1u << 20;
// Reads and parses a file; errors name the path as given. A file over kMaxScriptBytes, or
// one that is not a regular file (a link is followed), is refused unread.
plist::Expected<Script, ScriptError> loadScript(const std::filesystem::path& path);

}  // namespace host
