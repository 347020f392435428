// Writes the colour-profile fuzz target's deeper seeds into the folder named by its argument:
// whole profiles made with LittleCMS of each kind a transform treats its own way (matrix and
// curves in both versions, gray, lookup tables for a printer in both versions, Lab (abstract
// profiles) in both versions, XYZ, two device links, named colours, and a display described
// by lookup and float tables), with texts in several languages, so that the
// fuzzer starts from inputs that reach the transforms rather than from the header.
#include "tests/support/fuzz/SeedFolder.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Takes ownership of the profile and closes it on every path once it is not null; a null profile,
// as the makers below return on failure, just gives false.
bool save(cmsHPROFILE profile, const std::filesystem::path& path) {
    if (!profile) return false;
    cmsUInt32Number size = 0;
    // cmsMD5computeID fills the header's identifier before saving; the first cmsSaveProfileToMem,
    // with no buffer, only reports the size that the second call then fills.
    bool saved = cmsMD5computeID(profile) && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0;
    std::vector<char> bytes(size);
    saved = saved && cmsSaveProfileToMem(profile, bytes.data(), &size);
    // The profile is closed before the file is written, so the caller never closes a profile it
    // handed in.
    cmsCloseProfile(profile);
    if (!saved) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// The description in three languages, the maker, the model and a copyright.
bool writeTexts(cmsHPROFILE profile, const wchar_t* description) {
    // One text list holds three languages for the description; it is freed whether or not the
    // writes succeeded.
    cmsMLU* texts = cmsMLUalloc(nullptr, 3);
    bool written = texts && cmsMLUsetWide(texts, "en", "US", description) &&
                   cmsMLUsetWide(texts, "de", "DE", L"Farbprofil") && cmsMLUsetWide(texts, "ja", "JP", L"色の設定") &&
                   cmsWriteTag(profile, cmsSigProfileDescriptionTag, texts);
    cmsMLUfree(texts);
    // Each of these three tags gets an English text alone; once written is false, later texts are
    // still allocated and freed but no longer set or written.
    for (const auto& [tag, text] :
         {std::pair{cmsSigDeviceMfgDescTag, L"Seed Displays"}, std::pair{cmsSigDeviceModelDescTag, L"Seed Model 27"},
          std::pair{cmsSigCopyrightTag, L"No copyright, use freely"}}) {
        cmsMLU* one = cmsMLUalloc(nullptr, 1);
        written = written && one && cmsMLUsetWide(one, "en", "US", text) && cmsWriteTag(profile, tag, one);
        cmsMLUfree(one);
    }
    return written;
}

// Uses the one curve for all three channels and frees it straight after cmsCreateRGBProfile, so
// the caller gives the curve up even when this returns null.
cmsHPROFILE displayProfile(double version, cmsToneCurve* curve) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.68, 0.32, 1.0}, {0.265, 0.69, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (!profile) return nullptr;
    // The version is set after creation and so overrides whatever the constructor chose; the same
    // curve then lands in a version 2 or version 4 file.
    cmsSetProfileVersion(profile, version);
    if (!writeTexts(profile, L"Seed wide-gamut display")) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

// A smooth made-up printer: CMYK to Lab and back through lookup tables.
cmsInt32Number printerForward(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    // The first three inputs are averaged into ink, the fourth kept apart; all inputs at 0 give
    // out[0] = 65535, and all at 65535 give 65535 * 0.2 * 0.1, about 1310.
    const double ink = (in[0] + in[1] + in[2]) / (3.0 * 65535.0), black = in[3] / 65535.0;
    out[0] = cmsUInt16Number(65535.0 * (1.0 - 0.8 * ink) * (1.0 - 0.9 * black));
    // Quartered differences keep the result between 16384 and 49151; for example, in[1] = 0 and
    // in[2] = 65535 give 32768 + 16383 = 49151.
    out[1] = cmsUInt16Number(32768 + (int(in[2]) - int(in[1])) / 4);
    out[2] = cmsUInt16Number(32768 + (int(in[1]) - int(in[0])) / 4);
    return TRUE;
}

cmsInt32Number printerBackward(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    const double lightness = in[0] / 65535.0;
    // Ink grows as the first input falls: in[0] = 0 gives 65535, in[0] = 65535 gives 0.
    const auto ink = cmsUInt16Number(65535.0 * std::clamp(1.0 - lightness, 0.0, 1.0));
    // ink is promoted to int before the sum, so min caps at 65535 rather than wrapping; in[0] = 0
    // with any second input gives 65535.
    out[0] = cmsUInt16Number(std::min(65535, ink + std::abs(int(in[1]) - 32768) / 2));
    out[1] = ink;
    out[2] = cmsUInt16Number(std::min(65535, ink + std::abs(int(in[2]) - 32768) / 2));
    out[3] = cmsUInt16Number(ink / 2);
    return TRUE;
}

// Builds a CMYK to Lab output profile with a forward table of 7 grid points per input (4 to 3) and
// a backward table of 11 points (3 to 4), both filled by sampling the callbacks above.
cmsHPROFILE printerProfile(double version) {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile) return nullptr;
    cmsSetProfileVersion(profile, version);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* forward = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* forwardTable = cmsStageAllocCLut16bit(nullptr, 7, 4, 3, nullptr);
    cmsPipeline* backward = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* backwardTable = cmsStageAllocCLut16bit(nullptr, 11, 3, 4, nullptr);
    bool made = forward && forwardTable && backward && backwardTable &&
                cmsStageSampleCLut16bit(forwardTable, printerForward, nullptr, 0) &&
                cmsStageSampleCLut16bit(backwardTable, printerBackward, nullptr, 0) &&
                cmsPipelineInsertStage(forward, cmsAT_END, forwardTable) &&
                cmsPipelineInsertStage(backward, cmsAT_END, backwardTable) &&
                // Identity curves around the tables: the shape a version 4 table tag takes.
                cmsPipelineInsertStage(forward, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr)) &&
                cmsPipelineInsertStage(forward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr)) &&
                cmsPipelineInsertStage(backward, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 3, nullptr)) &&
                cmsPipelineInsertStage(backward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    if (!made) {
        // A table never inserted belongs to no pipeline and is freed here alone; an inserted one
        // is released with its pipeline below.
        if (forwardTable && !cmsPipelineStageCount(forward)) cmsStageFree(forwardTable);
        if (backwardTable && (!backward || !cmsPipelineStageCount(backward))) cmsStageFree(backwardTable);
    }
    const cmsCIEXYZ white{0.9642, 1.0, 0.8249};
    // The chain stops at the first failure, so a profile whose tables failed gets no tags written.
    made = made && cmsWriteTag(profile, cmsSigAToB0Tag, forward) && cmsWriteTag(profile, cmsSigBToA0Tag, backward) &&
           cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white) && writeTexts(profile, L"Seed printer");
    // The pipelines are freed whatever the outcome.
    if (forward) cmsPipelineFree(forward);
    if (backward) cmsPipelineFree(backward);
    if (!made) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

