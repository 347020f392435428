#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A profile's identifier: the one its header carries (bytes 84 to 99), or the MD5 of its
// bytes with the profile flags (44 to 47), the rendering intent (64 to 67) and the identifier
// itself zeroed, as the ICC rule computes it. Computed straight from the bytes, never from a
// copy of the whole file; several profiles are hashed side by side, one in each lane of the
// vector unit. Pure functions and a plain object; any thread.
namespace pigmentor {

using ProfileID = std::array<std::uint8_t, 16>;

// The identifier in the header; none when the header is shorter than 100 bytes or the
// identifier is zero.
std::optional<ProfileID> headerProfileID(std::span<const std::uint8_t> bytes);

// The MD5 of the bytes by the ICC rule (the fields above zeroed).
ProfileID computedProfileID(std::span<const std::uint8_t> bytes);

// Hashes several profiles by the ICC rule, up to kLanes side by side: add() while a lane is
// free, then run() until one is done. The bytes handed to add() must stay valid until their
// digest comes back from run().
class ProfileIDLanes {
public:
    static constexpr std::size_t kLanes = 16;
    struct Done {
        std::size_t tag;  // as handed to add()
        ProfileID id;
    };

    ProfileIDLanes();
    bool hasFreeLane() const;
    bool busy() const;
    void add(std::size_t tag, std::span<const std::uint8_t> bytes);
    // Hashes until at least one profile is done and answers the ones that are (none when no
    // lane is busy).
    std::vector<Done> run();

private:
    struct Lane {
        bool busy = false;
        std::size_t tag = 0;
        std::span<const std::uint8_t> bytes;
        std::array<std::uint8_t, 128> head{};  // the first bytes, the fields left out zeroed
        std::uint64_t blocks = 0;              // 64-byte blocks, the padding and length included
        std::uint64_t next = 0;                // the next block to hash
        std::array<std::uint8_t, 64> staged{};
        const std::uint8_t* block(std::uint64_t index);
    };
    // Moves the busy lanes of the second group into the first group's free lanes while they fit.
    void gatherIntoFirstGroup();
    std::array<Lane, kLanes> _lanes;
    std::size_t _busyLanes = 0;
    // The running sums, word by word and lane by lane.
    alignas(64) std::uint32_t _state[4][kLanes];
};

}  // namespace pigmentor
