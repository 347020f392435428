#pragma once

// Internal to the profile reader and the deeper use of a profile (ProfileUse.cpp): the
// LittleCMS context whose allocations count against a per-read budget, and opening a profile
// straight from bytes the caller holds.

#include <lcms2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace pigmentor::lcms {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

// The memory LittleCMS holds for the profile being read on one thread.
struct ParseBudget {
    std::size_t cap = 0;
    std::size_t live = 0;
    bool refused = false;
};

// The LittleCMS context profiles are read in: its allocations count against the budget of
// the read running on the calling thread. Made once; shared by every thread; null when the
// library cannot be had.
cmsContext cappedContext();

// Counts LittleCMS's allocations on this thread against one budget while it lives.
class BudgetScope {
public:
    explicit BudgetScope(std::size_t cap);
    ~BudgetScope();
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;
    bool refused() const { return _budget.refused; }

private:
    ParseBudget _budget;
    ParseBudget* _outer;
};

// The refusal of a profile that needs more memory than `cap`.
std::string overCapProblem(std::size_t cap);

// A profile opened for reading straight from bytes the caller holds, without copying them:
// they must outlive it. Null when LittleCMS refuses it.
class HeldProfile {
public:
    HeldProfile(cmsContext context, std::span<const std::uint8_t> bytes);
    ~HeldProfile();
    HeldProfile(const HeldProfile&) = delete;
    HeldProfile& operator=(const HeldProfile&) = delete;
    cmsHPROFILE get() const { return _profile.get(); }
    explicit operator bool() const { return bool(_profile); }
    // Closes the profile now (its memory goes back to the budget).
    void close();

private:
    struct Reader;
    std::unique_ptr<Reader> _reader;  // declared first: it outlives the profile
    ProfileHandle _profile;
};

// One of the profile's texts in UTF-8, in the language asked for (or the one the profile
// falls back to).
std::optional<std::string> infoText(cmsHPROFILE profile, cmsInfoType info, const char* language, const char* country);

}  // namespace pigmentor::lcms
