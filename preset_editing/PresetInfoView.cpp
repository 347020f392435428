#include "preset_editing/PresetInfoView.h"

#include "preset_editing/PresetInfoTexts.h"
#include "presets/PresetOptionLabels.h"

#include "platform/basilon/ZqLocalizedString.h"

namespace displays {
namespace {

using zentra::View;

constexpr double kMinimumWidth = 400, kMaximumWidth = 500, kMinimumHeight = 300, kMaximumHeight = 800;

std::string rowLabel(std::string_view key) { return ZqLocalizedString(key, "Table row title."); }
std::string header(std::string_view key) { return ZqLocalizedString(key, "Section header."); }

View row(std::string label, std::string value) {
    return zentra::LabeledContent(std::move(label), zentra::Text(std::move(value)));
}

std::optional<std::int64_t> integerSetting(const plist::Dictionary& settings, std::string_view key) {
    const auto* value = settings.find(key);
    if (!value || (value->kind() != plist::Kind::integer && value->kind() != plist::Kind::real)) return std::nullopt;
    return value->asInt64();
}

}  // namespace

View PresetInfoView::gamutSection() const {
    const auto& record = preset->record();
    // Gamut 2 has no title of its own and shows as Rec.709/sRGB.
    const auto gamut = wqsRaw(record.colorspace) == 2 ? WqsPresetColorSpace::rec709sRGB : record.colorspace;
    const auto space = preset->calibrationSpace();
    return zentra::Section(
        header("Gamut and White Point"),
        {row(rowLabel("Color Gamut"), labelText(gamut)), row(rowLabel("White Point"), whitePointText(record)),
         row(rowLabel("Calibration Space"),
             space ? labelText(*space) : ZqLocalizedString("Unknown", "Table row content."))});
}

View PresetInfoView::transferSection() const {
    const auto& record = preset->record();
    const auto transfer = preset->sdrTransferFunction();
    const bool boosted = record.hostSystemGamma && *record.hostSystemGamma != 1.0;
    return zentra::Section(
        header("Transfer Function"),
        {zentra::when(transfer.has_value(),
                      row(rowLabel("SDR Transfer Function"),
                          transfer ? transferFunctionText(*transfer, record.purePower) : std::string())),
         zentra::when(boosted, row(rowLabel("Apply System Gamma Boost"),
                                   boosted ? twoDecimalsText(*record.hostSystemGamma) : std::string()))});
}

View PresetInfoView::luminanceSection() const {
    const auto& record = preset->record();
    const auto& displayPreset = preset->displayPreset();
    const bool dimming = record.enableGlobalBacklight && validator && validator->supportsGlobalBacklight;
    std::vector<View> rows{row(rowLabel("HDR"), hdrLuminanceText(record.maxHDRLuminance, record.maxSDRLuminance)),
                           row(rowLabel("SDR"), luminanceText(record.maxSDRLuminance))};
    if (dimming) {
        rows.push_back(row(rowLabel("Local Dimming"), *record.enableGlobalBacklight
                                                          ? ZqLocalizedString("Disabled", "Table row content.")
                                                          : ZqLocalizedString("Enabled", "Table row content.")));
    }
    if (displayPreset) {
        const auto settings = displayPreset->presetDictionary();
        rows.push_back(row(rowLabel("Brightness Control"),
                           brightnessRangeText(integerSetting(settings, "PresetHostMinSliderBrightness"),
                                               integerSetting(settings, "PresetHostMaxSliderBrightness"))));
        rows.push_back(row(rowLabel("Expected Ambient Environment"),
                           ambientText(integerSetting(settings, "PresetHostTargetAmbientBrightness"))));
    }
    return zentra::Section(header("Luminance"), std::move(rows));
}

View PresetInfoView::optimizationSection() const {
    const auto& record = preset->record();
    const bool latency = record.latencyMode && validator && validator->latencyModes;
    std::vector<View> rows;
    if (record.perceptualOptimizations) {
        rows.push_back(row(rowLabel("Backlight Optimization"), labelText(*record.perceptualOptimizations)));
    }
    if (latency) rows.push_back(row(rowLabel("Display Optimization"), labelText(*record.latencyMode)));
    if (rows.empty()) return zentra::EmptyView();
    return zentra::Section(std::string(), std::move(rows));
}

View PresetInfoView::calibrationSection() const {
    if (!preset->supportsPPUserAdjustment()) return zentra::EmptyView();
    const auto adjustment = preset->presetUserAdjustmetInfo();
    if (!adjustment) {
        return zentra::Section(header("Fine Tune Calibration"), {zentra::Text(ZqLocalizedString("None", "Label."))});
    }
    return zentra::Section(
        header("Fine Tune Calibration"),
        {row(ZqLocalizedString("Created", "Label for creation date."), createdText(adjustment->created)),
         row(ZqLocalizedString("[PRESET ADJUSTMENT] Description", "Label."), adjustment->description)});
}

View PresetInfoView::body() const {
    const auto& record = preset->record();
    auto description =
        zentra::Text(record.description)
            .multilineTextAlignment(zentra::TextAlignment::leading)
            .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity, .alignment = zentra::Alignment::leading()});
    auto form = zentra::Form({zentra::Section({row(rowLabel("Preset Name"), record.name),
                                               zentra::LabeledContent(rowLabel("[PRESET] Description"), description)}),
                              gamutSection(), transferSection(), luminanceSection(), optimizationSection(),
                              calibrationSection()})
                    .frame(zentra::FrameSpec{.minWidth = kMinimumWidth,
                                             .maxWidth = kMaximumWidth,
                                             .minHeight = kMinimumHeight,
                                             .maxHeight = kMaximumHeight})
                    .fixedSize(false, true);
    const auto close = dismiss;
    return zentra::ScrollView(form).toolbar(zentra::ToolbarPlacement::confirmationAction,
                                            zentra::Button(ZqLocalizedString("Done", "Button title."), [close] {
                                                if (close) close();
                                            }));
}

}  // namespace displays
