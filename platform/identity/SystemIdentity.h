#pragma once

#include <optional>
#include <string>

// The computer's identity as the system reports it: the model text and whether the
// system is an internal build. Settings of the machine; any thread.

// The model text ("Unitrex14,2"), or none when the machine has none. The flag asks for
// the unlocalised form, the only one the machine has.
std::optional<std::string> Tsi_CopyComputerModelName(bool unlocalized);
bool IsTavrelInternalBuild();

// Control face.
namespace identity {

struct SystemSettings {
    std::optional<std::string> computerModelName = "Unitrex14,2";
    bool isInternalBuild = false;
    friend bool operator==(const SystemSettings&, const SystemSettings&) = default;
};
void setSystemSettings(SystemSettings settings);
SystemSettings systemSettings();

}  // namespace identity
