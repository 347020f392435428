#include "core/BuildFlavour.h"

#include <optional>

namespace displays {

namespace {
// Read and written on main only, like every rule that asks for it.
std::optional<BuildFlavour> chosenFlavour;
}  // namespace

BuildFlavour buildFlavour() { return chosenFlavour.value_or(kBuildFlavour); }

ScopedBuildFlavour::ScopedBuildFlavour(BuildFlavour flavour) : _previous(buildFlavour()) { chosenFlavour = flavour; }

ScopedBuildFlavour::~ScopedBuildFlavour() { chosenFlavour = _previous; }

}  // namespace displays