// Turns an sRGB to gray (gamma 2.2) transform into a version 4.3 device link, then frees the
// transform and both profiles; any failed step gives null.
cmsHPROFILE deviceLink() {
    cmsHPROFILE standard = cmsCreate_sRGBProfile();
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    cmsHTRANSFORM transform = standard && gray
                                  ? cmsCreateTransform(standard, TYPE_RGB_16, gray, TYPE_GRAY_16, INTENT_PERCEPTUAL, 0)
                                  : nullptr;
    cmsHPROFILE link = transform ? cmsTransform2DeviceLink(transform, 4.3, 0) : nullptr;
    if (transform) cmsDeleteTransform(transform);
    if (standard) cmsCloseProfile(standard);
    if (gray) cmsCloseProfile(gray);
    return link;
}

// A curve of three segments as a float tag holds it: a line below zero, sampled points
// across the range and a formula of `formula` (6, 7 or 8) above one.
cmsToneCurve* segmentedCurve(cmsInt32Number formula) {
    float samples[9];
    // Sample i is (i/8)^2.2, so 0 at the first, 1 at the ninth, and about 0.218 at i = 4.
    for (std::size_t i = 0; i < 9; ++i) samples[i] = float(std::pow(double(i) / 8.0, 2.2));
    cmsCurveSegment segments[3] = {};
    // The -1e22 and 1e22 ends leave the outer segments open below zero and above one.
    segments[0] = {-1e22f, 0.0f, 6, {1.0, 1.0, 0.0, 0.0}, 0, nullptr};
    segments[1] = {0.0f, 1.0f, 0, {}, 9, samples};
    segments[2] = {1.0f, 1e22f, formula, {1.0, 1.0, 1.0, 0.0, 1.0}, 0, nullptr};
    if (formula == 6) segments[2].Params[3] = 0.0;
    return cmsBuildSegmentedToneCurve(nullptr, 3, segments);
}

