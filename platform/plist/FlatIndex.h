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
    std::uint64_t* find(std::size_t hash, const Matches& matches) {
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            auto& slot = _slots[at];
            if (slot.number == kFree) return nullptr;
            if (slot.hash == hash && matches(slot.number)) return &slot.number;
        }
    }

    // Records `number` for an item with `hash` that find() does not know.
    void add(std::size_t hash, std::uint64_t number) {
        if (2 * (_used + 1) > _slots.size()) grow();
        const std::size_t mask = _slots.size() - 1;
        std::size_t at = hash & mask;
        while (_slots[at].number != kFree) at = (at + 1) & mask;
        _slots[at] = {hash, number};
        ++_used;
    }

private:
    static constexpr std::uint64_t kFree = std::numeric_limits<std::uint64_t>::max();

    struct Slot {
        std::size_t hash = 0;
        std::uint64_t number = kFree;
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
