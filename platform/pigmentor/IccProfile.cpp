#include "platform/pigmentor/IccProfile.h"

#include "platform/pigmentor/ProfileBounds.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace pigmentor {

namespace {

constexpr std::size_t kIdentifierOffset = 84;
constexpr std::size_t kIdentifierBytes = 16;
constexpr cmsTagSignature kMakeAndModelSignature = static_cast<cmsTagSignature>(0x6D6D6F64);  // 'mmod'
constexpr std::uint32_t kPQTransfer = 16;
constexpr std::uint32_t kHLGTransfer = 18;

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

// The memory LittleCMS holds for the profile being read on this thread; none outside a read.
struct ParseBudget {
    std::size_t cap = kMaxParseAllocation;
    std::size_t live = 0;
    bool refused = false;
};
thread_local ParseBudget* currentBudget = nullptr;

// Each block carries its size in front, so that a free gives its bytes back to the budget.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

void* cappedMalloc(cmsContext, cmsUInt32Number size) {
    if (auto* budget = currentBudget) {
        if (size > budget->cap - std::min(budget->live, budget->cap)) {
            budget->refused = true;
            return nullptr;
        }
        budget->live += size;
    }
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
    if (auto* budget = currentBudget) budget->live -= std::min<std::size_t>(budget->live, size);
    std::free(block);
}

void* cappedRealloc(cmsContext context, void* pointer, cmsUInt32Number size) {
    void* grown = cappedMalloc(context, size);
    if (!grown || !pointer) return grown;
    cmsUInt32Number old = 0;
    std::memcpy(&old, static_cast<unsigned char*>(pointer) - kBlockHeader, sizeof old);
    std::memcpy(grown, pointer, std::min(old, size));
    cappedFree(context, pointer);
    return grown;
}

// The LittleCMS context profiles are read in: its allocations count against the budget of
// the read running on the calling thread. Made once; shared by every thread.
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

// Counts LittleCMS's allocations on this thread against one budget while it lives.
class BudgetScope {
public:
    explicit BudgetScope(std::size_t cap) : _budget{cap}, _outer(std::exchange(currentBudget, &_budget)) {}
    ~BudgetScope() { currentBudget = _outer; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;
    bool refused() const { return _budget.refused; }

private:
    ParseBudget _budget;
    ParseBudget* _outer;
};

// The profile's identifier: the one its header carries, else the MD5 of its bytes with the
// flags, the rendering intent and the identifier itself zeroed, as the ICC rule has it.
std::array<std::uint8_t, 16> profileIdentifier(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, 16> id{};
    std::memcpy(id.data(), bytes.data() + kIdentifierOffset, kIdentifierBytes);
    if (id != std::array<std::uint8_t, 16>{}) return id;
    std::vector<std::uint8_t> zeroed(bytes.begin(), bytes.end());
    std::fill_n(zeroed.begin() + 44, 4, 0);  // profile flags
    std::fill_n(zeroed.begin() + 64, 4, 0);  // rendering intent
    cmsHANDLE md5 = cmsMD5alloc(nullptr);
    if (!md5) return id;
    cmsMD5add(md5, zeroed.data(), cmsUInt32Number(zeroed.size()));
    cmsProfileID digest{};
    cmsMD5finish(&digest, md5);
    std::memcpy(id.data(), digest.ID8, kIdentifierBytes);
    return id;
}

std::string signatureText(std::uint32_t signature) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[std::size_t(i)] = char((signature >> (24 - 8 * i)) & 0xFF);
    return text;
}

std::optional<std::uint32_t> signatureOf(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    std::uint32_t signature = 0;
    for (char c : text) signature = (signature << 8) | std::uint8_t(c);
    return signature;
}

void appendUTF8(std::string& out, std::uint32_t c) {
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
        std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = std::uint8_t(text[i + std::size_t(k)]);
            valid = valid && (next >> 6) == 0x2;
            c = (c << 6) | (next & 0x3F);
        }
        out += valid ? wchar_t(c) : wchar_t(0xFFFD);
        i += valid ? std::size_t(length) : 1;
    }
    return out;
}

