#pragma once

// Which processor the program is built for. The two builds behave alike except for the rule
// of the HDR module, which only the x86-64 build can satisfy. Tests choose a flavour with
// ScopedBuildFlavour; product code reads buildFlavour(). Main actor.
namespace displays {

enum class BuildFlavour { arm64, x86_64 };

#if defined(__x86_64__) || defined(_M_X64)
inline constexpr BuildFlavour kBuildFlavour = BuildFlavour::x86_64;
#else
inline constexpr BuildFlavour kBuildFlavour = BuildFlavour::arm64;
#endif

// kBuildFlavour, unless a test has chosen another.
BuildFlavour buildFlavour();

// Chooses the flavour for the life of the object (tests only).
class ScopedBuildFlavour {
public:
    explicit ScopedBuildFlavour(BuildFlavour flavour);
    ~ScopedBuildFlavour();
    ScopedBuildFlavour(const ScopedBuildFlavour&) = delete;
    ScopedBuildFlavour& operator=(const ScopedBuildFlavour&) = delete;

private:
    BuildFlavour _previous;
};

}  // namespace displays
