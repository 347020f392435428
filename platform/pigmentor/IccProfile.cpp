/*
 * Reads the facts of an ICC profile through LittleCMS and writes test profiles. Reading runs in
 * three steps: profileBoundsProblem checks the declared sizes against the bytes, a HeldProfile
 * opens the caller's bytes in place through a custom I/O handler, and every LittleCMS allocation
 * goes through one shared context whose memory hooks charge a thread-local ParseBudget installed
 * by BudgetScope. factsParts works out, from the header and tag table alone, which byte ranges of
 * a file readProfileFactsFromParts needs. makeProfileBytes builds an RGB or gray profile, adds the
 * description, make-and-model and code-points tags, sets the MD5 identifier and serializes it.
 */
#include "platform/pigmentor/IccProfile.h"

#include "platform/pigmentor/LcmsReading.h"
#include "platform/pigmentor/ProfileBounds.h"
#include "platform/pigmentor/ProfileIdentifier.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace pigmentor {

namespace lcms {

namespace {

// The budget the capped allocator charges on this thread, set and restored by BudgetScope; while
// it is null, allocations go through uncounted.
thread_local ParseBudget* currentBudget = nullptr;

// Each block carries its size in front, so that a free gives its bytes back to the budget.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

// A request larger than the room left is refused and the budget marked, so the reader can report
// over-cap rather than a malformed file. Example: cap 100 and live 60 leave room for 40, so 50
// bytes is refused and 40 is granted. The min keeps the subtraction from wrapping when live
// already exceeds cap. The size is charged before malloc and taken back if malloc fails.
void* cappedMalloc(cmsContext, cmsUInt32Number size) {
    if (auto* budget = currentBudget) {
        if (size > budget->cap - std::min(budget->live, budget->cap)) {
            budget->refused = true;
            return nullptr;
        }
        budget->live += size;
    }
    // The size is stored in the header so cappedFree and cappedRealloc can find it; the header is
    // max_align_t wide so the pointer handed out keeps the alignment malloc gave.
    auto* block = static_cast<unsigned char*>(std::malloc(kBlockHeader + size));
    if (!block) {
        if (auto* budget = currentBudget) budget->live -= size;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    return block + kBlockHeader;
}

void cappedFree(cmsContext, void* pointer) {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
    cmsUInt32Number size = 0;
    std::memcpy(&size, block, sizeof size);
    // Clamped at zero: a block allocated while another budget, or none, was current would
    // otherwise drive live below zero and wrap.
    if (auto* budget = currentBudget) budget->live -= std::min<std::size_t>(budget->live, size);
    std::free(block);
}

// Always moves: a new block is taken first and charged in full on top of the old one, and on
// refusal null is returned with the old block left intact. With a null pointer it acts as malloc.
void* cappedRealloc(cmsContext context, void* pointer, cmsUInt32Number size) {
    void* grown = cappedMalloc(context, size);
    if (!grown || !pointer) return grown;
    cmsUInt32Number old = 0;
    std::memcpy(&old, static_cast<unsigned char*>(pointer) - kBlockHeader, sizeof old);
    // Copies only as many bytes as both blocks hold, so shrinking keeps the prefix.
    std::memcpy(grown, pointer, std::min(old, size));
    cappedFree(context, pointer);
    return grown;
}

// Reading from the caller's bytes in place: LittleCMS's own memory reader copies them whole
// first, which for a large profile costs more than reading its header and tag table.
struct HeldBytes {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

HeldBytes& heldBytes(cmsIOHANDLER* io) { return *static_cast<HeldBytes*>(io->stream); }

// All or nothing: when fewer than size times count bytes remain, nothing is copied and 0 is
// returned. The product is taken in 64 bits so it cannot wrap.
cmsUInt32Number readHeld(cmsIOHANDLER* io, void* buffer, cmsUInt32Number size, cmsUInt32Number count) {
    auto& held = heldBytes(io);
    const std::uint64_t wanted = std::uint64_t(size) * count;
    if (wanted > held.bytes.size() - held.position) return 0;
    if (wanted > 0) std::memcpy(buffer, held.bytes.data() + held.position, std::size_t(wanted));
    held.position += std::size_t(wanted);
    return count;
}

cmsBool seekHeld(cmsIOHANDLER* io, cmsUInt32Number offset) {
    auto& held = heldBytes(io);
    // Seeking to exactly the end is allowed; only a seek past it fails.
    if (offset > held.bytes.size()) return FALSE;
    held.position = offset;
    return TRUE;
}

cmsUInt32Number tellHeld(cmsIOHANDLER* io) { return cmsUInt32Number(heldBytes(io).position); }

cmsBool closeHeld(cmsIOHANDLER*) { return TRUE; }  // the HeldProfile owns the reader

// The handler serves reading only; any write through it fails.
cmsBool writeNothing(cmsIOHANDLER*, cmsUInt32Number, const void*) { return FALSE; }

}  // namespace

// One context for the whole process, made on the first call; it is null when the library cannot be
// had, which readFacts reports as not a profile.
cmsContext cappedContext() {
    static cmsPluginMemHandler handler = [] {
        cmsPluginMemHandler plugin{};
        plugin.base.Magic = cmsPluginMagicNumber;
        plugin.base.ExpectedVersion = 2000;
        plugin.base.Type = cmsPluginMemHandlerSig;
        plugin.MallocPtr = cappedMalloc;
        plugin.FreePtr = cappedFree;
        plugin.ReallocPtr = cappedRealloc;
        return plugin;
    }();
    static const cmsContext context = cmsCreateContext(&handler, nullptr);
    return context;
}

// Installs its own budget and keeps the one it replaced, so scopes nest and each destructor
// restores the outer budget.
BudgetScope::BudgetScope(std::size_t cap) : _budget{cap, 0, false}, _outer(std::exchange(currentBudget, &_budget)) {}

BudgetScope::~BudgetScope() { currentBudget = _outer; }

std::string overCapProblem(std::size_t cap) {
    return "a profile that needs more than " + std::to_string(cap) + " bytes of memory to read";
}

struct HeldProfile::Reader {
    HeldBytes held;
    cmsIOHANDLER io{};
};

// The reader lives on the heap so the handler and byte cursor, whose addresses LittleCMS keeps,
// stay at one place for the profile's life. The bytes are not copied, so the caller's span must
// outlive the profile.
HeldProfile::HeldProfile(cmsContext context, std::span<const std::uint8_t> bytes)
    : _reader(std::make_unique<Reader>()) {
    _reader->held.bytes = bytes;
    cmsIOHANDLER& io = _reader->io;
    io.stream = &_reader->held;
    io.ContextID = context;
    io.ReportedSize = cmsUInt32Number(bytes.size());
    io.Read = readHeld;
    io.Seek = seekHeld;
    io.Close = closeHeld;
    io.Tell = tellHeld;
    io.Write = writeNothing;
    // A null profile marks the bytes as unreadable; the caller tests the budget to tell a refused
    // allocation from malformed data.
    _profile.reset(cmsOpenProfileFromIOhandlerTHR(context, &io));
}

// Closes the profile explicitly before the reader it reads through is destroyed, whatever the
// order of the members.
HeldProfile::~HeldProfile() { close(); }

void HeldProfile::close() { _profile.reset(); }

}  // namespace lcms

namespace {

using lcms::ProfileHandle;

constexpr cmsTagSignature kMakeAndModelSignature = static_cast<cmsTagSignature>(0x6D6D6F64);  // 'mmod'
constexpr std::uint32_t kPQTransfer = 16;
constexpr std::uint32_t kHLGTransfer = 18;

// The tone curve of a plain gamma, made once for each gamma (by its bits) and kept: making
// it samples the curve thousands of times, most of the cost of making a profile, and a
// profile's tags take copies of it. Any thread.
cmsToneCurve* gammaCurve(double gamma) {
    // The map is allocated and never deleted, so the cached curves stay valid through program
    // exit. cmsBuildGamma is given no context, so these curves are built outside the capped
    // context.
    static std::mutex mutex;
    static auto* curves = new std::map<std::uint64_t, cmsToneCurve*>;
    const std::lock_guard lock(mutex);
    // Keyed by the double's bits, so values that compare equal but differ in bits, such as 0.0 and
    // -0.0, get separate entries. A failed build leaves a null entry, which is tried again on the
    // next call.
    cmsToneCurve*& curve = (*curves)[std::bit_cast<std::uint64_t>(gamma)];
    if (!curve) curve = cmsBuildGamma(nullptr, gamma);
    return curve;
}

std::string signatureText(std::uint32_t signature) {
    std::string text(4, ' ');
    // Most significant byte first: 0x6D6D6F64 gives "mmod".
    for (int i = 0; i < 4; ++i) text[std::size_t(i)] = char((signature >> (24 - 8 * i)) & 0xFF);
    return text;
}

std::optional<std::uint32_t> signatureOf(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    std::uint32_t signature = 0;
    // The inverse of signatureText. Anything but exactly four characters is refused, so "RGB"
    // without its trailing space fails.
    for (char c : text) signature = (signature << 8) | std::uint8_t(c);
    return signature;
}

void appendUTF8(std::string& out, std::uint32_t c) {
    // Surrogates and values past U+10FFFF cannot be encoded and become U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-8 to code points; a malformed sequence becomes U+FFFD.
std::wstring wideText(const std::string& text) {
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = std::uint8_t(text[i]);
        // The sequence length comes from the lead byte; a stray continuation byte or an invalid
        // lead gives 0.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) {
            out += wchar_t(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = std::uint8_t(text[i + std::size_t(k)]);
            valid = valid && (next >> 6) == 0x2;
            c = (c << 6) | (next & 0x3F);
        }
        out += valid ? wchar_t(c) : wchar_t(0xFFFD);
        // On a bad continuation only the lead is skipped, so the bytes after it are tried again as
        // the start of a new sequence.
        i += valid ? std::size_t(length) : 1;
    }
    return out;
}

// The description, cut after kMaxDescriptionCharacters characters; `characters` gets how many
// it holds.
std::optional<std::string> descriptionOf(cmsHPROFILE profile, std::size_t& characters) {
    if (!cmsIsTag(profile, cmsSigProfileDescriptionTag)) return std::nullopt;
    auto text = lcms::infoText(profile, cmsInfoDescription, "en", "US");
    if (!text) return text;
    std::size_t cut = text->size();
    characters = 0;
    for (std::size_t i = 0; i < text->size(); ++i) {
        if ((std::uint8_t((*text)[i]) & 0xC0) == 0x80) continue;  // within a character
        // cut becomes the byte index where character number kMaxDescriptionCharacters + 1 starts,
        // and counting goes on to the end so characters holds the full count. Example: 1030
        // characters keep 1024 and report 1030; with 1024 or fewer, cut stays at the full size.
        if (characters++ == kMaxDescriptionCharacters) cut = i;
    }
    text->resize(cut);
    return text;
}

std::optional<std::vector<std::uint8_t>> rawTag(cmsHPROFILE profile, cmsTagSignature signature) {
    if (!cmsIsTag(profile, signature)) return std::nullopt;
    // Two calls: the first, with no buffer, asks for the size; a second read that returns another
    // length counts as failure. A zero-length tag gives an empty vector.
    const cmsUInt32Number size = cmsReadRawTag(profile, signature, nullptr, 0);
    std::vector<std::uint8_t> data(size);
    if (size > 0 && cmsReadRawTag(profile, signature, data.data(), size) != size) return std::nullopt;
    return data;
}

std::uint32_t bigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    // A read past the end gives 0, which no signature compared against it equals.
    if (at + 4 > bytes.size()) return 0;
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           std::uint32_t(bytes[at + 3]);
}

// The coding-independent code points tag as profiles carry it: its type signature "cicp",
// four reserved bytes, then the colour primaries, transfer characteristics, matrix
// coefficients and range flag, a byte each, 12 bytes in all. LittleCMS 2.14 reads and writes
// only a form of its own, 16 bytes with four more zero bytes before the code points. The
// bytes are read here, in both forms: a standard tag never starts its code points with zero
// (primaries and transfer characteristics 0 are reserved values).
Transfer transferOf(cmsHPROFILE profile) {
    constexpr std::uint32_t kCodePointsType = 0x63696370;  // 'cicp'
    constexpr std::size_t kStandardAt = 8, kLittleCMSAt = 12, kStandardBytes = 12, kLittleCMSBytes = 16;
    const auto tag = rawTag(profile, cmsSigcicpTag);
    // Fewer than 12 bytes, or another type signature, counts as no transfer.
    if (!tag || tag->size() < kStandardBytes || bigEndianAt(*tag, 0) != kCodePointsType) return Transfer::other;
    // Zero in the four bytes where the standard form's code points start marks the LittleCMS form.
    // Example: a 16-byte tag with bytes 8 to 11 zero gives its transfer from byte 13, a standard
    // tag from byte 9.
    const bool littleCMSForm = tag->size() >= kLittleCMSBytes && bigEndianAt(*tag, kStandardAt) == 0;
    const std::uint32_t transfer = (*tag)[(littleCMSForm ? kLittleCMSAt : kStandardAt) + 1];
    if (transfer == kPQTransfer) return Transfer::pq;
    if (transfer == kHLGTransfer) return Transfer::hlg;
    return Transfer::other;
}

void writeBigEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

}  // namespace

std::optional<std::string> lcms::infoText(cmsHPROFILE profile, cmsInfoType info, const char* language,
                                          const char* country) {
    const cmsUInt32Number bytes = cmsGetProfileInfo(profile, info, language, country, nullptr, 0);
    if (bytes == 0) return std::nullopt;
    // cmsGetProfileInfo answers in bytes; one extra wchar_t of zeros keeps a terminator even when
    // the text fills the buffer, and the loop below stops at the first zero.
    std::wstring wide(bytes / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile, info, language, country, wide.data(), cmsUInt32Number(wide.size() * sizeof(wchar_t)));
    std::string text;
    for (wchar_t c : wide) {
        if (c == L'\0') break;
        appendUTF8(text, std::uint32_t(c));
    }
    return text;
}

namespace {

// The tags the facts come from: the description (and its multilocalized form), the make and
// model, the coding-independent code points.
constexpr std::array<std::uint32_t, 4> kFactTags{0x64657363 /* desc */, 0x6473636D /* dscm */, 0x6D6D6F64 /* mmod */,
                                                 0x63696370 /* cicp */};

// `bytes` holds the whole file, or only the ranges `read` of it.
plist::Expected<ProfileFacts, std::string> readFacts(std::span<const std::uint8_t> bytes, const ByteRanges& read,
                                                     std::size_t maxAllocation, Digest digest) {
    // The declared sizes are held against the bytes before LittleCMS trusts them.
    if (auto problem = profileBoundsProblem(bytes, read)) return plist::unexpected(std::move(*problem));
    const cmsContext context = lcms::cappedContext();
    // A null context means LittleCMS could not be had, which reads the same as an unreadable
    // profile.
    if (!context) return plist::unexpected(std::string("not an ICC profile"));
    // Declared before the profile, so that closing it still counts against this budget.
    const lcms::BudgetScope budget(maxAllocation);
    const auto overCap = [&] { return plist::unexpected(lcms::overCapProblem(maxAllocation)); };
    lcms::HeldProfile profile(context, bytes);
    // When the open failed because an allocation was refused, the cap is named instead of the
    // format.
    if (!profile) return budget.refused() ? overCap() : plist::unexpected(std::string("not an ICC profile"));
    ProfileFacts facts;
    facts.description = descriptionOf(profile.get(), facts.descriptionCharacters);
    facts.deviceClass = signatureText(cmsGetDeviceClass(profile.get()));
    facts.colorSpace = signatureText(cmsGetColorSpace(profile.get()));
    facts.makeAndModelTag = rawTag(profile.get(), kMakeAndModelSignature);
    facts.transfer = transferOf(profile.get());
    profile.close();
    // Tag reads that hit the cap return no value rather than an error, so this check after all the
    // reads turns any refusal into the over-cap problem instead of returning incomplete facts.
    if (budget.refused()) return overCap();
    // A nonzero identifier in the header is taken as it stands; otherwise the MD5 is computed only
    // when asked, and fromHeaderOnly leaves the digest zero.
    if (const auto id = headerProfileID(bytes)) {
        facts.digest = *id;
    } else if (digest == Digest::computed) {
        facts.digest = computedProfileID(bytes);
    }
    return facts;
}

}  // namespace

plist::Expected<ProfileFacts, std::string> readProfileFacts(std::span<const std::uint8_t> bytes,
                                                            std::size_t maxAllocation, Digest digest) {
    // The whole file counts as one read range.
    return readFacts(bytes, ByteRanges{{0, bytes.size()}}, maxAllocation, digest);
}

plist::Expected<ProfileFacts, std::string> readProfileFactsFromParts(std::span<const std::uint8_t> file,
                                                                     const ByteRanges& read,
                                                                     std::size_t maxAllocation) {
    return readFacts(file, read, maxAllocation, Digest::fromHeaderOnly);
}

ByteRanges factsParts(std::span<const std::uint8_t> start, std::uint64_t fileSize) {
    constexpr std::size_t kTagCountAt = 128, kTableAt = 132, kEntryBytes = 12;
    const auto capped = [fileSize](std::uint64_t end) { return std::min(end, fileSize); };
    // Without the whole header nothing is known yet, so the whole file is asked for.
    if (start.size() < kTableAt) return {{0, fileSize}};
    const std::uint32_t tags = bigEndianAt(start, kTagCountAt);
    // A table longer than a profile may hold is refused from its count alone.
    if (tags > kMaxProfileTags) return {{0, capped(kTableAt)}};
    // Example: 3 tags end the table at 132 + 3 × 12 = 168; when start holds fewer bytes, only 0 to
    // 168 is returned, so the caller reads further and asks again.
    const std::uint64_t tableEnd = kTableAt + std::uint64_t(tags) * kEntryBytes;
    if (tableEnd > start.size()) return {{0, capped(tableEnd)}};
    ByteRanges parts{{0, capped(tableEnd)}};
    for (std::uint32_t i = 0; i < tags; ++i) {
        const std::size_t entry = kTableAt + std::size_t(i) * kEntryBytes;
        // Each entry is signature, offset and size, 4 bytes each; only the tags listed in
        // kFactTags add a range.
        if (std::find(kFactTags.begin(), kFactTags.end(), bigEndianAt(start, entry)) == kFactTags.end()) continue;
        const std::uint64_t offset = bigEndianAt(start, entry + 4);
        const std::uint64_t end = capped(offset + bigEndianAt(start, entry + 8));
        // The end is capped at the file's size; a tag of size zero or starting at or past the end
        // adds no range.
        if (offset < end) parts.emplace_back(offset, end);
    }
    // Sorted, and those that touch or overlap joined.
    std::sort(parts.begin(), parts.end());
    ByteRanges joined;
    for (const auto& part : parts) {
        // Example: 0–168, 168–200 and 300–340 become 0–200 and 300–340.
        if (!joined.empty() && part.first <= joined.back().second)
            joined.back().second = std::max(joined.back().second, part.second);
        else
            joined.push_back(part);
    }
    return joined;
}

std::vector<std::uint8_t> makeAndModelTag(const MakeAndModelFields& fields) {
    // Bytes 4 to 7 stay zero as reserved, and so do 24 to 39.
    std::vector<std::uint8_t> tag(40, 0);
    writeBigEndian(tag, 0, 0x6D6D6F64);
    writeBigEndian(tag, 8, fields.manufacturer);
    writeBigEndian(tag, 12, fields.model);
    writeBigEndian(tag, 16, fields.serialNumber);
    writeBigEndian(tag, 20, fields.manufactureDate);
    return tag;
}

std::vector<std::uint8_t> makeProfileBytes(const ProfileSpec& spec) {
    const auto deviceClass = signatureOf(spec.deviceClass);
    const auto colorSpace = signatureOf(spec.colorSpace);
    // The class and colour space must each be exactly four characters.
    if (!deviceClass || !colorSpace) return {};

    // The D65 white point and the sRGB primaries.
    const cmsCIExyY whitePoint{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = gammaCurve(spec.gamma);
    if (!curve) return {};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    // Only "GRAY" gives a gray profile; any other colour space builds RGB, and the signature is
    // then set to what the spec asks either way.
    ProfileHandle profile(spec.colorSpace == "GRAY" ? cmsCreateGrayProfile(&whitePoint, curve)
                                                    : cmsCreateRGBProfile(&whitePoint, &primaries, curves));
    if (!profile) return {};
    cmsSetProfileVersion(profile.get(), 4.4);
    cmsSetDeviceClass(profile.get(), static_cast<cmsProfileClassSignature>(*deviceClass));
    cmsSetColorSpace(profile.get(), static_cast<cmsColorSpaceSignature>(*colorSpace));

    std::unique_ptr<cmsMLU, decltype(&cmsMLUfree)> description(cmsMLUalloc(nullptr, 1), &cmsMLUfree);
    const auto wide = wideText(spec.description);
    if (!description || !cmsMLUsetWide(description.get(), "en", "US", wide.c_str()) ||
        !cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description.get()))
        return {};
    // An absent or empty make-and-model gives no tag.
    if (spec.makeAndModel && !spec.makeAndModel->empty() &&
        !cmsWriteRawTag(profile.get(), kMakeAndModelSignature, spec.makeAndModel->data(),
                        cmsUInt32Number(spec.makeAndModel->size())))
        return {};
    if (spec.transfer != Transfer::other) {
        cmsVideoSignalType signal{};
        signal.ColourPrimaries = 9;  // BT.2020
        signal.TransferCharacteristics = spec.transfer == Transfer::pq ? kPQTransfer : kHLGTransfer;
        signal.MatrixCoefficients = 0;
        signal.VideoFullRangeFlag = 1;
        // The LittleCMS form goes through cmsWriteTag, the standard form as raw bytes; transferOf
        // reads either back.
        if (spec.codePoints == CodePointsForm::littleCMS) {
            if (!cmsWriteTag(profile.get(), cmsSigcicpTag, &signal)) return {};
        } else {
            // The type, four reserved bytes, then the four code points.
            std::vector<std::uint8_t> tag(12, 0);
            writeBigEndian(tag, 0, 0x63696370);  // 'cicp'
            tag[8] = signal.ColourPrimaries;
            tag[9] = signal.TransferCharacteristics;
            tag[10] = signal.MatrixCoefficients;
            tag[11] = signal.VideoFullRangeFlag;
            if (!cmsWriteRawTag(profile.get(), cmsSigcicpTag, tag.data(), cmsUInt32Number(tag.size()))) return {};
        }
    }
    // Computed after every tag is written so the identifier covers the final content.
    if (!cmsMD5computeID(profile.get())) return {};
    cmsUInt32Number size = 0;
    // Saved twice: first with no buffer to learn the size, then into a buffer that large; the size
    // can come back smaller, hence the resize.
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
}

}  // namespace pigmentor
