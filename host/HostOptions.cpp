/*
 * Parses the command line of displays-pane into HostOptions, or into a message naming the bad
 * argument. parseHostOptions walks the arguments once. Options that take a value consume the next
 * argument through the value lambda, and the first missing or bad value stops the parse. After the
 * walk, --gallery is refused if it comes with any scenario, script or preferences option.
 * parseSizeText and positiveNumber check size text, and hostUsage gives the help text.
 */
#include "host/HostOptions.h"
#include "host/SnapshotRules.h"

#include <charconv>
#include <cmath>

namespace host {
namespace {

// The largest width or height accepted, the same for both sides of --size.
constexpr double kLargestSide = 16384;

std::optional<double> positiveNumber(std::string_view text) {
    double value = 0;
    // from_chars skips no whitespace and takes no plus sign, and the whole text must be used up,
    // so 720pt or an empty side fails.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Infinity and NaN are refused, and values must lie from 1 to 16384; fractions such as 720.5
    // pass.
    if (!std::isfinite(value) || value < 1 || value > kLargestSide) return std::nullopt;
    return value;
}

}  // namespace

std::optional<zentra::Size> parseSizeText(std::string_view text) {
    // Splits at the first lowercase x, so 720x900 gives 720 and 900; an uppercase X fails, and so
    // does 720x900x2, because 900x2 is not a number as a whole.
    auto cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    auto width = positiveNumber(text.substr(0, cross));
    auto height = positiveNumber(text.substr(cross + 1));
    if (!width || !height) return std::nullopt;
    return zentra::Size{*width, *height};
}

ParsedOptions parseHostOptions(const std::vector<std::string>& arguments) {
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves i onto the value it returns, so the loop's ++i lands on the argument after it; at
        // the end of the list it returns null without moving.
        auto value = [&]() -> const std::string* { return i + 1 < arguments.size() ? &arguments[++i] : nullptr; };
        // Flags may repeat harmlessly, and a value option given twice keeps its last value.
        if (argument == "--help" || argument == "-h") {
            options.showsHelp = true;
        } else if (argument == "--gallery") {
            options.showsGallery = true;
        } else if (argument == "--scenario") {
            const std::string* name = value();
            if (!name || name->empty()) {
                return {std::nullopt,
                        "--scenario needs a name under scenarios/ or a file, e.g. --scenario one-display"};
            }
            options.scenario = *name;
        } else if (argument == "--script") {
            const std::string* path = value();
            if (!path || path->empty()) return {std::nullopt, "--script needs a file name, e.g. --script hot-plug.txt"};
            options.scriptPath = *path;
        } else if (argument == "--tree") {
            options.printsTree = true;
        } else if (argument == "--snapshot") {
            const std::string* path = value();
            if (!path || path->empty()) return {std::nullopt, "--snapshot needs a file name, e.g. --snapshot pane.png"};
            // The file name is checked here, so a bad one fails before any work starts;
            // drawSnapshot checks it again.
            if (auto problem = snapshotNameProblem(*path)) return {std::nullopt, "--snapshot: " + *problem};
            options.snapshotPath = *path;
        } else if (argument == "--preferences") {
            const std::string* path = value();
            if (!path || path->empty()) {
                return {std::nullopt, "--preferences needs a folder, e.g. --preferences pane-preferences"};
            }
            options.preferencesPath = *path;
        } else if (argument == "--size") {
            const std::string* text = value();
            // A missing value, a text without x and a side out of range all give the same message.
            auto size = text ? parseSizeText(*text) : std::nullopt;
            if (!size) {
                return {std::nullopt, "--size needs WIDTHxHEIGHT in points, each from 1 to 16384, e.g. --size 720x900"};
            }
            options.size = *size;
        } else if (argument == "--scale") {
            const std::string* text = value();
            // Only the exact texts 1 and 2 are accepted; 2.0 or 1.5 is refused.
            if (!text || (*text != "1" && *text != "2")) return {std::nullopt, "--scale needs 1 or 2"};
            options.scale = *text == "1" ? 1.0 : 2.0;
        } else {
            // Anything else, including a bare value with no option before it, stops the parse.
            return {std::nullopt, "unknown argument \"" + argument + "\""};
        }
    }
    // Checked after the walk, so the order does not matter: --scenario one-display --gallery fails
    // just as --gallery --scenario one-display does, while --tree, --snapshot, --size and --scale
    // may go with --gallery.
    if (options.showsGallery && (options.scenario || options.scriptPath || options.preferencesPath)) {
        return {std::nullopt,
                "--gallery shows the toolkit's controls; --scenario, --script and --preferences need the pane"};
    }
    // Success carries an empty error string.
    return {options, ""};
}

// The defaults it names are not set by parseHostOptions, which leaves size and scale empty when
// they are not given.
std::string hostUsage() {
    return "usage: displays-pane [--scenario NAME|PATH] [--script FILE] [--tree] [--snapshot FILE.png]\n"
           "                     [--preferences DIR] [--size WxH] [--scale 1|2] [--gallery] [--help]\n"
           "  --scenario NAME    the simulated machine: a file under scenarios/ (\"one-display\",\n"
           "                     \"eight-displays\", ...) or a path (default: the built-in scenario)\n"
           "  --script FILE      run the timed steps in FILE on a virtual clock, then exit\n"
           "                     (the format is described in host/Script.h)\n"
           "  --tree             print the view tree once the pane has settled, then exit\n"
           "  --snapshot FILE    write a PNG once the pane has settled, then exit (no display\n"
           "                     server needed)\n"
           "  --preferences DIR  keep the pane's preferences in DIR (made if missing); without\n"
           "                     it a run with --script, --tree or --snapshot keeps them in a\n"
           "                     fresh folder of its own, removed at the end, and a window in\n"
           "                     the user's store ($XDG_DATA_HOME/displays-pane)\n"
           "  --gallery          show a view of every control instead of the pane\n"
           "  --size WxH         window or picture size in points (default 720x900; a picture\n"
           "                     grows taller to show all of the view)\n"
           "  --scale 1|2        pixels per point (default: the display's; 1 for pictures)\n"
           "  --help             print this text\n"
           "With a display server and none of --script, --tree and --snapshot the pane opens in a\n"
           "window. Without one, the view tree is printed and a snapshot is written to a new file\n"
           "in the temporary folder, and its file named.\n";
}

}  // namespace host
