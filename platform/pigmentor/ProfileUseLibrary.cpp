// The LittleCMS 2 functions only the deeper use of a profile makes (ProfileUse.cpp), each
// forwarding to the shared library as LcmsLibrary.cpp's do; linked only where that use is.
#include "platform/pigmentor/LcmsForward.h"

// Each entry names the return type, the function, its parameter list, the arguments passed on and,
// for the non-void ones, a last value of the return type. Each of those last values is one that
// ProfileUse.cpp already reads as nothing done. A tag count of -1 runs its tag loop zero times. A
// pixel format of 0 makes convertPixels and proofPixels return false before any transform is made.
// A null sRGB profile skips every conversion through it, and a null transform counts as none made.
// An intent of 0 stays 0 after the modulo by 4. FALSE leaves matrixShaper unset and blackPoint
// empty, and adds nothing to namedColours.
PANE_LCMS_FORWARD(cmsInt32Number, cmsGetTagCount, (cmsHPROFILE profile), (profile), -1)
PANE_LCMS_FORWARD(cmsTagSignature, cmsGetTagSignature, (cmsHPROFILE profile, cmsUInt32Number index), (profile, index),
                  cmsTagSignature(0))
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
