/*
 * Builds the preset editor's form from an EditPresetViewModel. Each row reads the model through
 * getter and setter pairs that are wrapped as bindings, so every keystroke or pick goes straight
 * into the model's setters. The model then revalidates, and the next build reads back the validity
 * flags and range texts. Ranges are formatted once per row and used twice: as the field's tooltip
 * and inside its out-of-range message. The validator decides which rows and pickers appear at all.
 * The buttons only call the model's closures, and "Save Preset" is further gated on
 * allFieldsValid.
 */
#include "preset_editing/EditPresetView.h"

#include "preset_editing/EditorRules.h"
#include "presets/PresetOptionLabels.h"

#include "platform/basilon/ZqLocalizedString.h"

#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Binding;
using zentra::View;

// Layout sizes in points for the editor's fields and the gap between a row and its message line,
// plus the help link's anchor.
constexpr double kNameFieldHeight = 21;
constexpr double kMessageSpacing = 2;
constexpr double kDescriptionFieldHeight = 102;
constexpr double kDescriptionIdealWidth = 336;
constexpr double kWhitePointFieldWidth = 60;
constexpr double kGammaFieldWidth = 52;
constexpr double kLuminanceFieldWidth = 50;
constexpr const char* kEditHelpAnchor = "dspl-custom-presets";

// Turns a getter and setter member pair into a Binding. The lambdas capture the shared model
// pointer, so the binding keeps the model alive for as long as the view holds it. The getter's
// result is wrapped in T, which lets a plain getter feed a binding of a wider type such as an
// optional.
template <class T, class Get, class Set>
Binding<T> bindModel(const EditPresetViewModelRef& model, Get get, Set set) {
    return Binding<T>([model, get] { return T((*model.*get)()); },
                      [model, set](T value) { (*model.*set)(std::move(value)); });
}

// A message with the range it refers to, side by side.
View rangeMessage(std::string_view key, std::string range) {
    return HelpText(zentra::HStack(zentra::VerticalAlignment::center, std::nullopt,
                                   {zentra::Text(ZqLocalizedString(key, "Label.")), zentra::Text(std::move(range))}));
}

// One option per picker item, titled with the option's label and tagged with its value.
template <class Item>
auto options(const std::vector<Item>& items) {
    using T = decltype(std::declval<Item>().id());
    // Each entry's tag must have the same type as the picker's selection, so the item's id() type
    // is used as is.
    std::vector<zentra::PickerEntry<T>> entries;
    for (const auto& item : items) entries.push_back(zentra::Option<T>(labelText(item.id()), item.id()));
    return entries;
}

// Same as options, but each tag is wrapped in std::optional so that it matches the optional
// selection of the latency and backlight pickers. With a plain tag, no entry would ever match the
// current selection.
template <class Item>
auto optionalOptions(const std::vector<Item>& items) {
    using T = decltype(std::declval<Item>().id());
    std::vector<zentra::PickerEntry<std::optional<T>>> entries;
    for (const auto& item : items) entries.push_back(zentra::Option<std::optional<T>>(labelText(item.id()), item.id()));
    return entries;
}

// The label is hidden, so the field shows only its text. The tooltip is the allowed range, which
// tells the user what the field accepts before any message appears. The identifier is what
// accessibility lookups use to find the field.
View numericField(std::string fieldLabel, Binding<std::string> text, double maxWidth, std::string tooltip,
                  std::string identifier) {
    return zentra::TextField(std::move(fieldLabel), std::move(text))
        .accessibilityIdentifier(std::move(identifier))
        .labelsHidden()
        .frame(zentra::FrameSpec{.maxWidth = maxWidth})
        .help(std::move(tooltip));
}

// The message under the name field names the rule the name broke.
std::string nameMessage(NameProblem problem) {
    // NameProblem::none gives an empty string. Callers only show the result when the name is
    // invalid.
    switch (problem) {
        case NameProblem::empty: return ZqLocalizedString("Preset name cannot be empty", "Label.");
        case NameProblem::tooLong: return ZqLocalizedString("Preset name exceeds maximum length", "Label.");
        case NameProblem::duplicate: return ZqLocalizedString("A preset with this name already exists", "Label.");
        case NameProblem::none: break;
    }
    return {};
}

