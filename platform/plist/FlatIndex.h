#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace plist::detail {

// Mixes a hash so that its low bits, which pick a slot, depend on all of its bits.
inline std::size_t mixedHash(std::size_t hash) {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return hash;
}

// Item numbers by key, for work on large dictionaries and lists that must stay linear:
// open addressing with linear probing over a power-of-two table kept at most half full.
// The items live with the caller; a slot keeps an item's hash and number, and the caller
// says whether the item of a number matches. Flat slots keep a large index to a few cache
// misses per look-up, where a node-based map costs an allocation and more misses per key.
class FlatIndex {
public:
    explicit FlatIndex(std::size_t expected = 0) : _slots(std::bit_ceil(std::max<std::size_t>(16, 2 * expected))) {}

    // The number of the item with `hash` for which `matches(number)` holds, or null. The
    // pointer lives until the next add().
    template <typename Matches>
    std::uint32_t* find(std::size_t hash, const Matches& matches) {
        const std::size_t mask = _slots.size() - 1;
        const auto tag = static_cast<std::uint32_t>(hash);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            auto& slot = _slots[at];
            if (slot.number == kFree) return nullptr;
            if (slot.hash == tag && matches(std::uint64_t{slot.number})) return &slot.number;
        }
    }

    // Records `number` for an item with `hash` that find() does not know. Numbers fit in 32
    // bits: a list or dictionary in memory holds far fewer items, and what is read or
    // written is bounded much lower still (kMaxObjects).
    void add(std::size_t hash, std::uint64_t number) {
        if (2 * (_used + 1) > _slots.size()) grow();
        const std::size_t mask = _slots.size() - 1;
        std::size_t at = hash & mask;
        while (_slots[at].number != kFree) at = (at + 1) & mask;
        _slots[at] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(number)};
        ++_used;
    }

private:
    static constexpr std::uint32_t kFree = std::numeric_limits<std::uint32_t>::max();

    // Eight bytes: the low half of the hash (all a table of up to 2^32 slots places by, and
    // a first comparison before the caller's) and the number. Half the size of a slot of
    // full words, so that a large index touches half the memory.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t number = kFree;
    };

    void grow() {
        std::vector<Slot> old(2 * _slots.size());
        old.swap(_slots);
        const std::size_t mask = _slots.size() - 1;
        for (const auto& slot : old) {
            if (slot.number == kFree) continue;
            std::size_t at = slot.hash & mask;
            while (_slots[at].number != kFree) at = (at + 1) & mask;
            _slots[at] = slot;
        }
    }

    std::vector<Slot> _slots;
    std::size_t _used = 0;
};

}  // namespace plist::detail
