#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// What a profile file may cost before the colour library sees it. The library trusts the
// counts and sizes a file declares and allocates for them before it finds the bytes
// missing, so a few hundred bytes can ask for hundreds of megabytes and seconds of work.
// These checks hold every declared count of the header, the tag table and the tag types
// the library expands against the bytes actually present; the library's allocations are
// further capped (kMaxParseAllocation) for whatever they do not cover. Pure; any thread.
namespace pigmentor {

// Larger files are not display profiles: real ones hold a few kilobytes to a megabyte.
inline constexpr std::size_t kMaxProfileBytes = 4 * 1024 * 1024;
// The most tags one profile may list (the library itself reads no more).
inline constexpr std::uint32_t kMaxProfileTags = 100;
// The most points one tabulated curve may hold. A transform into the profile inverts its
// curves by a search costing points x 4096 per curve; display curves hold 256 to 4096.
inline constexpr std::uint32_t kMaxCurvePoints = 4096;
// The most memory the colour library may hold at once while it reads one profile.
inline constexpr std::size_t kMaxParseAllocation = 32 * 1024 * 1024;

// Why the bytes cannot be a profile worth reading ("a profile cut short", "the 'desc' tag
// declares 33554432 records in 268 bytes"), or nothing when every declared size fits.
// Never reads outside `bytes`; time linear in the tag table and the records it checks.
std::optional<std::string> profileBoundsProblem(std::span<const std::uint8_t> bytes);
// Ranges [first, end) of a file's bytes, sorted and apart.
using ByteRanges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The same for a file of which only `read` was read into `file`, at the same offsets (the
// first range from 0 holds the header and the tag table): the declared sizes are held
// against the whole file, and a tag is checked further only where it lies within what was
// read (the others are not read from `file`). Never reads `file` outside `read`.
std::optional<std::string> profileBoundsProblem(std::span<const std::uint8_t> file, const ByteRanges& read);

}  // namespace pigmentor