// A row with the line under it that holds the row's validation messages. While none shows,
// the first one stands there hidden, so the line keeps its height and the sheet's buttons
// stay put as messages come and go.
View withMessages(View row, std::initializer_list<std::pair<bool, View>> messages) {
    // The list of messages must not be empty, because the placeholder is taken from its first
    // element. For example, in the white point row with X out of range and Y in range, only the X
    // message is kept. With both in range, the X message is added hidden instead.
    std::vector<View> shown;
    for (const auto& [isShown, message] : messages)
        if (isShown) shown.push_back(message);
    // The placeholder is added only when no message is shown, so the line never holds both a
    // visible message and a hidden one.
    if (shown.empty()) shown.push_back(messages.begin()->second.hidden());
    // The row goes first, stretched to the full width and aligned to the leading edge, so rows
    // with and without messages line up.
    shown.insert(shown.begin(), row.frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity,
                                                            .alignment = zentra::Alignment::leading()}));
    return zentra::VStack(zentra::HorizontalAlignment::leading, kMessageSpacing, std::move(shown));
}

}  // namespace

// The same caption font and red color are used for both single messages and range messages,
// because rangeMessage wraps its stack in this too.
View HelpText(View message) { return message.font(zentra::Font::caption).foregroundStyle(zentra::SystemColor::red); }

// The name field has a fixed height. Its message line asks the model for the broken rule only
// while the name is invalid.
View EditPresetView::nameRows() const {
    const auto& m = model;
    auto name = zentra::TextField(
                    "", bindModel<std::string>(m, &EditPresetViewModel::nameText, &EditPresetViewModel::setNameText))
                    .accessibilityIdentifier("presetName")
                    .frame(std::nullopt, kNameFieldHeight);
    // The description's box holds several lines: long text wraps within it and scrolls down.
    auto description = zentra::TextField("",
                                         bindModel<std::string>(m, &EditPresetViewModel::descriptionText,
                                                                &EditPresetViewModel::setDescriptionText),
                                         std::nullopt, zentra::TextFieldAxis::vertical)
                           .accessibilityIdentifier("presetDescription")
                           .frame(zentra::FrameSpec{.idealWidth = kDescriptionIdealWidth,
                                                    .minHeight = kDescriptionFieldHeight,
                                                    .maxHeight = kDescriptionFieldHeight,
                                                    .alignment = zentra::Alignment::top()});
    // While the name is valid, the hidden placeholder is still built from the empty-name text.
    // Using nameProblem() there would give none, hence an empty text, and the line would lose its
    // height.
    return zentra::Group({
        withMessages(zentra::HStack(zentra::VerticalAlignment::center, std::nullopt,
                                    {zentra::Text(ZqLocalizedString("Preset Name", "Text field title.")), name}),
                     {{!m->nameTextValid(), HelpText(zentra::Text(nameMessage(
                                                m->nameTextValid() ? NameProblem::empty : m->nameProblem())))}}),
        withMessages(
            zentra::HStack(zentra::VerticalAlignment::top, std::nullopt,
                           {zentra::Text(ZqLocalizedString("[PRESET] Description", "Text field title.")), description}),
            {{!m->descriptionTextValid(),
              HelpText(zentra::Text(ZqLocalizedString("Preset description exceeds maximum length", "Label.")))}}),
    });
}