// A display whose tables say what its matrix and curves do, in every form a version 4
// profile has for it: lookup tags of curves, a matrix and curves again (the curves of the
// three parametric kinds), float tags of segmented curves, a float table and a matrix, and
// the chromatic adaptation its white point asks for.
cmsHPROFILE tabledDisplayProfile() {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile) return nullptr;
    cmsSetProfileVersion(profile, 4.4);
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigXYZData);
    const cmsFloat64Number toXYZ[9] = {0.436, 0.385, 0.143, 0.222, 0.717, 0.061, 0.014, 0.097, 0.714};
    const cmsFloat64Number fromXYZ[9] = {3.134, -1.617, -0.491, -0.979, 1.916, 0.033, 0.072, -0.229, 1.405};
    const cmsFloat64Number offset[3] = {0.0, 0.0, 0.0};
    const cmsFloat64Number parameters[3][5] = {{2.2}, {2.4, 1.0 / 1.055, 0.055 / 1.055}, {2.4, 0.9, 0.1, 0.02}};
    cmsToneCurve* shaped[3] = {cmsBuildParametricToneCurve(nullptr, 1, parameters[0]),
                               cmsBuildParametricToneCurve(nullptr, 2, parameters[1]),
                               cmsBuildParametricToneCurve(nullptr, 3, parameters[2])};
    cmsToneCurve* segmented[3] = {segmentedCurve(6), segmentedCurve(7), segmentedCurve(8)};
    std::vector<float> grid(5 * 5 * 5 * 3);
    // Node n of the 5x5x5 grid gives (n mod 5)/4 on all three outputs; node 7, at indices 21 to
    // 23, gives 0.5.
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = float((i / 3) % 5) / 4.0f;
    cmsPipeline* pipelines[4] = {cmsPipelineAlloc(nullptr, 3, 3), cmsPipelineAlloc(nullptr, 3, 3),
                                 cmsPipelineAlloc(nullptr, 3, 3), cmsPipelineAlloc(nullptr, 3, 3)};
    bool made = shaped[0] && shaped[1] && shaped[2] && segmented[0] && segmented[1] && segmented[2] && pipelines[0] &&
                pipelines[1] && pipelines[2] && pipelines[3];
    // After the first failure each later stage is freed instead of inserted; an inserted stage
    // belongs to its pipeline.
    const auto insert = [&](cmsPipeline* pipeline, cmsStage* stage) {
        made = made && stage && cmsPipelineInsertStage(pipeline, cmsAT_END, stage);
        if (!made && stage) cmsStageFree(stage);
    };
    if (made) {
        // Stages go in at the end, so the order of these calls is the order a pixel passes through
        // them.
        insert(pipelines[0], cmsStageAllocToneCurves(nullptr, 3, shaped));
        insert(pipelines[0], cmsStageAllocMatrix(nullptr, 3, 3, toXYZ, offset));
        insert(pipelines[0], cmsStageAllocToneCurves(nullptr, 3, nullptr));
        insert(pipelines[1], cmsStageAllocToneCurves(nullptr, 3, nullptr));
        insert(pipelines[1], cmsStageAllocMatrix(nullptr, 3, 3, fromXYZ, offset));
        // The same parametric curves feed two stages and are freed only after both, at the loops
        // below.
        insert(pipelines[1], cmsStageAllocToneCurves(nullptr, 3, shaped));
        insert(pipelines[2], cmsStageAllocToneCurves(nullptr, 3, segmented));
        insert(pipelines[2], cmsStageAllocCLutFloat(nullptr, 5, 3, 3, grid.data()));
        insert(pipelines[2], cmsStageAllocMatrix(nullptr, 3, 3, toXYZ, nullptr));
        insert(pipelines[3], cmsStageAllocMatrix(nullptr, 3, 3, fromXYZ, nullptr));
        insert(pipelines[3], cmsStageAllocToneCurves(nullptr, 3, segmented));
    }
    const cmsCIEXYZ white{0.9642, 1.0, 0.8249};
    const cmsFloat64Number adaptation[9] = {1.048, 0.023, -0.050, 0.030, 0.990, -0.017, -0.009, 0.015, 0.752};
    made =
        made && cmsWriteTag(profile, cmsSigAToB0Tag, pipelines[0]) &&
        cmsWriteTag(profile, cmsSigBToA0Tag, pipelines[1]) && cmsWriteTag(profile, cmsSigDToB0Tag, pipelines[2]) &&
        cmsWriteTag(profile, cmsSigBToD0Tag, pipelines[3]) && cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white) &&
        cmsWriteTag(profile, cmsSigChromaticAdaptationTag, adaptation) && writeTexts(profile, L"Seed tabled display");
    // Pipelines and curves are freed after the writes, whatever their outcome.
    for (cmsPipeline* pipeline : pipelines)
        if (pipeline) cmsPipelineFree(pipeline);
    for (cmsToneCurve* curve : shaped)
        if (curve) cmsFreeToneCurve(curve);
    for (cmsToneCurve* curve : segmented)
        if (curve) cmsFreeToneCurve(curve);
    if (!made) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

