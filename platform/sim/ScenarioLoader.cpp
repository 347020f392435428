/*
 * Turns a scenario file into a checked Scenario. loadScenarioFile reads the file's bytes under a
 * size limit, and parseScenario parses them into a JSON document. readScenario walks the document
 * with one object reader per section, each closed by finish(), and validateScenario then checks
 * facts that span fields or displays. Refusals raised while reading reach parseScenario as a
 * ScenarioFailure and become values; validation returns the first error it meets. A relative file
 * root is resolved against the scenario's folder only after the rest has passed.
 */
#include "platform/sim/ScenarioLoader.h"

#include "platform/machine/RegularFiles.h"
#include "platform/sim/FrameworkPart.h"
#include "platform/sim/JsonReader.h"
#include "platform/sim/ModeCatalogue.h"
#include "platform/sim/ScenarioDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

// Bits OR-ed into InputSpec::modifierFlags, one for each name that modifierFlag accepts.
constexpr std::uint64_t kModifierCapsLock = 0x10000;
constexpr std::uint64_t kModifierShift = 0x20000;
constexpr std::uint64_t kModifierControl = 0x40000;
constexpr std::uint64_t kModifierOption = 0x80000;
constexpr std::uint64_t kModifierCommand = 0x100000;

// Only number, width and height are required; other fields keep ModeSpec's defaults, and empty
// texts are filled later by withTexts. Duplicate numbers and non-positive sizes are refused later,
// by validateDisplay.
ModeSpec readMode(const JsonNode& node) {
    auto reader = node.object();
    ModeSpec mode;
    mode.number = reader.required("number").asInt32();
    mode.width = reader.required("width").asInt32();
    mode.height = reader.required("height").asInt32();
    mode.scale = reader.get("scale", mode.scale);
    mode.refreshRate = reader.get("refreshRate", mode.refreshRate);
    mode.isSafe = reader.get("safe", mode.isSafe);
    mode.isDefault = reader.get("default", mode.isDefault);
    mode.isNative = reader.get("native", mode.isNative);
    mode.isVRR = reader.get("vrr", mode.isVRR);
    mode.isVelomode = reader.get("velomode", mode.isVelomode);
    mode.isHDR = reader.get("hdr", mode.isHDR);
    // kinds starts empty, so a listed array becomes the mode's whole list.
    if (auto kinds = reader.field("kinds"); kinds.isPresent())
        kinds.forEachElement([&](const JsonNode& kind) { mode.kinds.push_back(kind.asInt32()); });
    mode.resolutionString = reader.get("resolution", std::string());
    mode.refreshString = reader.get("refresh", std::string());
    reader.finish();
    return mode;
}

PanelSpec readPanel(const JsonNode& node) {
    auto reader = node.object();
    PanelSpec panel;
    panel.nativeWidth = reader.required("width").asInt32();
    panel.nativeHeight = reader.required("height").asInt32();
    panel.highDensity = reader.get("highDensity", panel.highDensity);
    // A list that is given replaces the default 60 Hz and may not be empty; leaving the key out
    // keeps 60 Hz.
    if (auto rates = reader.field("refreshRates"); rates.isPresent()) {
        panel.refreshRates.clear();
        rates.forEachElement([&](const JsonNode& rate) { panel.refreshRates.push_back(rate.asDouble()); });
        if (panel.refreshRates.empty()) rates.fail("a panel needs at least one refresh rate");
    }
    if (auto rates = reader.field("variableRates"); rates.isPresent())
        rates.forEachElement([&](const JsonNode& rate) { panel.variableRates.push_back(rate.asDouble()); });
    if (auto rates = reader.field("unsafeRates"); rates.isPresent())
        rates.forEachElement([&](const JsonNode& rate) { panel.unsafeRates.push_back(rate.asDouble()); });
    // Limited to 4 or 5 even on a panel that is not 4K, where makeModeCatalogue does not use it.
    if (auto sizes = reader.field("gridSizes"); sizes.isPresent()) {
        panel.gridSizes = sizes.asInt32();
        if (panel.gridSizes != 4 && panel.gridSizes != 5) sizes.fail("a 4K panel's grid has 4 or 5 sizes");
    }
    // Checked after the fields, so a bad field is reported first; this refusal names the panel
    // object itself.
    if (panel.nativeWidth <= 0 || panel.nativeHeight <= 0) node.fail("a panel's size must be positive");
    reader.finish();
    return panel;
}