// The x and y fields are editable only while the chosen white point is custom. Their labels are
// dimmed to the tertiary level otherwise, so they read as unavailable along with the fields.
View EditPresetView::whitePointRows() const {
    const auto& m = model;
    const auto& v = m->validator();
    const bool custom = m->presetData().whitepoint == WqsWhitePoint::custom;
    const auto coordinateStyle = custom ? zentra::HierarchicalLevel::primary : zentra::HierarchicalLevel::tertiary;
    // The allowed range texts are computed from the validator's bounds. Each one serves as that
    // field's tooltip and as the text beside its out-of-range message.
    const std::string xRange = decimalRangeText(v.customWhitePointX.lowerBound, v.customWhitePointX.upperBound, 6, 4);
    const std::string yRange = decimalRangeText(v.customWhitePointY.lowerBound, v.customWhitePointY.upperBound, 6, 4);
    // The gamut picker lists only the color spaces the validator allows. Its visible label is
    // hidden because the row's own Text names it, and the accessibility label keeps the title for
    // assistive reading.
    auto gamut =
        zentra::Picker<WqsPresetColorSpace>(
            zentra::EmptyView(),
            bindModel<WqsPresetColorSpace>(m, &EditPresetViewModel::colorSpace, &EditPresetViewModel::setColorSpace),
            options(m->supportedColorSpaces()))
            .labelsHidden()
            .accessibilityLabel(ZqLocalizedString("Color Gamut", "Picker title."));
    auto whitePoint = zentra::Picker<WqsWhitePoint>(zentra::EmptyView(),
                                                    bindModel<WqsWhitePoint>(m, &EditPresetViewModel::whitePoint,
                                                                             &EditPresetViewModel::setWhitePoint),
                                                    options(m->supportedWhitePoints()))
                          .labelsHidden()
                          .accessibilityLabel(ZqLocalizedString("White Point", "Picker title."));
    auto x =
        numericField(
            "", bindModel<std::string>(m, &EditPresetViewModel::customWPXText, &EditPresetViewModel::setCustomWPXText),
            kWhitePointFieldWidth, xRange, "whitePointX")
            .disabled(!custom);
    auto y =
        numericField(
            "", bindModel<std::string>(m, &EditPresetViewModel::customWPYText, &EditPresetViewModel::setCustomWPYText),
            kWhitePointFieldWidth, yRange, "whitePointY")
            .disabled(!custom);
    // The gamut row has no message line. The white point row carries the X message first, so X is
    // the hidden placeholder when both coordinates are in range.
    return zentra::Group({
        zentra::HStack(zentra::VerticalAlignment::center, std::nullopt,
                       {zentra::Text(ZqLocalizedString("Color Gamut", "Picker title.")), gamut}),
        withMessages(
            zentra::HStack(
                zentra::VerticalAlignment::center, std::nullopt,
                {zentra::Text(ZqLocalizedString("White Point", "Picker title.")).fixedSize(), whitePoint,
                 zentra::Text(ZqLocalizedString("[WHITE POINT] x", "Label.")).foregroundStyle(coordinateStyle), x,
                 zentra::Text(ZqLocalizedString("[WHITE POINT] y", "Label.")).foregroundStyle(coordinateStyle), y}),
            {{!m->customWPXTextValid(), rangeMessage("Custom white point X value out of range", xRange)},
             {!m->customWPYTextValid(), rangeMessage("Custom white point Y value out of range", yRange)}}),
    });
}

