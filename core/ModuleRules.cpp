/*
 * Decides from the facts a display gathered which setting modules it gets and whether it may be
 * rotated. It also parses a computer model text for the all-in-one rule. A linked device's display
 * gets only the mode picker, and every other display goes through a pure switch over its facts.
 */
#include "core/ModuleRules.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace displays {

bool wantsModule(ModuleType type, const ModuleFacts& facts) {
    if (facts.isLinkedDevice) return type == ModuleType::modePicker;
    // An unknown tablet answer counts as not offering a display, so without a tablet a Tandel
    // display gets neither the mode picker nor the Tandel module.
    const bool tabletOffersDisplay = facts.tandelOffersAdditionalDisplay.value_or(false);
    switch (type) {
        case ModuleType::modePicker: return !facts.isTandelDisplay || tabletOffersDisplay;
        case ModuleType::displayModes:
        // On a Tandel display, modes and resolution show only in exclusive mode, and a missing
        // value hides them.
        case ModuleType::resolution: return !facts.isTandelDisplay || facts.tandelExclusiveMode.value_or(false);
        case ModuleType::brightness: return true;
        case ModuleType::ambitint: return facts.wantsAmbitintUI;
        case ModuleType::colorProfile: return facts.wantsColorProfile;
        case ModuleType::presets: return facts.hasPresets;
        case ModuleType::hdr:
            // All five facts must hold, so with the default arm64 flavour the HDR module is never
            // wanted.
            return facts.buildFlavour == BuildFlavour::x86_64 && facts.hdrSupported && facts.hasBuiltinCrisplane &&
                   facts.hasMenuBar && facts.optionAloneAtLaunch;
        case ModuleType::hdrMode: return facts.hasHDRModes;
        case ModuleType::rotation: return facts.isRotationSupported;
        case ModuleType::underscan: return facts.supportsUnderscan;
        case ModuleType::overscan: return facts.supportsOverscan;
        case ModuleType::tandel: return tabletOffersDisplay;
        case ModuleType::tvDisplayModes: return facts.supportsWindowMirroring && facts.hasMenuBar;
    }
    return false;
}

bool isRotationSupported(const RotationFacts& facts) {
    // Any one of these rules rotation out, whatever the other facts say.
    if (facts.isBeamoraDisplay || facts.isSafeBoot || !facts.canChangeOrientation || facts.hasRotationSensor) {
        return false;
    }
    // With Option held at launch only the newer all-in-ones keep the built-in restriction,
    // so older built-in panels can be turned from their upright position.
    const bool treatedAsBuiltIn =
        facts.optionAloneAtLaunch ? facts.isBuiltIn && facts.isUnitrexModel13OrLater : facts.isBuiltIn;
    // A built-in panel, or the master of a mirror set, is offered rotation only when it is already
    // away from orientation 0. For example, Option alone at launch on a model-12 built-in panel
    // makes treatedAsBuiltIn false, so rotation is offered.
    if (treatedAsBuiltIn) return facts.orientation != 0;
    if (facts.isMirrored && facts.isMirrorMaster) return facts.orientation != 0;
    return true;
}

namespace {

// A text scanner that skips white space and line breaks before each step.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _text(text) {}

    bool scanLiteral(std::string_view literal) {
        skipWhiteSpace();
        // substr stops at the end of the text, so a shorter remainder compares unequal and nothing
        // is consumed.
        if (_text.substr(_position, literal.size()) != literal) return false;
        _position += literal.size();
        return true;
    }
    // Everything up to (not including) `stop`; fails when that is nothing.
    bool scanUpTo(char stop, std::string_view& scanned) {
        skipWhiteSpace();
        const auto end = _text.find(stop, _position);
        const auto stopAt = end == std::string_view::npos ? _text.size() : end;
        if (stopAt == _position) return false;
        scanned = _text.substr(_position, stopAt - _position);
        _position = stopAt;
        return true;
    }

private:
    void skipWhiteSpace() {
        while (_position < _text.size() && std::isspace(static_cast<unsigned char>(_text[_position]))) ++_position;
    }

    std::string_view _text;
    std::size_t _position = 0;
};

// A decimal integer with an optional sign and digits only, like the language's strict
// integer parse.
bool parseStrictInteger(std::string_view text, std::int64_t& value) {
    bool negative = false;
    // A lone sign leaves the text empty and fails below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    std::int64_t magnitude = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits past the 64-bit range make from_chars report an error, so the parse fails.
    if (error != std::errc{}) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

bool isUnitrexModel13OrLater(std::string_view modelName) {
    Scanner scanner(modelName);
    std::string_view major;
    // For "Unitrex13,1" the major text is "13" and it passes. "Unitrex13" fails because no comma
    // follows, and "Unitrex13 ,1" fails because the space stays in the major text.
    if (!scanner.scanLiteral("Unitrex") || !scanner.scanUpTo(',', major) || !scanner.scanLiteral(",")) return false;
    std::int64_t number = 0;
    if (!parseStrictInteger(major, number)) return false;
    return number > 12;
}

}  // namespace displays
