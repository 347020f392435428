// Writes the colour-profile fuzz target's deeper seeds into the folder named by its argument:
// whole profiles made with LittleCMS of each kind a transform treats its own way (matrix and
// curves in both versions, gray, lookup tables for a printer in both versions, Lab (abstract
// profiles) in both versions, XYZ, two device links and named colours), with texts in several languages, so that the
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

bool save(cmsHPROFILE profile, const std::filesystem::path& path) {
    if (!profile) return false;
    cmsUInt32Number size = 0;
    bool saved = cmsMD5computeID(profile) && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0;
    std::vector<char> bytes(size);
    saved = saved && cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    if (!saved) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// The description in three languages, the maker, the model and a copyright.
bool writeTexts(cmsHPROFILE profile, const wchar_t* description) {
    cmsMLU* texts = cmsMLUalloc(nullptr, 3);
    bool written = texts && cmsMLUsetWide(texts, "en", "US", description) &&
                   cmsMLUsetWide(texts, "de", "DE", L"Farbprofil") && cmsMLUsetWide(texts, "ja", "JP", L"色の設定") &&
                   cmsWriteTag(profile, cmsSigProfileDescriptionTag, texts);
    cmsMLUfree(texts);
    for (const auto& [tag, text] :
         {std::pair{cmsSigDeviceMfgDescTag, L"Seed Displays"}, std::pair{cmsSigDeviceModelDescTag, L"Seed Model 27"},
          std::pair{cmsSigCopyrightTag, L"No copyright, use freely"}}) {
        cmsMLU* one = cmsMLUalloc(nullptr, 1);
        written = written && one && cmsMLUsetWide(one, "en", "US", text) && cmsWriteTag(profile, tag, one);
        cmsMLUfree(one);
    }
    return written;
}

cmsHPROFILE displayProfile(double version, cmsToneCurve* curve) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.68, 0.32, 1.0}, {0.265, 0.69, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (!profile) return nullptr;
    cmsSetProfileVersion(profile, version);
    if (!writeTexts(profile, L"Seed wide-gamut display")) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

// A smooth made-up printer: CMYK to Lab and back through lookup tables.
cmsInt32Number printerForward(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    const double ink = (in[0] + in[1] + in[2]) / (3.0 * 65535.0), black = in[3] / 65535.0;
    out[0] = cmsUInt16Number(65535.0 * (1.0 - 0.8 * ink) * (1.0 - 0.9 * black));
    out[1] = cmsUInt16Number(32768 + (int(in[2]) - int(in[1])) / 4);
    out[2] = cmsUInt16Number(32768 + (int(in[1]) - int(in[0])) / 4);
    return TRUE;
}

cmsInt32Number printerBackward(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    const double lightness = in[0] / 65535.0;
    const auto ink = cmsUInt16Number(65535.0 * std::clamp(1.0 - lightness, 0.0, 1.0));
    out[0] = cmsUInt16Number(std::min(65535, ink + std::abs(int(in[1]) - 32768) / 2));
    out[1] = ink;
    out[2] = cmsUInt16Number(std::min(65535, ink + std::abs(int(in[2]) - 32768) / 2));
    out[3] = cmsUInt16Number(ink / 2);
    return TRUE;
}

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
        if (forwardTable && !cmsPipelineStageCount(forward)) cmsStageFree(forwardTable);
        if (backwardTable && (!backward || !cmsPipelineStageCount(backward))) cmsStageFree(backwardTable);
    }
    const cmsCIEXYZ white{0.9642, 1.0, 0.8249};
    made = made && cmsWriteTag(profile, cmsSigAToB0Tag, forward) && cmsWriteTag(profile, cmsSigBToA0Tag, backward) &&
           cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white) && writeTexts(profile, L"Seed printer");
    if (forward) cmsPipelineFree(forward);
    if (backward) cmsPipelineFree(backward);
    if (!made) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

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
        cmsUInt16Number colorant[cmsMAXCHANNELS] = {0x1000, 0x2000, 0x3000, 0x4000};
        made = made && cmsAppendNamedColor(list, swatch.name, const_cast<cmsUInt16Number*>(swatch.lab), colorant);
    }
    if (made) {
        cmsSetProfileVersion(profile, 4.3);
        cmsSetDeviceClass(profile, cmsSigNamedColorClass);
        cmsSetColorSpace(profile, cmsSigCmykData);
        cmsSetPCS(profile, cmsSigLabData);
        made = cmsWriteTag(profile, cmsSigNamedColor2Tag, list) && writeTexts(profile, L"Seed swatches");
    }
    if (list) cmsFreeNamedColorList(list);
    if (!made && profile) cmsCloseProfile(profile);
    return made ? profile : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const auto made = seedFolder(argc, argv);
    if (!made) return 2;
    const std::filesystem::path& folder = *made;

    const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    std::vector<cmsUInt16Number> table(1024);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = cmsUInt16Number(65535.0 * std::pow(double(i) / double(table.size() - 1), 1.8));
    cmsToneCurve* gray = cmsBuildGamma(nullptr, 2.2);
    const cmsHPROFILE grayProfile = gray ? cmsCreateGrayProfile(cmsD50_xyY(), gray) : nullptr;
    if (gray) cmsFreeToneCurve(gray);
    if (grayProfile) writeTexts(grayProfile, L"Seed gray display");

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
    if (!ok) {
        std::fprintf(stderr, "%s: a seed profile could not be made\n", argv[0]);
        return 1;
    }
    return 0;
}
