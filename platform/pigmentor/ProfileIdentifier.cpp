#include "platform/pigmentor/ProfileIdentifier.h"

#include <algorithm>
#include <bit>
#include <cstring>

// MD5 (RFC 1321) with one message in each of sixteen 32-bit lanes: the steps are the same for
// every message, so a vector instruction does a step of eight. Where the compiler can, the
// lanes run on 256-bit instructions when the processor has them (chosen when the program
// starts), else on 128-bit halves.

namespace pigmentor {

namespace {

constexpr std::size_t kProfileIDOffset = 84;
constexpr std::size_t kProfileIDBytes = 16;
// The header fields the ICC rule leaves out of the sum: flags, rendering intent, identifier.
constexpr std::array<std::pair<std::size_t, std::size_t>, 3> kUnsummedFields{
    {{44, 4}, {64, 4}, {kProfileIDOffset, kProfileIDBytes}}};

constexpr std::size_t kLaneCount = ProfileIDLanes::kLanes;
constexpr std::uint32_t kInitialSums[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// The sine table and the rotations of the 64 steps.
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kRotations[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                                14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// One vector: a word of each of eight lanes. The lanes run as two such groups whose steps do
// not depend on each other, so the processor overlaps them (a step of MD5 waits on the one
// before it).
constexpr std::size_t kGroupLanes = 8;
constexpr std::size_t kGroups = kLaneCount / kGroupLanes;
static_assert(kLaneCount == 2 * kGroupLanes);
using Lanes = std::uint32_t __attribute__((vector_size(kGroupLanes * sizeof(std::uint32_t))));

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PANE_LANE_TARGETS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define PANE_LANE_TARGETS
#endif

// The sine table spread over the lanes, so that a step adds it from memory.
const std::array<Lanes, 64> kSineLanes = [] {
    std::array<Lanes, 64> lanes{};
    for (std::size_t i = 0; i < 64; ++i) lanes[i] = Lanes{} + kSines[i];
    return lanes;
}();

// The message words of one block of each of eight lanes, words[j][lane] the j-th
// little-endian word of that lane's block: each lane's 64 bytes are read as two rows of eight
// words and the 8-by-8 matrices turned over in registers, rather than gathered word by word.
[[gnu::always_inline]] inline void transposeBlocks(const std::uint8_t* const* blocks, Lanes (&words)[16]) {
    static_assert(kGroupLanes == 8 && std::endian::native == std::endian::little);
#pragma GCC unroll 2
    for (std::size_t half = 0; half < 2; ++half) {
        Lanes r[8], t[8], u[8];
#pragma GCC unroll 8
        for (std::size_t l = 0; l < 8; ++l) std::memcpy(&r[l], blocks[l] + 32 * half, sizeof(Lanes));
#pragma GCC unroll 4
        for (std::size_t p = 0; p < 8; p += 2) {
            t[p] = __builtin_shufflevector(r[p], r[p + 1], 0, 8, 1, 9, 4, 12, 5, 13);
            t[p + 1] = __builtin_shufflevector(r[p], r[p + 1], 2, 10, 3, 11, 6, 14, 7, 15);
        }
        // t[0] and t[2] give u[0] and u[1], t[1] and t[3] u[2] and u[3], and so on.
        constexpr std::size_t kFirstOfPair[4] = {0, 1, 4, 5};
#pragma GCC unroll 4
        for (std::size_t p = 0; p < 4; ++p) {
            const std::size_t first = kFirstOfPair[p];
            u[2 * p] = __builtin_shufflevector(t[first], t[first + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[2 * p + 1] = __builtin_shufflevector(t[first], t[first + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
#pragma GCC unroll 4
        for (std::size_t j = 0; j < 4; ++j) {
            words[8 * half + j] = __builtin_shufflevector(u[j], u[j + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            words[8 * half + j + 4] = __builtin_shufflevector(u[j], u[j + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    }
}

// One 64-byte block of the lanes of the first `Groups` groups added into their sums. The
// sines come from memory (kSineLanes): a step then adds them in one instruction rather than
// spreading an immediate over the lanes first.
template <std::size_t Groups>
[[gnu::always_inline]] inline void hashGroups(std::uint32_t (&sums)[4][kLaneCount], const std::uint8_t* const* blocks,
                                              const Lanes* sines) {
    Lanes m[Groups][16];
    Lanes start[Groups][4], a[Groups], b[Groups], c[Groups], d[Groups];
#pragma GCC unroll 2
    for (std::size_t k = 0; k < Groups; ++k) {
        transposeBlocks(blocks + k * kGroupLanes, m[k]);
#pragma GCC unroll 4
        for (std::size_t word = 0; word < 4; ++word)
            std::memcpy(&start[k][word], &sums[word][k * kGroupLanes], sizeof(Lanes));
        a[k] = start[k][0];
        b[k] = start[k][1];
        c[k] = start[k][2];
        d[k] = start[k][3];
    }
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i) {
        const int rotation = kRotations[i];
        const int g = i < 16 ? i : i < 32 ? (5 * i + 1) % 16 : i < 48 ? (3 * i + 5) % 16 : (7 * i) % 16;
#pragma GCC unroll 2
        for (std::size_t k = 0; k < Groups; ++k) {
            Lanes f;
            if (i < 16)
                f = (b[k] & c[k]) | (~b[k] & d[k]);
            else if (i < 32)
                f = (d[k] & b[k]) | (~d[k] & c[k]);
            else if (i < 48)
                f = b[k] ^ c[k] ^ d[k];
            else
                f = c[k] ^ (b[k] | ~d[k]);
            f = f + a[k] + sines[i] + m[k][g];
            a[k] = d[k];
            d[k] = c[k];
            c[k] = b[k];
            b[k] = b[k] + ((f << rotation) | (f >> (32 - rotation)));
        }
    }
#pragma GCC unroll 2
    for (std::size_t k = 0; k < Groups; ++k) {
        const Lanes end[4] = {start[k][0] + a[k], start[k][1] + b[k], start[k][2] + c[k], start[k][3] + d[k]};
#pragma GCC unroll 4
        for (std::size_t word = 0; word < 4; ++word)
            std::memcpy(&sums[word][k * kGroupLanes], &end[word], sizeof(Lanes));
    }
}

PANE_LANE_TARGETS void hashBlocks(std::uint32_t (&sums)[4][kLaneCount], const std::uint8_t* const (&blocks)[kLaneCount],
                                  const Lanes* sines) {
    hashGroups<kGroups>(sums, blocks, sines);
}

// The same for the first group's lanes alone, when the others are idle.
PANE_LANE_TARGETS void hashFirstGroup(std::uint32_t (&sums)[4][kLaneCount],
                                      const std::uint8_t* const (&blocks)[kLaneCount], const Lanes* sines) {
    hashGroups<1>(sums, blocks, sines);
}

}  // namespace

std::optional<ProfileID> headerProfileID(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kProfileIDOffset + kProfileIDBytes) return std::nullopt;
    ProfileID id{};
    std::memcpy(id.data(), bytes.data() + kProfileIDOffset, kProfileIDBytes);
    if (id == ProfileID{}) return std::nullopt;
    return id;
}

ProfileID computedProfileID(std::span<const std::uint8_t> bytes) {
    ProfileIDLanes lanes;
    lanes.add(0, bytes);
    ProfileID id{};
    while (lanes.busy())
        for (const auto& done : lanes.run()) id = done.id;
    return id;
}

ProfileIDLanes::ProfileIDLanes() {
    for (std::size_t word = 0; word < 4; ++word) std::fill_n(_state[word], kLaneCount, kInitialSums[word]);
}

bool ProfileIDLanes::hasFreeLane() const { return _busyLanes < kLanes; }

bool ProfileIDLanes::busy() const { return _busyLanes > 0; }

void ProfileIDLanes::add(std::size_t tag, std::span<const std::uint8_t> bytes) {
    const auto free = std::find_if(_lanes.begin(), _lanes.end(), [](const Lane& lane) { return !lane.busy; });
    if (free == _lanes.end()) return;
    Lane& lane = *free;
    ++_busyLanes;
    lane.busy = true;
    lane.tag = tag;
    lane.bytes = bytes;
    lane.head.fill(0);
    const std::size_t headBytes = std::min(bytes.size(), lane.head.size());
    std::copy_n(bytes.begin(), headBytes, lane.head.begin());
    for (const auto& [offset, size] : kUnsummedFields)
        if (offset < headBytes) std::fill_n(lane.head.begin() + offset, std::min(size, headBytes - offset), 0);
    // The message, a 0x80 byte, zeros and the length in bits, in whole blocks.
    lane.blocks = (std::uint64_t(bytes.size()) + 8) / 64 + 1;
    lane.next = 0;
    const auto index = std::size_t(free - _lanes.begin());
    for (std::size_t word = 0; word < 4; ++word) _state[word][index] = kInitialSums[word];
}

const std::uint8_t* ProfileIDLanes::Lane::block(std::uint64_t index) {
    const std::uint64_t start = index * 64, size = bytes.size(), headBytes = std::min<std::uint64_t>(size, head.size());
    if (start + 64 <= headBytes) return head.data() + start;
    if (start >= headBytes && start + 64 <= size) return bytes.data() + start;
    // A block with the end of the message, its padding or its length.
    for (std::uint64_t i = 0; i < 64; ++i) {
        const std::uint64_t at = start + i;
        staged[i] = at < headBytes ? head[at] : at < size ? bytes[at] : at == size ? 0x80 : 0;
    }
    if (index + 1 == blocks) {
        const std::uint64_t bits = size * 8;
        for (std::size_t i = 0; i < 8; ++i) staged[56 + i] = std::uint8_t(bits >> (8 * i));
    }
    return staged.data();
}

void ProfileIDLanes::gatherIntoFirstGroup() {
    if (_busyLanes > kGroupLanes) return;
    // The first group then has a free lane for each busy one of the second.
    std::size_t free = 0;
    for (std::size_t from = kGroupLanes; from < kLaneCount; ++from) {
        if (!_lanes[from].busy) continue;
        while (_lanes[free].busy) ++free;
        _lanes[free] = _lanes[from];
        _lanes[from].busy = false;
        _lanes[from].bytes = {};
        for (std::size_t word = 0; word < 4; ++word) _state[word][free] = _state[word][from];
    }
}

std::vector<ProfileIDLanes::Done> ProfileIDLanes::run() {
    static constexpr std::uint8_t kIdleBlock[64] = {};
    std::vector<Done> done;
    const std::uint8_t* blocks[kLaneCount];
    while (done.empty() && busy()) {
        // Once the lanes still busy fit in one group, they move there and the other group
        // rests: the last profiles of a listing then cost half as much each.
        gatherIntoFirstGroup();
        const bool firstGroupOnly =
            std::none_of(_lanes.begin() + kGroupLanes, _lanes.end(), [](const Lane& lane) { return lane.busy; });
        const std::size_t lanes = firstGroupOnly ? kGroupLanes : kLaneCount;
        const auto hash = [&] {
            if (firstGroupOnly)
                hashFirstGroup(_state, blocks, kSineLanes.data());
            else
                hashBlocks(_state, blocks, kSineLanes.data());
        };
        // While every busy lane is past its head and short of its last whole block, the
        // blocks are read where they lie, one after another, and no lane finishes.
        std::uint64_t straight = ~std::uint64_t(0);
        for (std::size_t l = 0; l < lanes; ++l) {
            const Lane& lane = _lanes[l];
            if (!lane.busy) continue;
            const std::uint64_t wholeBlocks = lane.bytes.size() / 64;
            straight = lane.next * 64 < lane.head.size() || lane.next >= wholeBlocks
                           ? 0
                           : std::min(straight, wholeBlocks - lane.next);
        }
        if (straight > 1) {
            std::size_t steps[kLaneCount];
            for (std::size_t l = 0; l < lanes; ++l) {
                const Lane& lane = _lanes[l];
                blocks[l] = lane.busy ? lane.bytes.data() + lane.next * 64 : kIdleBlock;
                steps[l] = lane.busy ? 64 : 0;
            }
            for (std::uint64_t i = 0; i < straight; ++i) {
                hash();
                for (std::size_t l = 0; l < lanes; ++l) blocks[l] += steps[l];
            }
            for (std::size_t l = 0; l < lanes; ++l)
                if (_lanes[l].busy) _lanes[l].next += straight;
            continue;
        }
        for (std::size_t l = 0; l < lanes; ++l) {
            Lane& lane = _lanes[l];
            blocks[l] = lane.busy ? lane.block(lane.next) : kIdleBlock;
        }
        hash();
        for (std::size_t l = 0; l < lanes; ++l) {
            Lane& lane = _lanes[l];
            if (!lane.busy || ++lane.next < lane.blocks) continue;
            Done finished{lane.tag, {}};
            for (std::size_t word = 0; word < 4; ++word)
                for (std::size_t i = 0; i < 4; ++i)
                    finished.id[word * 4 + i] = std::uint8_t(_state[word][l] >> (8 * i));
            done.push_back(finished);
            --_busyLanes;
            lane.busy = false;
            lane.bytes = {};
        }
    }
    return done;
}

}  // namespace pigmentor