// One of the profile's texts in the language asked for (or the one the profile falls back to).
std::optional<std::string> infoText(cmsHPROFILE profile, cmsInfoType info, const char* language, const char* country) {
    const cmsUInt32Number bytes = cmsGetProfileInfo(profile, info, language, country, nullptr, 0);
    if (bytes == 0) return std::nullopt;
    std::wstring wide(bytes / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile, info, language, country, wide.data(), cmsUInt32Number(wide.size() * sizeof(wchar_t)));
    std::string text;
    for (wchar_t c : wide) {
        if (c == L'\0') break;
        appendUTF8(text, std::uint32_t(c));
    }
    return text;
}

std::optional<std::string> descriptionOf(cmsHPROFILE profile) {
    if (!cmsIsTag(profile, cmsSigProfileDescriptionTag)) return std::nullopt;
    return infoText(profile, cmsInfoDescription, "en", "US");
}

std::optional<std::vector<std::uint8_t>> rawTag(cmsHPROFILE profile, cmsTagSignature signature) {
    if (!cmsIsTag(profile, signature)) return std::nullopt;
    const cmsUInt32Number size = cmsReadRawTag(profile, signature, nullptr, 0);
    std::vector<std::uint8_t> data(size);
    if (size > 0 && cmsReadRawTag(profile, signature, data.data(), size) != size) return std::nullopt;
    return data;
}

Transfer transferOf(cmsHPROFILE profile) {
    if (!cmsIsTag(profile, cmsSigcicpTag)) return Transfer::other;
    const auto* signal = static_cast<const cmsVideoSignalType*>(cmsReadTag(profile, cmsSigcicpTag));
    if (!signal) return Transfer::other;
    if (signal->TransferCharacteristics == kPQTransfer) return Transfer::pq;
    if (signal->TransferCharacteristics == kHLGTransfer) return Transfer::hlg;
    return Transfer::other;
}

void writeBigEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