// The transfer function picker offers only the SDR functions, because the model filters the HDR
// ones out of its list.
View EditPresetView::transferFunctionRows() const {
    const auto& m = model;
    const auto& v = m->validator();
    const std::string powerRange = decimalRangeText(v.purePower.lowerBound, v.purePower.upperBound, 4, 2);
    const std::string gammaRange = decimalRangeText(v.systemGammaBoost.lowerBound, v.systemGammaBoost.upperBound, 4, 2);
    auto transfer =
        zentra::Picker<WqsEOTFStandard>(zentra::EmptyView(),
                                        bindModel<WqsEOTFStandard>(m, &EditPresetViewModel::SDRTransferFunction,
                                                                   &EditPresetViewModel::setSDRTransferFunction),
                                        options(m->supportedSDRTransferFunctions()))
            .labelsHidden()
            .accessibilityLabel(ZqLocalizedString("SDR Transfer Function", "Picker title."));
    // The pure-power field appears only while pure power is the chosen function. Its validity flag
    // is still listed, but the model marks it valid whenever another function is picked.
    auto purePower = numericField(
        "", bindModel<std::string>(m, &EditPresetViewModel::purePowerText, &EditPresetViewModel::setPurePowerText),
        kGammaFieldWidth, powerRange, "purePower");
    // The host gamma field stays visible but is disabled while the boost toggle is off. In that
    // state the model clears the record's value and counts the text as valid.
    auto gamma = numericField("",
                              bindModel<std::string>(m, &EditPresetViewModel::hostSystemGammaText,
                                                     &EditPresetViewModel::setHostSystemGammaText),
                              kGammaFieldWidth, gammaRange, "hostSystemGamma")
                     .disabled(!m->applySystemGammaBoost());
    return zentra::Group({
        withMessages(zentra::HStack(zentra::VerticalAlignment::center, std::nullopt,
                                    {zentra::Text(ZqLocalizedString("SDR Transfer Function", "Label.")), transfer,
                                     zentra::when(m->SDRTransferFunction() == WqsEOTFStandard::purePower, purePower)}),
                     {{!m->purePowerTextValid(), rangeMessage("Pure power gamma out of range", powerRange)}}),
        withMessages(zentra::HStack(zentra::VerticalAlignment::center, std::nullopt,
                                    {zentra::Toggle(ZqLocalizedString("Apply System Gamma Boost", "Toggle title."),
                                                    bindModel<bool>(m, &EditPresetViewModel::applySystemGammaBoost,
                                                                    &EditPresetViewModel::setApplySystemGammaBoost)),
                                     gamma}),
                     {{!m->hostSystemGammaTextValid(), rangeMessage("Host system gamma out of range", gammaRange)}}),
    });
}

// HDR controls appear only when the validator has an HDR luminance range. The toggle's wording
// depends on whether the display supports PQ for HDR.
View EditPresetView::luminanceRows() const {
    const auto& m = model;
    const auto& v = m->validator();
    const bool hasHDR = v.hdrLuminance.has_value();
    const std::string hdrTitle = v.supportsPQforHDR ? ZqLocalizedString("Enable PQ for HDR Content", "Toggle title.")
                                                    : ZqLocalizedString("Enable HDR Content", "Toggle title.");
    // HDR can be turned on only while local dimming is on. The dimming toggle below is disabled
    // while HDR is on. Together these mean dimming cannot be switched off underneath an enabled
    // HDR.
    auto hdrToggle = zentra::Toggle(hdrTitle, bindModel<bool>(m, &EditPresetViewModel::enableHDR,
                                                              &EditPresetViewModel::setEnableHDR))
                         .disabled(!m->enableLocalDimming());
    // The dimming toggle is shown only when the validator reports global backlight support. The
    // model stores the opposite of this toggle as the record's global backlight flag.
    auto dimmingToggle = zentra::Toggle(ZqLocalizedString("Local Dimming", "picker title."),
                                        bindModel<bool>(m, &EditPresetViewModel::enableLocalDimming,
                                                        &EditPresetViewModel::setEnableLocalDimming))
                             .disabled(m->enableHDR());
    const std::string sdrLabel = ZqLocalizedString("SDR", "Text field title.");
    const std::string hdrLabel = ZqLocalizedString("HDR", "Text field title.");
    // The range texts come from the model rather than being computed here. They already follow the
    // white-point-corrected ceiling.
    auto sdr = numericField(
        sdrLabel, bindModel<std::string>(m, &EditPresetViewModel::SDRLumText, &EditPresetViewModel::setSDRLumText),
        kLuminanceFieldWidth, m->SDRRangeText(), "sdrLuminance");
    auto hdr = numericField(
        hdrLabel, bindModel<std::string>(m, &EditPresetViewModel::HDRLumText, &EditPresetViewModel::setHDRLumText),
        kLuminanceFieldWidth, m->HDRRangeText(), "hdrLuminance");
    // The HDR label and field appear only when HDR is both supported and enabled. The SDR field is
    // always shown.
    const bool showsHDRField = hasHDR && m->enableHDR();
    // The HDR message comes first, so it is the hidden placeholder. The third message flags an SDR
    // maximum above the HDR maximum, even when both values are in range on their own.
    return zentra::Group({
        zentra::when(hasHDR, hdrToggle),
        zentra::when(v.supportsGlobalBacklight, dimmingToggle),
        withMessages(
            zentra::HStack(zentra::VerticalAlignment::center, std::nullopt,
                           {zentra::Text(ZqLocalizedString("Maximum Luminance", "Label.")), zentra::Text(sdrLabel), sdr,
                            zentra::when(showsHDRField, zentra::Text(hdrLabel)), zentra::when(showsHDRField, hdr)})
                .padding(zentra::Edges::top, 6),
            {{!m->HDRTextValid(), rangeMessage("HDR max luminance out of range", m->HDRRangeText())},
             {!m->SDRTextValid(), rangeMessage("SDR max luminance out of range", m->SDRRangeText())},
             {m->HDRLessThanSDR(), HelpText(zentra::Text(ZqLocalizedString(
                                       "SDR max luminance must not exceed HDR max luminance", "Label.")))}}),
    });
}

