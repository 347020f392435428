// The LittleCMS 2 functions the profile reader and writer use, each forwarding to the
// shared library, which is loaded the first time one of them is called: a program that
// reads or writes no profile never maps it. When the library cannot be loaded every call
// fails as LittleCMS reports a failure (no profile, no tag, false, zero), so a profile
// reads as unreadable and a write as failed.
//
// The definitions match the declarations of <lcms2.h> (the compiler holds them to it); a
// call the profile code starts making needs its line here (or, for the deeper use of a
// profile, in ProfileUseLibrary.cpp), or the program does not link.
#include "platform/pigmentor/LcmsForward.h"

#include "platform/hostlibrary/HostLibrary.h"

#include <dlfcn.h>

void* pigmentor::lcms::librarySymbol(const char* name) {
    static void* const library = hostlibrary::openHostLibrary(PANE_LCMS2_LIBRARY, PANE_LCMS2_SONAME);
    return library ? dlsym(library, name) : nullptr;
}

PANE_LCMS_FORWARD(cmsToneCurve*, cmsBuildGamma, (cmsContext context, cmsFloat64Number gamma), (context, gamma), nullptr)
PANE_LCMS_FORWARD_VOID(cmsFreeToneCurve, (cmsToneCurve * curve), (curve))
PANE_LCMS_FORWARD(cmsHPROFILE, cmsCreateGrayProfile, (const cmsCIExyY* whitePoint, const cmsToneCurve* curve),
                  (whitePoint, curve), nullptr)
PANE_LCMS_FORWARD(cmsHPROFILE, cmsCreateRGBProfile,
                  (const cmsCIExyY* whitePoint, const cmsCIExyYTRIPLE* primaries, cmsToneCurve* const curves[3]),
                  (whitePoint, primaries, curves), nullptr)
PANE_LCMS_FORWARD(cmsContext, cmsCreateContext, (void* plugin, void* userData), (plugin, userData), nullptr)
PANE_LCMS_FORWARD(cmsBool, cmsCloseProfile, (cmsHPROFILE profile), (profile), FALSE)
PANE_LCMS_FORWARD(cmsColorSpaceSignature, cmsGetColorSpace, (cmsHPROFILE profile), (profile), cmsColorSpaceSignature(0))
PANE_LCMS_FORWARD_VOID(cmsSetColorSpace, (cmsHPROFILE profile, cmsColorSpaceSignature signature), (profile, signature))
PANE_LCMS_FORWARD(cmsProfileClassSignature, cmsGetDeviceClass, (cmsHPROFILE profile), (profile),
                  cmsProfileClassSignature(0))
PANE_LCMS_FORWARD_VOID(cmsSetDeviceClass, (cmsHPROFILE profile, cmsProfileClassSignature signature),
                       (profile, signature))
PANE_LCMS_FORWARD_VOID(cmsSetProfileVersion, (cmsHPROFILE profile, cmsFloat64Number version), (profile, version))
PANE_LCMS_FORWARD(cmsBool, cmsMD5computeID, (cmsHPROFILE profile), (profile), FALSE)
PANE_LCMS_FORWARD(cmsUInt32Number, cmsGetProfileInfo,
                  (cmsHPROFILE profile, cmsInfoType info, const char language[3], const char country[3],
                   wchar_t* buffer, cmsUInt32Number size),
                  (profile, info, language, country, buffer, size), 0)
PANE_LCMS_FORWARD(cmsBool, cmsIsTag, (cmsHPROFILE profile, cmsTagSignature signature), (profile, signature), FALSE)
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
PANE_LCMS_FORWARD(cmsHPROFILE, cmsOpenProfileFromIOhandlerTHR, (cmsContext context, cmsIOHANDLER* io), (context, io),
                  nullptr)