// A palette of named colours with their Lab values, as a swatch book ships them.
cmsHPROFILE namedColours() {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, 3, 4, "Seed ", " ink");
    bool made = profile && list;
    const struct {
        const char* name;
        cmsUInt16Number lab[3];
    } swatches[] = {
        {"red", {0x8000, 0xC000, 0xA000}}, {"sky", {0xC000, 0x7000, 0x5000}}, {"slate", {0x5000, 0x8000, 0x8000}}};
    for (const auto& swatch : swatches) {
        // Only the first four colorants are set; the remaining channels stay zero.
        cmsUInt16Number colorant[cmsMAXCHANNELS] = {0x1000, 0x2000, 0x3000, 0x4000};
        made = made && cmsAppendNamedColor(list, swatch.name, const_cast<cmsUInt16Number*>(swatch.lab), colorant);
    }
    // Header fields are set only once all swatches were appended.
    if (made) {
        cmsSetProfileVersion(profile, 4.3);
        cmsSetDeviceClass(profile, cmsSigNamedColorClass);
        cmsSetColorSpace(profile, cmsSigCmykData);
        cmsSetPCS(profile, cmsSigLabData);
        made = cmsWriteTag(profile, cmsSigNamedColor2Tag, list) && writeTexts(profile, L"Seed swatches");
    }
    if (list) cmsFreeNamedColorList(list);
    // The list is freed in every case; the profile is returned only when every step succeeded, and
    // closed otherwise.
    if (!made && profile) cmsCloseProfile(profile);
    return made ? profile : nullptr;
}

}  // namespace

// Exits 2 when seedFolder yields no folder, 1 when any seed could not be made, and 0 otherwise.
int main(int argc, char** argv) {
    const auto made = seedFolder(argc, argv);
    if (!made) return 2;
    const std::filesystem::path& folder = *made;

    // These five numbers are the sRGB transfer's parameters for a type 4 parametric curve.
    const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    std::vector<cmsUInt16Number> table(1024);
    // Entry i is 65535 * (i/1023)^1.8, so entry 0 is 0 and entry 1023 is 65535.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = cmsUInt16Number(65535.0 * std::pow(double(i) / double(table.size() - 1), 1.8));
    cmsToneCurve* gray = cmsBuildGamma(nullptr, 2.2);
    // The gray profile is made and given its texts before the saves, and save then consumes it
    // like the others.
    const cmsHPROFILE grayProfile = gray ? cmsCreateGrayProfile(cmsD50_xyY(), gray) : nullptr;
    if (gray) cmsFreeToneCurve(gray);
    if (grayProfile) writeTexts(grayProfile, L"Seed gray display");

    // save runs before "&& ok" on each later line, so every seed is attempted even after one
    // fails.
    bool ok = save(displayProfile(4.4, cmsBuildParametricToneCurve(nullptr, 4, srgbCurve)),
                   folder / "display-v4-parametric.icc");
    ok = save(displayProfile(2.1, cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(table.size()), table.data())),
              folder / "display-v2-table.icc") &&
         ok;
    ok = save(grayProfile, folder / "gray-v4.icc") && ok;
    ok = save(printerProfile(4.3), folder / "printer-v4-luts.icc") && ok;
    ok = save(printerProfile(2.1), folder / "printer-v2-luts.icc") && ok;
    ok = save(cmsCreateLab4Profile(nullptr), folder / "lab-v4.icc") && ok;
    ok = save(cmsCreateXYZProfile(), folder / "xyz.icc") && ok;
    ok = save(deviceLink(), folder / "link-rgb-to-gray.icc") && ok;
    ok = save(cmsCreateLab2Profile(nullptr), folder / "lab-v2.icc") && ok;
    ok = save(cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 280), folder / "link-ink-limit.icc") && ok;
    ok = save(namedColours(), folder / "named-colours.icc") && ok;
    ok = save(tabledDisplayProfile(), folder / "display-v4-tables.icc") && ok;
    const cmsFloat64Number lineCurve[4] = {2.2, 0.95, 0.05, 0.01};
    ok = save(displayProfile(4.4, cmsBuildParametricToneCurve(nullptr, 3, lineCurve)),
              folder / "display-v4-parametric-3.icc") &&
         ok;
    // A single message stands for any failure, without naming which seed failed.
    if (!ok) {
        std::fprintf(stderr, "%s: a seed profile could not be made\n", argv[0]);
        return 1;
    }
    return 0;
}
