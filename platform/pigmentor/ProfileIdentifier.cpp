#include "platform/pigmentor/ProfileIdentifier.h"

#include <algorithm>
#include <cstring>

// MD5 (RFC 1321) with one message in each of eight 32-bit lanes: the steps are the same for
// every message, so a vector instruction does a step of all eight. Where the compiler can,
// the lanes run on 256-bit instructions when the processor has them (chosen when the program
// starts), else on two 128-bit halves.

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

using Lanes = std::uint32_t __attribute__((vector_size(kLaneCount * sizeof(std::uint32_t))));
// The same, read straight from an array of words.
using LaneWords = std::uint32_t __attribute__((vector_size(kLaneCount * sizeof(std::uint32_t)), may_alias));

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

// One 64-byte block of each lane's message, words[j][lane] its j-th little-endian word,
// added into the lanes' sums. The sines come from memory (kSineLanes): a step then adds them
// in one instruction rather than spreading an immediate over the lanes first.
PANE_LANE_TARGETS void hashBlocks(std::uint32_t (&sums)[4][kLaneCount], const std::uint32_t (&words)[16][kLaneCount],
                                  const Lanes* sines) {
    Lanes s[4];
    std::memcpy(s, sums, sizeof s);
    const auto* m = reinterpret_cast<const LaneWords*>(&words[0][0]);
    Lanes a = s[0], b = s[1], c = s[2], d = s[3];
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i) {
        Lanes f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        f = f + a + sines[i] + m[g];
        a = d;
        d = c;
        c = b;
        b = b + ((f << kRotations[i]) | (f >> (32 - kRotations[i])));
    }
    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
    std::memcpy(sums, s, sizeof s);
}

std::uint32_t littleEndianWord(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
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

bool ProfileIDLanes::hasFreeLane() const {
    return std::any_of(_lanes.begin(), _lanes.end(), [](const Lane& lane) { return !lane.busy; });
}

bool ProfileIDLanes::busy() const {
    return std::any_of(_lanes.begin(), _lanes.end(), [](const Lane& lane) { return lane.busy; });
}

void ProfileIDLanes::add(std::size_t tag, std::span<const std::uint8_t> bytes) {
    const auto free = std::find_if(_lanes.begin(), _lanes.end(), [](const Lane& lane) { return !lane.busy; });
    if (free == _lanes.end()) return;
    Lane& lane = *free;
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

std::vector<ProfileIDLanes::Done> ProfileIDLanes::run() {
    std::vector<Done> done;
    alignas(32) std::uint32_t words[16][kLaneCount] = {};
    while (done.empty() && busy()) {
        for (std::size_t l = 0; l < kLaneCount; ++l) {
            if (!_lanes[l].busy) continue;
            const std::uint8_t* block = _lanes[l].block(_lanes[l].next);
            for (std::size_t j = 0; j < 16; ++j) words[j][l] = littleEndianWord(block + 4 * j);
        }
        hashBlocks(_state, words, kSineLanes.data());
        for (std::size_t l = 0; l < kLaneCount; ++l) {
            Lane& lane = _lanes[l];
            if (!lane.busy || ++lane.next < lane.blocks) continue;
            Done finished{lane.tag, {}};
            for (std::size_t word = 0; word < 4; ++word)
                for (std::size_t i = 0; i < 4; ++i)
                    finished.id[word * 4 + i] = std::uint8_t(_state[word][l] >> (8 * i));
            done.push_back(finished);
            lane.busy = false;
            lane.bytes = {};
        }
    }
    return done;
}

}  // namespace pigmentor