struct TransformCloser {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using TransformHandle = std::unique_ptr<void, TransformCloser>;

enum class Depth { eight, sixteen, floating };

// The pixel format of the profile's colour space, or of its connection space, at `depth`.
cmsUInt32Number pixelFormat(cmsHPROFILE profile, bool pcs, Depth depth) {
    const cmsUInt32Number bytes = depth == Depth::eight ? 1 : depth == Depth::sixteen ? 2 : 4;
    const cmsBool isFloat = depth == Depth::floating;
    return pcs ? cmsFormatterForPCSOfProfile(profile, bytes, isFloat)
               : cmsFormatterForColorspaceOfProfile(profile, bytes, isFloat);
}

cmsUInt32Number standardFormat(Depth depth) {
    return depth == Depth::eight ? TYPE_RGB_8 : depth == Depth::sixteen ? TYPE_RGB_16 : TYPE_RGB_FLT;
}

constexpr cmsUInt32Number kTransformGridPoints = 7;

// Pushes a ramp of eight pixels through `transform`.
void pushPixels(cmsHTRANSFORM transform, cmsUInt32Number input, cmsUInt32Number output) {
    constexpr std::size_t kPixels = 8;
    constexpr std::size_t kMaxPixelBytes = 16 * sizeof(double);  // up to 15 channels and an extra one
    std::array<std::uint8_t, kPixels * kMaxPixelBytes> in{}, out{};
    const auto pixelBytes = [](cmsUInt32Number format) {
        return (T_CHANNELS(format) + T_EXTRA(format)) * (T_BYTES(format) == 0 ? sizeof(double) : T_BYTES(format));
    };
    const std::size_t inBytes = T_BYTES(input) == 0 ? sizeof(double) : T_BYTES(input);
    const std::size_t inSize = kPixels * pixelBytes(input);
    if (inSize > in.size() || kPixels * pixelBytes(output) > out.size()) return;
    if (T_FLOAT(input)) {
        for (std::size_t i = 0; i < inSize / inBytes; ++i) {
            const float value = float(i % 9) / 8.0f;
            std::memcpy(in.data() + i * inBytes, &value, std::min(inBytes, sizeof value));
        }
    } else {
        for (std::size_t i = 0; i < inSize / 2; ++i) {
            const auto value = std::uint16_t((i * 0x2492) & 0xFFFF);
            std::memcpy(in.data() + i * 2, &value, 2);
        }
    }
    cmsDoTransform(transform, in.data(), out.data(), cmsUInt32Number(kPixels));
}

// Makes a transform through `chain` and pushes a ramp of pixels through it; answers
// whether the transform was made.
bool convertPixels(cmsContext context, std::span<cmsHPROFILE> chain, cmsUInt32Number input, cmsUInt32Number output,
                   cmsUInt32Number intent, cmsUInt32Number flags) {
    if (input == 0 || output == 0) return false;
    // A coarse grid for the table the transform is optimized into: the same steps as the
    // finer grid of a display's transform, a fraction of the samples.
    TransformHandle transform(cmsCreateMultiprofileTransformTHR(context, chain.data(), cmsUInt32Number(chain.size()),
                                                                input, output, intent,
                                                                flags | cmsFLAGS_GRIDPOINTS(kTransformGridPoints)));
    if (!transform) return false;
    pushPixels(transform.get(), input, output);
    return true;
}

// Makes a soft-proofing transform from `source` to `display` that shows how `proof` would
// render the colours, and pushes a ramp of pixels through it; answers whether the transform
// was made.
bool proofPixels(cmsContext context, cmsHPROFILE source, cmsHPROFILE display, cmsHPROFILE proof, Depth depth,
                 cmsUInt32Number intent) {
    const cmsUInt32Number input = pixelFormat(source, false, depth), output = pixelFormat(display, false, depth);
    if (input == 0 || output == 0) return false;
    TransformHandle transform(cmsCreateProofingTransformTHR(
        context, source, input, display, output, proof, intent, INTENT_RELATIVE_COLORIMETRIC,
        cmsFLAGS_SOFTPROOFING | cmsFLAGS_GRIDPOINTS(kTransformGridPoints)));
    if (!transform) return false;
    pushPixels(transform.get(), input, output);
    return true;
}

}  // namespace

plist::Expected<ProfileFacts, std::string> readProfileFacts(std::span<const std::uint8_t> bytes,
                                                            std::size_t maxAllocation) {
    // The declared sizes are held against the bytes before LittleCMS trusts them.
    if (auto problem = profileBoundsProblem(bytes)) return plist::unexpected(std::move(*problem));
    const cmsContext context = cappedContext();
    if (!context) return plist::unexpected(std::string("not an ICC profile"));
    // Declared before the profile, so that closing it still counts against this budget.
    const BudgetScope budget(maxAllocation);
    const auto overCap = [&] {
        return plist::unexpected("a profile that needs more than " + std::to_string(maxAllocation) +
                                 " bytes of memory to read");
    };
    ProfileHandle profile(cmsOpenProfileFromMemTHR(context, bytes.data(), cmsUInt32Number(bytes.size())));
    if (!profile) return budget.refused() ? overCap() : plist::unexpected(std::string("not an ICC profile"));
    ProfileFacts facts;
    facts.description = descriptionOf(profile.get());
    facts.deviceClass = signatureText(cmsGetDeviceClass(profile.get()));
    facts.colorSpace = signatureText(cmsGetColorSpace(profile.get()));
    facts.makeAndModelTag = rawTag(profile.get(), kMakeAndModelSignature);
    facts.transfer = transferOf(profile.get());
    profile.reset();
    if (budget.refused()) return overCap();
    facts.digest = profileIdentifier(bytes);
    return facts;
}

