// The LittleCMS 2 functions the profile reader and writer use, each forwarding to the
// shared library, which is loaded the first time one of them is called: a program that
// reads or writes no profile never maps it. When the library cannot be loaded every call
// fails as LittleCMS reports a failure (no profile, no tag, false, zero), so a profile
// reads as unreadable and a write as failed.
//
// The definitions match the declarations of <lcms2.h> (the compiler holds them to it); a
// call the profile code starts making needs its line here, or the program does not link.
#include "platform/hostlibrary/HostLibrary.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <dlfcn.h>

namespace {

void* symbol(const char* name) {
    static void* const library = hostlibrary::openHostLibrary(PANE_LCMS2_LIBRARY, PANE_LCMS2_SONAME);
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace

// Each function looks its address up once.
#define PANE_LCMS_FORWARD(Result, name, params, args, failed)                                    \
    extern "C" Result CMSEXPORT name params {                                                    \
        static const auto function = reinterpret_cast<Result(CMSEXPORT*) params>(symbol(#name)); \
        if (!function) return failed;                                                            \
        return function args;                                                                    \
    }
#define PANE_LCMS_FORWARD_VOID(name, params, args)                                             \
    extern "C" void CMSEXPORT name params {                                                    \
        static const auto function = reinterpret_cast<void(CMSEXPORT*) params>(symbol(#name)); \
        if (function) function args;                                                           \
    }

PANE_LCMS_FORWARD(cmsToneCurve*, cmsBuildGamma, (cmsContext context, cmsFloat64Number gamma), (context, gamma), nullptr)
PANE_LCMS_FORWARD_VOID(cmsFreeToneCurve, (cmsToneCurve * curve), (curve))
PANE_LCMS_FORWARD(cmsHPROFILE, cmsCreateGrayProfile, (const cmsCIExyY* whitePoint, const cmsToneCurve* curve),
                  (whitePoint, curve), nullptr)
PANE_LCMS_FORWARD(cmsHPROFILE, cmsCreateRGBProfile,
                  (const cmsCIExyY* whitePoint, const cmsCIExyYTRIPLE* primaries, cmsToneCurve* const curves[3]),
                  (whitePoint, primaries, curves), nullptr)
PANE_LCMS_FORWARD(cmsContext, cmsCreateContext, (void* plugin, void* userData), (plugin, userData), nullptr)
PANE_LCMS_FORWARD(cmsHPROFILE, cmsOpenProfileFromMemTHR, (cmsContext context, const void* memory, cmsUInt32Number size),
                  (context, memory, size), nullptr)
PANE_LCMS_FORWARD(cmsHANDLE, cmsMD5alloc, (cmsContext context), (context), nullptr)
PANE_LCMS_FORWARD_VOID(cmsMD5add, (cmsHANDLE handle, const cmsUInt8Number* buffer, cmsUInt32Number length),
                       (handle, buffer, length))
PANE_LCMS_FORWARD_VOID(cmsMD5finish, (cmsProfileID * id, cmsHANDLE handle), (id, handle))
PANE_LCMS_FORWARD(cmsBool, cmsCloseProfile, (cmsHPROFILE profile), (profile), FALSE)
PANE_LCMS_FORWARD(cmsColorSpaceSignature, cmsGetColorSpace, (cmsHPROFILE profile), (profile), cmsColorSpaceSignature(0))
PANE_LCMS_FORWARD_VOID(cmsSetColorSpace, (cmsHPROFILE profile, cmsColorSpaceSignature signature), (profile, signature))
PANE_LCMS_FORWARD(cmsProfileClassSignature, cmsGetDeviceClass, (cmsHPROFILE profile), (profile),
                  cmsProfileClassSignature(0))
PANE_LCMS_FORWARD_VOID(cmsSetDeviceClass, (cmsHPROFILE profile, cmsProfileClassSignature signature),
                       (profile, signature))
PANE_LCMS_FORWARD_VOID(cmsSetProfileVersion, (cmsHPROFILE profile, cmsFloat64Number version), (profile, version))
PANE_LCMS_FORWARD_VOID(cmsGetHeaderProfileID, (cmsHPROFILE profile, cmsUInt8Number* id), (profile, id))
PANE_LCMS_FORWARD(cmsBool, cmsMD5computeID, (cmsHPROFILE profile), (profile), FALSE)
PANE_LCMS_FORWARD(cmsUInt32Number, cmsGetProfileInfo,
                  (cmsHPROFILE profile, cmsInfoType info, const char language[3], const char country[3],
                   wchar_t* buffer, cmsUInt32Number size),
                  (profile, info, language, country, buffer, size), 0)
PANE_LCMS_FORWARD(cmsBool, cmsIsTag, (cmsHPROFILE profile, cmsTagSignature signature), (profile, signature), FALSE)
PANE_LCMS_FORWARD(cmsInt32Number, cmsGetTagCount, (cmsHPROFILE profile), (profile), -1)
PANE_LCMS_FORWARD(cmsTagSignature, cmsGetTagSignature, (cmsHPROFILE profile, cmsUInt32Number index), (profile, index),
                  cmsTagSignature(0))
PANE_LCMS_FORWARD(void*, cmsReadTag, (cmsHPROFILE profile, cmsTagSignature signature), (profile, signature), nullptr)
PANE_LCMS_FORWARD(cmsBool, cmsWriteTag, (cmsHPROFILE profile, cmsTagSignature signature, const void* data),
                  (profile, signature, data), FALSE)
PANE_LCMS_FORWARD(cmsUInt32Number, cmsReadRawTag,
                  (cmsHPROFILE profile, cmsTagSignature signature, void* buffer, cmsUInt32Number size),
                  (profile, signature, buffer, size), 0)
PANE_LCMS_FORWARD(cmsBool, cmsWriteRawTag,
                  (cmsHPROFILE profile, cmsTagSignature signature, const void* data, cmsUInt32Number size),
                  (profile, signature, data, size), FALSE)
PANE_LCMS_FORWARD(cmsBool, cmsSaveProfileToMem, (cmsHPROFILE profile, void* memory, cmsUInt32Number* bytesNeeded),
                  (profile, memory, bytesNeeded), FALSE)
PANE_LCMS_FORWARD(cmsMLU*, cmsMLUalloc, (cmsContext context, cmsUInt32Number items), (context, items), nullptr)
PANE_LCMS_FORWARD_VOID(cmsMLUfree, (cmsMLU * mlu), (mlu))
PANE_LCMS_FORWARD(cmsBool, cmsMLUsetWide,
                  (cmsMLU * mlu, const char language[3], const char country[3], const wchar_t* text),
                  (mlu, language, country, text), FALSE)
PANE_LCMS_FORWARD(cmsUInt32Number, cmsGetEncodedICCversion, (cmsHPROFILE profile), (profile), 0)
PANE_LCMS_FORWARD(cmsUInt32Number, cmsGetHeaderRenderingIntent, (cmsHPROFILE profile), (profile), 0)
PANE_LCMS_FORWARD(cmsFloat32Number, cmsEvalToneCurveFloat, (const cmsToneCurve* curve, cmsFloat32Number v), (curve, v),
                  0.0f)
PANE_LCMS_FORWARD(cmsBool, cmsIsToneCurveMonotonic, (const cmsToneCurve* curve), (curve), FALSE)
PANE_LCMS_FORWARD(cmsFloat64Number, cmsEstimateGamma, (const cmsToneCurve* curve, cmsFloat64Number precision),
                  (curve, precision), -1.0)
PANE_LCMS_FORWARD(cmsHPROFILE, cmsCreate_sRGBProfileTHR, (cmsContext context), (context), nullptr)
PANE_LCMS_FORWARD(cmsUInt32Number, cmsFormatterForColorspaceOfProfile,
                  (cmsHPROFILE profile, cmsUInt32Number bytes, cmsBool isFloat), (profile, bytes, isFloat), 0)
PANE_LCMS_FORWARD(cmsUInt32Number, cmsFormatterForPCSOfProfile,
                  (cmsHPROFILE profile, cmsUInt32Number bytes, cmsBool isFloat), (profile, bytes, isFloat), 0)
PANE_LCMS_FORWARD(cmsHTRANSFORM, cmsCreateMultiprofileTransformTHR,
                  (cmsContext context, cmsHPROFILE profiles[], cmsUInt32Number count, cmsUInt32Number input,
                   cmsUInt32Number output, cmsUInt32Number intent, cmsUInt32Number flags),
                  (context, profiles, count, input, output, intent, flags), nullptr)
PANE_LCMS_FORWARD_VOID(cmsDoTransform, (cmsHTRANSFORM transform, const void* input, void* output, cmsUInt32Number size),
                       (transform, input, output, size))
PANE_LCMS_FORWARD_VOID(cmsDeleteTransform, (cmsHTRANSFORM transform), (transform))
PANE_LCMS_FORWARD(cmsHTRANSFORM, cmsCreateProofingTransformTHR,
                  (cmsContext context, cmsHPROFILE input, cmsUInt32Number inputFormat, cmsHPROFILE output,
                   cmsUInt32Number outputFormat, cmsHPROFILE proofing, cmsUInt32Number intent,
                   cmsUInt32Number proofingIntent, cmsUInt32Number flags),
                  (context, input, inputFormat, output, outputFormat, proofing, intent, proofingIntent, flags), nullptr)
PANE_LCMS_FORWARD(cmsBool, cmsIsMatrixShaper, (cmsHPROFILE profile), (profile), FALSE)
PANE_LCMS_FORWARD(cmsBool, cmsIsCLUT, (cmsHPROFILE profile, cmsUInt32Number intent, cmsUInt32Number direction),
                  (profile, intent, direction), FALSE)
PANE_LCMS_FORWARD(cmsBool, cmsIsIntentSupported,
                  (cmsHPROFILE profile, cmsUInt32Number intent, cmsUInt32Number direction),
                  (profile, intent, direction), FALSE)
PANE_LCMS_FORWARD(cmsBool, cmsDetectBlackPoint,
                  (cmsCIEXYZ * blackPoint, cmsHPROFILE profile, cmsUInt32Number intent, cmsUInt32Number flags),
                  (blackPoint, profile, intent, flags), FALSE)
PANE_LCMS_FORWARD(cmsBool, cmsDetectDestinationBlackPoint,
                  (cmsCIEXYZ * blackPoint, cmsHPROFILE profile, cmsUInt32Number intent, cmsUInt32Number flags),
                  (blackPoint, profile, intent, flags), FALSE)
PANE_LCMS_FORWARD(cmsUInt32Number, cmsNamedColorCount, (const cmsNAMEDCOLORLIST* list), (list), 0)
PANE_LCMS_FORWARD(cmsBool, cmsNamedColorInfo,
                  (const cmsNAMEDCOLORLIST* list, cmsUInt32Number index, char* name, char* prefix, char* suffix,
                   cmsUInt16Number* pcs, cmsUInt16Number* colorant),
                  (list, index, name, prefix, suffix, pcs, colorant), FALSE)
