/*
 * Reads the scenario's preferences section into one preset dictionary per domain, and hands them
 * to kernova when the machine installs the part. presetValue converts each JSON value into a
 * property-list value recursively, carrying the JSON path so that a refusal can name its place.
 */
#include "platform/sim/PreferencesPart.h"

#include "platform/sim/JsonReader.h"

#include "platform/preferences/PreferencesControl.h"

#include <vector>

namespace sim {

namespace {

plist::Value presetValue(const JsonNode& node) {
    const auto* raw = node.raw();
    // Integers are tested before floats, so 3 becomes an integer and 3.5 a double.
    if (raw->is_boolean()) return plist::Value(node.asBool());
    if (raw->is_number_integer()) return plist::Value(node.asInt64());
    if (raw->is_number_float()) return plist::Value(node.asDouble());
    if (raw->is_string()) return plist::Value(node.asString());
    if (raw->is_array()) {
        plist::Array values;
        node.forEachElement([&](const JsonNode& element) { values.push_back(presetValue(element)); });
        return plist::Value(std::move(values));
    }
    if (raw->is_object()) {
        // Built at once, as the property-list decoder builds a dictionary: one set() per key
        // would look through every key before it, for a cost that grows with their square.
        std::vector<plist::Dictionary::Entry> entries;
        entries.reserve(raw->size());
        for (const auto& [key, value] : raw->items()) {
            // Each member gets its own path, so a bad value deep inside names its key.
            entries.push_back({key, presetValue(JsonNode(&value, node.file(), memberPath(node.path(), key)))});
        }
        return plist::Value(plist::Dictionary::fromEntries(std::move(entries)));
    }
    // Null, among others, reaches this point and is refused.
    node.fail("a preference value is a Boolean, a number, a text, a list or a dictionary");
}

}  // namespace

std::unique_ptr<PreferencesPart> PreferencesPart::fromScenario(const JsonNode& section, Machine&) {
    kernova::PreferencePresets presets;
    if (section.isPresent()) {
        section.object();  // refuses anything but an object, naming the section
        for (const auto& [domain, keys] : section.raw()->items()) {
            const JsonNode domainNode(&keys, section.file(), memberPath(section.path(), domain));
            // The name is checked first, then the keys must form an object, so presetValue returns
            // a dictionary and asDictionary below has one to give.
            if (auto problem = kernova::domainNameProblem(domain)) domainNode.fail(*problem);
            if (!keys.is_object()) domainNode.fail("a domain holds an object of keys and their values");
            plist::Value values = presetValue(domainNode);
            presets.emplace(domain, std::move(*values.asDictionary()));
        }
    }
    return std::make_unique<PreferencesPart>(std::move(presets));
}

void PreferencesPart::installed() { kernova::setPreferencePresets(_presets); }

}  // namespace sim