plist::Expected<ProfileUse, std::string> useProfile(std::span<const std::uint8_t> bytes, std::size_t maxAllocation) {
    if (auto problem = profileBoundsProblem(bytes)) return plist::unexpected(std::move(*problem));
    const cmsContext context = cappedContext();
    if (!context) return plist::unexpected(std::string("not an ICC profile"));
    const BudgetScope budget(maxAllocation);
    ProfileHandle profile(cmsOpenProfileFromMemTHR(context, bytes.data(), cmsUInt32Number(bytes.size())));
    if (!profile) return plist::unexpected(std::string("not an ICC profile"));
    cmsHPROFILE const handle = profile.get();
    ProfileUse use;

    const cmsInt32Number count = cmsGetTagCount(handle);
    for (cmsInt32Number i = 0; i < count; ++i)
        if (cmsReadTag(handle, cmsGetTagSignature(handle, cmsUInt32Number(i)))) ++use.tagsRead;

    // The texts as a picker or an information panel would show them, in the user's language
    // or whatever the profile falls back to.
    static constexpr std::array<std::array<const char*, 2>, 4> languages{
        {{"en", "US"}, {"de", "DE"}, {"ja", "JP"}, {cmsNoLanguage, cmsNoCountry}}};
    for (const cmsInfoType info : {cmsInfoDescription, cmsInfoManufacturer, cmsInfoModel, cmsInfoCopyright})
        for (const auto& [language, country] : languages)
            if (auto text = infoText(handle, info, language, country)) use.texts.push_back(std::move(*text));

    use.version = cmsGetEncodedICCversion(handle);
    const cmsUInt32Number intent = cmsGetHeaderRenderingIntent(handle) % 4;
    if (const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(handle, cmsSigMediaWhitePointTag)))
        use.whitePoint = {white->X, white->Y, white->Z};

    for (const cmsTagSignature curveTag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag, cmsSigGrayTRCTag}) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(handle, curveTag));
        if (!curve) continue;
        for (const float at : {0.0f, 0.25f, 0.5f, 1.0f}) (void)cmsEvalToneCurveFloat(curve, at);
        (void)cmsIsToneCurveMonotonic(curve);
        (void)cmsEstimateGamma(curve, 0.01);
        ++use.curves;
    }

    // A display profile converts the pane's pictures to the screen and back; a device link
    // converts on its own.
    const bool link = cmsGetDeviceClass(handle) == cmsSigLinkClass;
    const bool named = cmsGetDeviceClass(handle) == cmsSigNamedColorClass;
    // Pictures go through the profile in 8 and 16 bits, optimized, and in float stage by
    // stage, as the rendering intents ask.
    struct Conversion {
        Depth depth;
        cmsUInt32Number intent;
        cmsUInt32Number flags;
    };
    if (link) {
        std::array<cmsHPROFILE, 1> chain{handle};
        for (const Conversion c :
             {Conversion{Depth::sixteen, intent, 0}, Conversion{Depth::floating, intent, cmsFLAGS_NOOPTIMIZE}})
            use.transforms += convertPixels(context, chain, pixelFormat(handle, false, c.depth),
                                            pixelFormat(handle, true, c.depth), c.intent, c.flags);
    } else if (named) {
        // A named colour is picked by its index in the palette.
        ProfileHandle standard(cmsCreate_sRGBProfileTHR(context));
        std::array<cmsHPROFILE, 2> chain{handle, standard.get()};
        if (standard) use.transforms += convertPixels(context, chain, TYPE_NAMED_COLOR_INDEX, TYPE_RGB_16, intent, 0);
    } else {
        ProfileHandle standard(cmsCreate_sRGBProfileTHR(context));
        if (standard) {
            std::array<cmsHPROFILE, 2> toStandard{handle, standard.get()};
            for (const Conversion c :
                 {Conversion{Depth::eight, intent, 0}, Conversion{Depth::sixteen, INTENT_RELATIVE_COLORIMETRIC, 0},
                  Conversion{Depth::floating, INTENT_ABSOLUTE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE}})
                use.transforms += convertPixels(context, toStandard, pixelFormat(handle, false, c.depth),
                                                standardFormat(c.depth), c.intent, c.flags);
            std::array<cmsHPROFILE, 2> fromStandard{standard.get(), handle};
            for (const Conversion c :
                 {Conversion{Depth::sixteen, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION},
                  Conversion{Depth::eight, INTENT_PERCEPTUAL, 0}})
                use.transforms += convertPixels(context, fromStandard, standardFormat(c.depth),
                                                pixelFormat(handle, false, c.depth), c.intent, c.flags);
            // Soft proofs: sRGB pictures as the profile would print them, shown on sRGB, and sRGB
            // shown on the profile as a display. In float, stage by stage: optimizing a proof
            // in 8 or 16 bits reverses every curve of the chain at 4,096 points, most of the
            // cost of a profile put to use. (No gamut check either: its table has a fixed fine
            // grid, 49 steps a side.)
            for (const auto& [display, proof] : {std::pair{standard.get(), handle}, std::pair{handle, standard.get()}})
                use.transforms += proofPixels(context, standard.get(), display, proof, Depth::floating, intent);
        }
        use.matrixShaper = cmsIsMatrixShaper(handle);
        for (const cmsUInt32Number direction : {LCMS_USED_AS_INPUT, LCMS_USED_AS_OUTPUT, LCMS_USED_AS_PROOF})
            (void)(cmsIsCLUT(handle, intent, direction) && cmsIsIntentSupported(handle, intent, direction));
        cmsCIEXYZ black{};
        if (cmsDetectBlackPoint(&black, handle, intent, 0)) use.blackPoint = {black.X, black.Y, black.Z};
        (void)cmsDetectDestinationBlackPoint(&black, handle, INTENT_RELATIVE_COLORIMETRIC, 0);
    }
    if (const auto* list = static_cast<const cmsNAMEDCOLORLIST*>(cmsReadTag(handle, cmsSigNamedColor2Tag))) {
        const cmsUInt32Number entries = std::min<cmsUInt32Number>(cmsNamedColorCount(list), 8);
        for (cmsUInt32Number i = 0; i < entries; ++i) {
            char name[cmsMAX_PATH], prefix[33], suffix[33];
            cmsUInt16Number pcs[3], colorant[cmsMAXCHANNELS];
            use.namedColours += cmsNamedColorInfo(list, i, name, prefix, suffix, pcs, colorant);
        }
    }
    // The identifier is computed over the profile written out again, every tag read above
    // serialized anew.
    use.identified = cmsMD5computeID(handle);
    profile.reset();
    if (budget.refused())
        return plist::unexpected("a profile that needs more than " + std::to_string(maxAllocation) +
                                 " bytes of memory to read");
    return use;
}