// Shares readDisplay's reader and leaves finish() to it, so these keys count as read for the same
// display object.
void readDisplaySettings(ObjectReader& reader, DisplaySpec& display) {
    display.orientation = reader.get("orientation", display.orientation);
    display.canChangeOrientation = reader.get("canRotate", display.canChangeOrientation);
    display.hasRotationSensor = reader.get("rotationSensor", display.hasRotationSensor);
    if (auto delay = reader.field("switchDelay"); delay.isPresent()) {
        const std::int32_t milliseconds = delay.asInt32();
        // 0 to 60000 ms inclusive; any other value is refused at the field.
        if (milliseconds < 0 || milliseconds > 60000) delay.fail("a switch delay lies within 0 to 60000 milliseconds");
        display.switchDelay = std::chrono::milliseconds(milliseconds);
    }
    // The object's presence alone marks underscan as supported; an omitted max becomes 100 rather
    // than the struct's 0.
    if (auto underscan = reader.field("underscan"); underscan.isPresent()) {
        auto scan = underscan.object();
        display.underscan.supported = true;
        display.underscan.minimum = scan.get("min", display.underscan.minimum);
        display.underscan.maximum = scan.get("max", std::int32_t{100});
        display.underscan.value = scan.get("value", display.underscan.value);
        scan.finish();
    }
    // As with underscan, the object's presence means supported; enabled defaults to off.
    if (auto overscan = reader.field("overscan"); overscan.isPresent()) {
        auto scan = overscan.object();
        display.supportsOverscan = true;
        display.overscanEnabled = scan.get("enabled", display.overscanEnabled);
        scan.finish();
    }
    display.hasHDRModes = reader.get("hdrModes", display.hasHDRModes);
    display.preferHDRModes = reader.get("preferHDRModes", display.preferHDRModes);
    display.hasPresets = reader.get("presets", display.hasPresets);
    display.isThermallyLimited = reader.get("thermallyLimited", display.isThermallyLimited);
    if (auto geometry = reader.field("dynamicGeometry"); geometry.isPresent()) {
        auto dynamic = geometry.object();
        display.supportsDynamicGeometry = true;
        display.isDynamicGeometryEnabled = dynamic.get("enabled", display.isDynamicGeometryEnabled);
        dynamic.finish();
    }
    display.isOnline = reader.get("online", display.isOnline);
    if (auto service = reader.field("service"); service.isPresent()) display.service = service.asUInt32();
    // Whether the mirrored display exists is checked later, by validateDisplay.
    display.mirrors = reader.optionalInt32("mirrors");
    display.isForcedToMirror = reader.get("forcedToMirror", display.isForcedToMirror);
}

DisplaySpec readDisplay(const JsonNode& node) {
    auto reader = node.object();
    DisplaySpec display;
    display.id = reader.required("id").asInt32();
    // Null and absence both leave the name empty.
    if (auto name = reader.field("name"); name.isPresent() && !name.isNull()) display.name = name.asString();
    display.vendorID = reader.get("vendorID", display.vendorID);
    display.productID = reader.get("productID", display.productID);
    display.serialNumber = reader.get("serialNumber", display.serialNumber);
    display.typeIdentifier = reader.optionalString("typeIdentifier");
    display.isBuiltIn = reader.get("builtIn", display.isBuiltIn);
    display.isTV = reader.get("tv", display.isTV);
    display.isProjector = reader.get("projector", display.isProjector);
    display.isTandel = reader.get("tandel", display.isTandel);
    display.isBeamora = reader.get("beamora", display.isBeamora);
    display.isBuiltInCrisplane = reader.get("crisplane", display.isBuiltInCrisplane);
    display.is4K = reader.get("is4K", display.is4K);
    // Only the origin is read. The bounds' size stays 1920 x 1080 until completedDisplay takes it
    // from the current mode, and that size stands in as the panel when the display gives neither a
    // panel nor modes.
    if (auto origin = reader.field("origin"); origin.isPresent()) {
        auto point = origin.object();
        display.bounds.origin = {point.required("x").asDouble(), point.required("y").asDouble()};
        point.finish();
    }
    if (auto panel = reader.field("panel"); panel.isPresent()) display.panel = readPanel(panel);
    if (auto modes = reader.field("modes"); modes.isPresent()) {
        // The panel is read first, so this refusal is reported at modes.
        if (display.panel) modes.fail("a display lists modes or describes a panel, not both");
        modes.forEachElement([&](const JsonNode& mode) { display.modes.push_back(readMode(mode)); });
    }
    // These numbers are checked against the listed modes in validateDisplay.
    display.currentMode = reader.get("currentMode", display.currentMode);
    display.defaultMode = reader.optionalInt32("defaultMode");
    readDisplaySettings(reader, display);
    reader.finish();
    return display;
}