// Each picker is built only when the validator offers a list for it. Otherwise its View stays
// default-constructed in the section.
View EditPresetView::optimizationRows() const {
    const auto& m = model;
    const auto latencyModes = m->supportedLatencyModes();
    const auto optimizations = m->supportedPerceptualOptimizations();
    View latency, backlight;
    if (latencyModes) {
        latency = zentra::Picker<std::optional<WqsLatencyMode>>(
            zentra::Text(ZqLocalizedString("Display Optimization", "Picker title.")),
            bindModel<std::optional<WqsLatencyMode>>(m, &EditPresetViewModel::latencyMode,
                                                     &EditPresetViewModel::setLatencyMode),
            optionalOptions(*latencyModes));
    }
    if (optimizations) {
        backlight =
            zentra::Picker<std::optional<WqsPerceptualOptimization>>(
                zentra::Text(ZqLocalizedString("Backlight Optimization", "Picker title.")),
                bindModel<std::optional<WqsPerceptualOptimization>>(m, &EditPresetViewModel::perceptualOptimization,
                                                                    &EditPresetViewModel::setPerceptualOptimization),
                optionalOptions(*optimizations))
                .padding(zentra::Edges::top, 6);
    }
    return zentra::Section({latency, backlight});
}

// "Cancel" also answers the cancel shortcut and does nothing when no cancel closure is set.
View EditPresetView::buttonRow() const {
    const auto m = model;
    auto cancel = zentra::Button(ZqLocalizedString("Cancel", "Button title."), [m] {
                      if (m->onCancel()) m->onCancel()();
                  }).keyboardShortcut(zentra::KeyboardShortcut::cancelAction());
    // Save checks allFieldsValid again at the moment it is pressed, not only through the disabled
    // state, and then hands the model itself to the save closure. The default-action shortcut
    // makes Return trigger it.
    auto save = zentra::Button(ZqLocalizedString("Save Preset", "Button title."),
                               [m] {
                                   if (m->allFieldsValid() && m->onSave()) m->onSave()(m);
                               })
                    .keyboardShortcut(zentra::KeyboardShortcut::defaultAction())
                    .disabled(!m->allFieldsValid());
    return zentra::HStack({zentra::HelpLink(kEditHelpAnchor), zentra::Spacer(), cancel, save});
}

// The four groups of rows are separate sections. The optimization section is already a Section, so
// it goes in as is.
View EditPresetView::body() const {
    // The form's sections stand where the blank gaps between its groups of rows are.
    auto form =
        zentra::Form({zentra::Section({nameRows()}), zentra::Section({whitePointRows(), transferFunctionRows()}),
                      zentra::Section({luminanceRows()}), optimizationRows()})
            .padding(zentra::Edges::bottom);
    // The calibration-space note is shown only for models made with presetsUseOO set.
    auto note = zentra::when(
        model->presetsUseOO(),
        zentra::Text(ZqLocalizedStringFromTable("This preset uses industry standard calibration space CIE 1931.",
                                                "Localizable-Q903", "Label."))
            .fontWeight(zentra::FontWeight::light));
    // The sheet takes the stack's ideal width, or the window's where that is narrower; in a
    // window too short for the whole sheet the form scrolls; the buttons stay in sight.
    return zentra::VStack(zentra::HorizontalAlignment::center, std::nullopt, {form, note, buttonRow()}).padding();
}

}  // namespace displays
