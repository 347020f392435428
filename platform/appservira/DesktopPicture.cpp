/*
 * Reads the "appservira" scenario section into a map of pictures by display ID and serves the two
 * desktop-picture calls from it. A display with no entry answers the default picture, while an
 * entry holding null answers none. DesktopPictureCopyDisplay checks for an injected fault and
 * checks that the display exists in the machine's display world, then copies that display's
 * current picture into an immutable object. DesktopPictureCopyValue answers only the path key from
 * that copy, so a later setDesktopPicture does not change an object already handed out. Every call
 * is journalled with its arguments and an outcome text.
 */
#include "platform/appservira/DesktopPicture.h"

#include "platform/appservira/AppserviraPart.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/JsonReader.h"
#include "platform/sim/Machine.h"
#include "platform/sim/MachineAccess.h"

#include <string>

namespace sim {

std::unique_ptr<AppserviraPart> AppserviraPart::fromScenario(const JsonNode& section, Machine&) {
    std::map<std::int32_t, std::optional<plist::Value>> pictures;
    if (section.isPresent()) {
        auto reader = section.object();
        if (auto displays = reader.field("displays"); displays.isPresent()) {
            displays.forEachElement([&](const JsonNode& node) {
                auto entry = node.object();
                auto idNode = entry.required("id");
                const auto id = idNode.asInt32();
                // A repeated display ID is reported as a scenario error; without this check,
                // emplace would quietly keep the first entry and drop the later one.
                if (pictures.contains(id)) idNode.fail("display " + std::to_string(id) + " is listed twice");
                auto picture = entry.required("picture");
                const auto* raw = picture.raw();
                // JSON null stores an entry with no picture, which differs from having no entry at
                // all: no entry gives the default picture.
                if (raw->is_null()) {
                    pictures.emplace(id, std::nullopt);
                } else if (raw->is_string()) {
                    pictures.emplace(id, plist::Value(raw->get<std::string>()));
                } else if (raw->is_number_integer()) {
                    // Integers and Booleans are kept as non-text values; floating-point numbers,
                    // arrays and objects fall through to the error branch.
                    pictures.emplace(id, plist::Value(picture.asInt64()));
                } else if (raw->is_boolean()) {
                    pictures.emplace(id, plist::Value(picture.asBool()));
                } else {
                    picture.fail("a picture is a path, a number, a Boolean or null");
                }
                entry.finish();
            });
        }
        reader.finish();
    }
    return std::make_unique<AppserviraPart>(std::move(pictures));
}

std::vector<FaultPoint> AppserviraPart::faultPoints() {
    using enum FaultKind;
    return {
        {"DesktopPictureCopyDisplay", "Appservira", {none}},
        {"DesktopPictureCopyValue", "Appservira", {none}},
    };
}

std::optional<plist::Value> AppserviraPart::picture(std::int32_t displayID) const {
    const auto found = _pictures.find(displayID);
    // Only a missing entry yields the default picture; an entry holding nullopt is returned as it
    // stands, meaning none.
    if (found == _pictures.end()) return plist::Value(std::string(kDefaultDesktopPicture));
    return found->second;
}

void AppserviraPart::setPicture(std::int32_t displayID, std::optional<plist::Value> picture) {
    // insert_or_assign stores a nullopt picture as an explicit "no picture" entry. Nothing here
    // removes an entry, so a display that has been given an entry never goes back to the default
    // picture.
    _pictures.insert_or_assign(displayID, std::move(picture));
}

void setDesktopPicture(std::int32_t displayID, std::optional<plist::Value> picture) {
    auto machine = Machine::shared();
    // The part is read and written under the machine's lock, so the write holds it.
    auto guard = machine->lock();
    machine->part<AppserviraPart>().setPicture(displayID, std::move(picture));
}

}  // namespace sim

namespace {

constexpr const char* kFramework = "Appservira";
using Access = sim::MachineAccess<sim::AppserviraPart>;

// Builds the journal text for a picture: the path itself, "none", or a fixed phrase for a value
// that is not text.
std::string pictureText(const std::optional<plist::Value>& picture) {
    if (!picture) return "none";
    if (const auto* text = picture->asString()) return *text;
    return "a value that is not text";
}

}  // namespace

DesktopPictureRef DesktopPictureCopyDisplay(std::uint32_t displayID, std::uint32_t options) {
    Access access(kFramework);
    if (!access) return nullptr;
    const std::string arguments = "display=" + std::to_string(displayID) + ", options=" + std::to_string(options);
    const auto subject = static_cast<std::int32_t>(displayID);
    // An injected fault and a display unknown to the machine's world both return null and journal
    // "none". The unsigned ID is cast to signed to match the part's keys.
    if (access.fault("DesktopPictureCopyDisplay", subject) || !access.machine()->world().find(subject)) {
        access.record("DesktopPictureCopyDisplay", arguments, "none");
        return nullptr;
    }
    access.record("DesktopPictureCopyDisplay", arguments, "object");
    // The object keeps its own copy of the picture as it is at this moment.
    return std::make_shared<const DesktopPictureObject>(displayID, access.part().picture(subject));
}

std::optional<plist::Value> DesktopPictureCopyValue(const DesktopPictureRef& picture, std::int32_t key) {
    Access access(kFramework);
    if (!access || !picture) return std::nullopt;
    const std::string arguments = "display=" + std::to_string(picture->displayID()) + ", key=" + std::to_string(key);
    // A fault on the object's display answers none, and so does any key other than
    // kDesktopPicturePathKey.
    if (access.fault("DesktopPictureCopyValue", static_cast<std::int32_t>(picture->displayID())) ||
        key != kDesktopPicturePathKey) {
        access.record("DesktopPictureCopyValue", arguments, "none");
        return std::nullopt;
    }
    access.record("DesktopPictureCopyValue", arguments, pictureText(picture->picture()));
    return picture->picture();
}