ComputerSpec readComputer(const JsonNode& node) {
    auto reader = node.object();
    ComputerSpec computer;
    // An absent key keeps the default name; an explicit null removes it, giving a computer with no
    // name. modelName follows the same rule.
    if (auto name = reader.field("name"); name.isPresent())
        computer.name = name.isNull() ? std::nullopt : std::optional(name.asString());
    if (auto model = reader.field("modelName"); model.isPresent())
        computer.modelName = model.isNull() ? std::nullopt : std::optional(model.asString());
    computer.productType = reader.get("productType", computer.productType);
    computer.enclosureColor = reader.get("enclosureColor", computer.enclosureColor);
    computer.isInternalBuild = reader.get("internalBuild", computer.isInternalBuild);
    reader.finish();
    return computer;
}

WindowServerSpec readWindowServer(const JsonNode& node) {
    auto reader = node.object();
    WindowServerSpec server;
    server.hdrSupported = reader.get("hdrSupported", server.hdrSupported);
    server.hdrEnabled = reader.get("hdrEnabled", server.hdrEnabled);
    server.safeBoot = reader.get("safeBoot", server.safeBoot);
    server.spaceManagementMode = reader.get("spaceManagementMode", server.spaceManagementMode);
    server.tvConnectPolicy = reader.get("tvConnectPolicy", server.tvConnectPolicy);
    server.mainConnectionID = reader.get("mainConnectionID", server.mainConnectionID);
    server.supportsWindowMirroring = reader.get("windowMirroring", server.supportsWindowMirroring);
    reader.finish();
    return server;
}

// asChoice refuses any other name, so a name that reaches the end is "command".
std::uint64_t modifierFlag(const JsonNode& node) {
    auto name = node.asChoice({"capsLock", "shift", "control", "option", "command"});
    if (name == "capsLock") return kModifierCapsLock;
    if (name == "shift") return kModifierShift;
    if (name == "control") return kModifierControl;
    if (name == "option") return kModifierOption;
    return kModifierCommand;
}

InputSpec readInput(const JsonNode& node) {
    auto reader = node.object();
    InputSpec input;
    // Flags are OR-ed, so naming a key twice changes nothing.
    if (auto keys = reader.field("modifiers"); keys.isPresent())
        keys.forEachElement([&](const JsonNode& key) { input.modifierFlags |= modifierFlag(key); });
    input.applicationActive = reader.get("applicationActive", input.applicationActive);
    reader.finish();
    return input;
}

WorkspaceSpec readWorkspace(const JsonNode& node) {
    auto reader = node.object();
    WorkspaceSpec workspace;
    if (auto applications = reader.field("applications"); applications.isPresent()) {
        // Each entry needs a bundle identifier and a URL; running defaults to false.
        applications.forEachElement([&](const JsonNode& element) {
            auto app = element.object();
            InstalledApplication application;
            application.bundleIdentifier = app.required("bundleIdentifier").asString();
            application.url = app.required("url").asString();
            application.isRunning = app.get("running", false);
            app.finish();
            workspace.applications.push_back(std::move(application));
        });
    }
    reader.finish();
    return workspace;
}