std::vector<std::uint8_t> makeAndModelTag(const MakeAndModelFields& fields) {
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
    if (!deviceClass || !colorSpace) return {};

    const cmsCIExyY whitePoint{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, spec.gamma);
    if (!curve) return {};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    ProfileHandle profile(spec.colorSpace == "GRAY" ? cmsCreateGrayProfile(&whitePoint, curve)
                                                    : cmsCreateRGBProfile(&whitePoint, &primaries, curves));
    cmsFreeToneCurve(curve);
    if (!profile) return {};
    cmsSetProfileVersion(profile.get(), 4.4);
    cmsSetDeviceClass(profile.get(), static_cast<cmsProfileClassSignature>(*deviceClass));
    cmsSetColorSpace(profile.get(), static_cast<cmsColorSpaceSignature>(*colorSpace));

    std::unique_ptr<cmsMLU, decltype(&cmsMLUfree)> description(cmsMLUalloc(nullptr, 1), &cmsMLUfree);
    const auto wide = wideText(spec.description);
    if (!description || !cmsMLUsetWide(description.get(), "en", "US", wide.c_str()) ||
        !cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description.get()))
        return {};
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
        if (!cmsWriteTag(profile.get(), cmsSigcicpTag, &signal)) return {};
    }
    if (!cmsMD5computeID(profile.get())) return {};
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
}

}  // namespace pigmentor
