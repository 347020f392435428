/*
 * Builds the read-only info sheet as a scrolling form. A header section with the name and
 * description comes first, then the gamut, transfer, luminance, optimization and calibration
 * sections. Each section reads `preset` afresh when body() runs. Rows pair a localized title with
 * a text from PresetInfoTexts, and values only the display preset reports are read from its
 * dictionary by key. Rows tied to host features appear only when `validator` is present and allows
 * them. A section with nothing to show becomes an EmptyView.
 */
#include "preset_editing/PresetInfoView.h"

#include "preset_editing/PresetInfoTexts.h"
#include "presets/PresetOptionLabels.h"

#include "platform/basilon/ZqLocalizedString.h"

namespace displays {
namespace {

using zentra::View;

// kMinimumWidth serves as the ideal width, so the form sets no hard minimum width; the height
// bounds are real limits.
constexpr double kMinimumWidth = 400, kMaximumWidth = 500, kMinimumHeight = 300, kMaximumHeight = 800;

View row(std::string label, std::string value) {
    return zentra::LabeledContent(std::move(label), zentra::Text(std::move(value)));
}

// Takes integer or real plist values and reads them through asInt64. A missing key or another kind
// gives none, which the range row shows as "Unknown".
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
    // A preset with no calibration space shows "Unknown" instead of omitting the row.
    const auto space = preset->calibrationSpace();
    return zentra::Section(ZqLocalizedString("Gamut and White Point", "Section header."),
                           {row(ZqLocalizedString("Color Gamut", "Table row title."), labelText(gamut)),
                            row(ZqLocalizedString("White Point", "Table row title."), whitePointText(record)),
                            row(ZqLocalizedString("Calibration Space", "Table row title."),
                                space ? labelText(*space) : ZqLocalizedString("Unknown", "Table row content."))});
}

View PresetInfoView::transferSection() const {
    const auto& record = preset->record();
    const auto transfer = preset->sdrTransferFunction();
    // A gamma of exactly 1.0, or none, hides the boost row.
    const bool boosted = record.hostSystemGamma && *record.hostSystemGamma != 1.0;
    // zentra::when receives a row that is already built, so each value text is guarded. This
    // avoids dereferencing an empty optional when the row stays hidden.
    return zentra::Section(
        ZqLocalizedString("Transfer Function", "Section header."),
        {zentra::when(transfer.has_value(),
                      row(ZqLocalizedString("SDR Transfer Function", "Table row title."),
                          transfer ? transferFunctionText(*transfer, record.purePower) : std::string())),
         zentra::when(boosted, row(ZqLocalizedString("Apply System Gamma Boost", "Table row title."),
                                   boosted ? twoDecimalsText(*record.hostSystemGamma) : std::string()))});
}

View PresetInfoView::luminanceSection() const {
    const auto& record = preset->record();
    const auto& displayPreset = preset->displayPreset();
    // The local dimming row needs the record's flag and a validator that supports global
    // backlight; without a validator it never shows.
    const bool dimming = record.enableGlobalBacklight && validator && validator->supportsGlobalBacklight;
    std::vector<View> rows{row(ZqLocalizedString("HDR", "Table row title."),
                               hdrLuminanceText(record.maxHDRLuminance, record.maxSDRLuminance)),
                           row(ZqLocalizedString("SDR", "Table row title."), luminanceText(record.maxSDRLuminance))};
    if (dimming) {
        // Inverted on purpose: global backlight enabled reads as local dimming "Disabled", and off
        // reads as "Enabled".
        rows.push_back(row(ZqLocalizedString("Local Dimming", "Table row title."),
                           *record.enableGlobalBacklight ? ZqLocalizedString("Disabled", "Table row content.")
                                                         : ZqLocalizedString("Enabled", "Table row content.")));
    }
    // Brightness range and ambient light exist only in the display preset's dictionary, so a
    // record without a display preset shows just the HDR and SDR rows.
    if (displayPreset) {
        const auto settings = displayPreset->presetDictionary();
        rows.push_back(row(ZqLocalizedString("Brightness Control", "Table row title."),
                           brightnessRangeText(integerSetting(settings, "PresetHostMinSliderBrightness"),
                                               integerSetting(settings, "PresetHostMaxSliderBrightness"))));
        rows.push_back(row(ZqLocalizedString("Expected Ambient Environment", "Table row title."),
                           ambientText(integerSetting(settings, "PresetHostTargetAmbientBrightness"))));
    }
    return zentra::Section(ZqLocalizedString("Luminance", "Section header."), std::move(rows));
}

View PresetInfoView::optimizationSection() const {
    const auto& record = preset->record();
    // The display optimization row needs a latency mode in the record and a validator whose
    // latencyModes is truthy.
    const bool latency = record.latencyMode && validator && validator->latencyModes;
    std::vector<View> rows;
    if (record.perceptualOptimizations) {
        rows.push_back(row(ZqLocalizedString("Backlight Optimization", "Table row title."),
                           labelText(*record.perceptualOptimizations)));
    }
    if (latency)
        rows.push_back(
            row(ZqLocalizedString("Display Optimization", "Table row title."), labelText(*record.latencyMode)));
    // With neither row, the whole untitled section is dropped instead of showing an empty group.
    if (rows.empty()) return zentra::EmptyView();
    return zentra::Section(std::string(), std::move(rows));
}

View PresetInfoView::calibrationSection() const {
    // Presets without user adjustment get no section. A preset that supports it but has no
    // adjustment shows a single "None".
    if (!preset->supportsPPUserAdjustment()) return zentra::EmptyView();
    const auto adjustment = preset->presetUserAdjustmetInfo();
    if (!adjustment) {
        return zentra::Section(ZqLocalizedString("Fine Tune Calibration", "Section header."),
                               {zentra::Text(ZqLocalizedString("None", "Label."))});
    }
    return zentra::Section(
        ZqLocalizedString("Fine Tune Calibration", "Section header."),
        {row(ZqLocalizedString("Created", "Label for creation date."), createdText(adjustment->created)),
         row(ZqLocalizedString("[PRESET ADJUSTMENT] Description", "Label."), adjustment->description)});
}

View PresetInfoView::body() const {
    const auto& record = preset->record();
    auto description =
        zentra::Text(record.description)
            .multilineTextAlignment(zentra::TextAlignment::leading)
            .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity, .alignment = zentra::Alignment::leading()});
    auto form =
        zentra::Form(
            {zentra::Section(
                 {row(ZqLocalizedString("Preset Name", "Table row title."), record.name),
                  zentra::LabeledContent(ZqLocalizedString("[PRESET] Description", "Table row title."), description)}),
             gamutSection(), transferSection(), luminanceSection(), optimizationSection(), calibrationSection()})
            // At least kMinimumWidth where the window has room; a narrower window's sheet
            // gives it the width it has.
            .frame(zentra::FrameSpec{.idealWidth = kMinimumWidth,
                                     .maxWidth = kMaximumWidth,
                                     .minHeight = kMinimumHeight,
                                     .maxHeight = kMaximumHeight})
            .fixedSize(false, true);
    // The closure keeps its own copy of dismiss, and an empty function makes Done do nothing.
    const auto close = dismiss;
    return zentra::ScrollView(form).toolbar(zentra::ToolbarPlacement::confirmationAction,
                                            zentra::Button(ZqLocalizedString("Done", "Button title."), [close] {
                                                if (close) close();
                                            }));
}

}  // namespace displays