FaultSpec readFault(const JsonNode& node) {
    auto reader = node.object();
    FaultSpec fault;
    fault.call = reader.required("call").asString();
    // display is read before subject, so giving both is refused at subject. display is read as a
    // 32-bit number, subject as a 64-bit one.
    if (auto display = reader.field("display"); display.isPresent()) fault.subject = display.asInt32();
    if (auto subject = reader.field("subject"); subject.isPresent()) {
        if (fault.subject) subject.fail("a fault names a \"display\" or a \"subject\", not both");
        fault.subject = subject.asInt64();
    }
    // Counts the answer forms given. status, throw and answer each overwrite fault.answer, and the
    // count refuses anything but exactly one.
    int answers = 0;
    if (auto status = reader.field("status"); status.isPresent()) {
        fault.answer = FaultAnswer::withStatus(status.asInt64());
        if (fault.answer.status == 0) status.fail("a failing status must not be 0");
        ++answers;
    }
    if (auto thrown = reader.field("throw"); thrown.isPresent()) {
        auto error = thrown.object();
        // Domain, code and description fall back to FaultAnswer's error defaults when left out.
        FaultAnswer answer = FaultAnswer::of(FaultKind::error);
        answer.errorDomain = error.get("domain", answer.errorDomain);
        answer.errorCode = error.get("code", answer.errorCode);
        answer.errorDescription = error.get("description", answer.errorDescription);
        error.finish();
        fault.answer = answer;
        ++answers;
    }
    if (auto answer = reader.field("answer"); answer.isPresent()) {
        auto kind = answer.asChoice({"none", "false", "noEffect", "empty"});
        // "noEffect" is the only choice left for the last branch.
        fault.answer = FaultAnswer::of(kind == "none"    ? FaultKind::none
                                       : kind == "false" ? FaultKind::falseAnswer
                                       : kind == "empty" ? FaultKind::empty
                                                         : FaultKind::noEffect);
        ++answers;
    }
    // This refusal names the whole fault object.
    if (answers != 1) node.fail("a fault gives exactly one of \"status\", \"throw\" or \"answer\"");
    // An absent key leaves FaultSpec's own repeat value; "always" repeats, and the only other
    // accepted choice, "once", answers once.
    if (auto repeat = reader.field("repeat"); repeat.isPresent())
        fault.repeat = repeat.asChoice({"once", "always"}) == "always" ? FaultRepeat::always : FaultRepeat::once;
    reader.finish();
    return fault;
}

// A listed key or a key registered by a part both count, so a listed section with no registered
// part is still kept as read.
bool isFrameworkSection(std::string_view key) {
    return std::find(kFrameworkSectionKeys.begin(), kFrameworkSectionKeys.end(), key) != kFrameworkSectionKeys.end() ||
           isRegisteredSection(key);
}

Scenario readScenario(const JsonNode& root) {
    auto reader = root.object();
    Scenario scenario;
    scenario.name = root.file();
    // The description is read and dropped, only so that finish() accepts the key.
    reader.get("description", std::string());
    if (auto displays = reader.field("displays"); displays.isPresent()) {
        // The count is checked before any display is read, so an oversized list is refused without
        // reading it.
        if (displays.arraySize() > kMaxScenarioDisplays)
            displays.fail("more than " + std::to_string(kMaxScenarioDisplays) + " displays");
        displays.forEachElement([&](const JsonNode& display) { scenario.displays.push_back(readDisplay(display)); });
    }
    scenario.menuBar = reader.optionalInt32("menuBar");
    if (auto computer = reader.field("computer"); computer.isPresent()) scenario.computer = readComputer(computer);
    if (auto server = reader.field("windowServer"); server.isPresent())
        scenario.windowServer = readWindowServer(server);
    if (auto input = reader.field("input"); input.isPresent()) scenario.input = readInput(input);
    // A workspace that is present lists every application, so an empty applications list installs
    // none; only an absent section gets the standard one.
    if (auto workspace = reader.field("workspace"); workspace.isPresent())
        scenario.workspace = readWorkspace(workspace);
    else
        scenario.workspace = standardWorkspace();
    // Kept as written here; loadScenarioFile resolves a relative root.
    scenario.fileRoot = reader.optionalString("fileRoot");
    if (auto faults = reader.field("faults"); faults.isPresent())
        faults.forEachElement([&](const JsonNode& fault) { scenario.faults.push_back(readFault(fault)); });
    // Each framework section is marked as read through field(), so that finish() accepts it, and
    // copied as it is into sections for its framework's parser.
    for (const auto& [key, value] : root.raw()->items()) {
        if (!isFrameworkSection(key)) continue;
        reader.field(key);
        scenario.sections[key] = value;
    }
    reader.finish();
    return scenario;
}

std::string displayPath(std::size_t index) { return "$.displays[" + std::to_string(index) + "]"; }

