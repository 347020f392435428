#include "platform/pigmentor/ProfileUse.h"

#include "platform/pigmentor/LcmsReading.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace pigmentor {

namespace {

using lcms::ProfileHandle;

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

plist::Expected<ProfileUse, std::string> useProfile(std::span<const std::uint8_t> bytes, std::size_t maxAllocation) {
    if (auto problem = profileBoundsProblem(bytes)) return plist::unexpected(std::move(*problem));
    const cmsContext context = lcms::cappedContext();
    if (!context) return plist::unexpected(std::string("not an ICC profile"));
    const lcms::BudgetScope budget(maxAllocation);
    lcms::HeldProfile profile(context, bytes);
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
            if (auto text = lcms::infoText(handle, info, language, country)) use.texts.push_back(std::move(*text));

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
    profile.close();
    if (budget.refused()) return plist::unexpected(lcms::overCapProblem(maxAllocation));
    return use;
}

}  // namespace pigmentor