// Returns the first problem with one display. seenIDs carries IDs across calls, so the second
// display using an ID is the one refused.
std::optional<ScenarioError> validateDisplay(const Scenario& scenario, std::size_t index,
                                             std::set<std::int32_t>& seenIDs) {
    const auto& display = scenario.displays[index];
    auto error = [&](std::string path, std::string message) {
        return ScenarioError{scenario.name, std::move(path), std::move(message)};
    };
    auto path = displayPath(index);
    // IDs of 0 and below are refused before the duplicate check.
    if (display.id <= 0) return error(path + ".id", "a display ID must be positive");
    if (!seenIDs.insert(display.id).second)
        return error(path + ".id", "display ID " + std::to_string(display.id) + " is used twice");
    std::set<std::int32_t> numbers;
    // Only the listed modes are checked; a catalogue made from a panel is not checked here.
    for (std::size_t m = 0; m < display.modes.size(); ++m) {
        const auto& mode = display.modes[m];
        auto modePath = path + ".modes[" + std::to_string(m) + "]";
        if (!numbers.insert(mode.number).second)
            return error(modePath + ".number", "mode number " + std::to_string(mode.number) + " is used twice");
        if (mode.width <= 0 || mode.height <= 0) return error(modePath, "a mode's size must be positive");
    }
    auto completed = completedDisplay(display);
    // A currentMode of 0 passes as the default mode; any other value must be the number of a
    // listed mode.
    if (!completed.modes.empty() && !numbers.empty() && display.currentMode != 0 &&
        !numbers.contains(display.currentMode))
        return error(path + ".currentMode", "no mode numbered " + std::to_string(display.currentMode));
    if (display.defaultMode && !display.modes.empty() && !numbers.contains(*display.defaultMode))
        return error(path + ".defaultMode", "no mode numbered " + std::to_string(*display.defaultMode));
    // Mirroring goes one level only: display 2 may mirror display 1, but display 3 may not mirror
    // display 2 once display 2 mirrors display 1.
    if (display.mirrors) {
        if (*display.mirrors == display.id) return error(path + ".mirrors", "a display cannot mirror itself");
        auto source = std::find_if(scenario.displays.begin(), scenario.displays.end(),
                                   [&](const DisplaySpec& other) { return other.id == *display.mirrors; });
        if (source == scenario.displays.end())
            return error(path + ".mirrors", "no display with ID " + std::to_string(*display.mirrors));
        if (source->mirrors)
            return error(path + ".mirrors",
                         "display " + std::to_string(source->id) + " mirrors another display itself");
    }
    return std::nullopt;
}

// The call must name a known fault point, and that point must accept the answer's kind; the
// refusal lists the point's kinds separated by commas.
std::optional<ScenarioError> validateFault(const Scenario& scenario, std::size_t index) {
    const auto& fault = scenario.faults[index];
    auto path = "$.faults[" + std::to_string(index) + "]";
    auto point = faultPoint(fault.call);
    if (!point) return ScenarioError{scenario.name, path + ".call", "no fault point \"" + fault.call + "\""};
    if (std::find(point->kinds.begin(), point->kinds.end(), fault.answer.kind) == point->kinds.end()) {
        std::string kinds;
        for (auto kind : point->kinds) kinds += (kinds.empty() ? "" : ", ") + std::string(faultKindName(kind));
        return ScenarioError{scenario.name, path,
                             fault.call + " cannot answer " + std::string(faultKindName(fault.answer.kind)) +
                                 " (it answers " + kinds + ")"};
    }
    return std::nullopt;
}

}  // namespace

// Checks run in a fixed order: displays, then the menu bar, then faults. The first failure is the
// one reported.
std::optional<ScenarioError> validateScenario(const Scenario& scenario) {
    std::set<std::int32_t> seenIDs;
    for (std::size_t i = 0; i < scenario.displays.size(); ++i)
        if (auto error = validateDisplay(scenario, i, seenIDs)) return error;
    if (scenario.menuBar) {
        auto found = std::find_if(scenario.displays.begin(), scenario.displays.end(),
                                  [&](const DisplaySpec& display) { return display.id == *scenario.menuBar; });
        if (found == scenario.displays.end())
            return ScenarioError{scenario.name, "$.menuBar", "no display with ID " + std::to_string(*scenario.menuBar)};
        // The menu-bar display must sit exactly at (0, 0).
        if (found->bounds.origin != JvPoint{0, 0})
            return ScenarioError{scenario.name, "$.menuBar",
                                 "display " + std::to_string(found->id) + " is not at (0, 0)"};
    }
    for (std::size_t i = 0; i < scenario.faults.size(); ++i)
        if (auto error = validateFault(scenario, i)) return error;
    return std::nullopt;
}

plist::Expected<Scenario, ScenarioError> parseScenario(std::string_view text, const std::string& file) {
    auto parsed = parseScenarioDocument(text, file);
    if (!parsed) return plist::unexpected(parsed.error());
    // JsonNodes point into this document, which lives until the function returns; sections are
    // copied by value, so the Scenario keeps nothing of it.
    const nlohmann::json& document = *parsed;
    try {
        auto scenario = readScenario(JsonNode(&document, file, "$"));
        if (auto error = validateScenario(scenario)) return plist::unexpected(*error);
        return scenario;
    } catch (const ScenarioFailure& failure) {
        return plist::unexpected(failure.error());
    } catch (const std::exception& failure) {
        return plist::unexpected(ScenarioError{file, "$", std::string("unreadable: ") + failure.what()});
    }
}

namespace {

// Used only to build messages; the last line covers any kind it does not name.
std::string kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a regular file";
}

// The file's text, or why it cannot be had. Opened without blocking (a FIFO must not hang
// the loader), judged by what it is and by its size before a byte is read. The path is the
// one the user named, so a link to a scenario is followed.
plist::Expected<std::string, ScenarioError> readScenarioText(const std::filesystem::path& path,
                                                             const std::string& file) {
    auto refuse = [&](std::string message) { return plist::unexpected(ScenarioError{file, "$", std::move(message)}); };
    // Reads at most kMaxScenarioBytes and follows a final link; a failure comes back as an errno
    // value.
    auto read = machine::readRegularFile(path, kMaxScenarioBytes, machine::LastLink::follow);
    if (read) return std::string(read->begin(), read->end());
    // stat serves only the message; when it fails, the texts below fall back to generic wording.
    struct stat status {};
    const bool described = ::stat(path.c_str(), &status) == 0;
    switch (read.error()) {
        case ENOENT: return refuse("cannot be read");
        case EISDIR:
        case EINVAL: {
            // A folder gives "is a folder, not a file"; a kind not named here, or a failed stat,
            // gives "is not a regular file".
            const auto kind = described ? kindOfFile(status.st_mode) : "not a regular file";
            return refuse(kind == "not a regular file" ? "is not a regular file" : "is " + kind + ", not a file");
        }
        case EFBIG:
            // With stat's size the text reads "is N bytes, over the limit of M"; without it, "is
            // over the limit of M".
            return refuse("is " + (described ? std::to_string(status.st_size) + " bytes, over" : std::string("over")) +
                          " the limit of " + std::to_string(kMaxScenarioBytes));
        // Any other errno is spelt out with strerror.
        default: return refuse(std::string("cannot be read: ") + std::strerror(read.error()));
    }
}

}  // namespace

plist::Expected<Scenario, ScenarioError> loadScenarioFile(const std::filesystem::path& path) {
    // Only the file name, not its folder, names the scenario and its errors.
    auto file = path.filename().string();
    auto text = readScenarioText(path, file);
    if (!text) return plist::unexpected(text.error());
    // A failure passes through unchanged. On success, an absolute file root stays as given, and
    // scenarios/case.json with fileRoot "../files" gets "files" once normalised.
    auto scenario = parseScenario(*text, file);
    // A relative file root names a folder next to the scenario file.
    if (scenario && scenario->fileRoot && std::filesystem::path(*scenario->fileRoot).is_relative())
        scenario->fileRoot = (path.parent_path() / *scenario->fileRoot).lexically_normal().string();
    return scenario;
}

WorkspaceSpec standardWorkspace() {
    WorkspaceSpec workspace;
    // The one standard application, not running, since isRunning is left false.
    workspace.applications.push_back(
        {"com.tavrel.displaycalibrator", "file:///System/Applications/Utilities/Vantor%20Calibrator.app"});
    return workspace;
}

}  // namespace sim
