/*
 * Builds the gallery as a form of six sections whose controls read and write the shared
 * GalleryModel through notara::bind, so moving a control changes the model's observed value.
 * GalleryView::body stacks the sections above a footer row. The buttons section only sets the
 * model's show flags, and the sheet, alert, dialog and popover it attaches open from those same
 * flags. The confirmation sheet clears the sheet flag from either of its buttons, closing what
 * Arrange opened. The text and drawing sections take no model and show fixed content.
 */
#include "platform/zentra/gallery/GalleryView.h"

#include "platform/zentra/core/Containers.h"
#include "platform/zentra/core/Controls.h"
#include "platform/zentra/core/Shapes.h"
#include "platform/zentra/core/Stacks.h"
#include "platform/zentra/core/Symbols.h"
#include "platform/zentra/core/Text.h"

namespace zentra::gallery {
namespace {

View footer() {
    // The leading Spacer pushes the button and the help link to the trailing edge of the row.
    return HStack({Spacer(), Button("Advanced…", [] {}), HelpLink("displays-gallery")});
}

}  // namespace

View GalleryView::body() const {
    // The sections appear in list order. The frame keeps the form at least 480 wide and lets it
    // grow without limit in both directions, so it fills its window.
    return Form({View(GallerySettingsSection{model}), View(GalleryChoicesSection{model}),
                 View(GalleryButtonsSection{model}), View(GalleryTextSection{}), View(GalleryDrawingSection{}),
                 View(GalleryTableSection{model})},
                footer())
        .frame(FrameSpec{.minWidth = 480, .maxWidth = kInfinity, .maxHeight = kInfinity});
}

View GallerySettingsSection::body() const {
    // The brightness slider spans 0 to 1 and starts at the model's 0.65. The second slider spans 0
    // to 4 with step 1 and five ticks, one per whole value, so the model's default 2 sits on the
    // middle tick.
    SliderOptions brightness;
    brightness.minimumValueLabel = SystemImage("sun.min");
    brightness.maximumValueLabel = SystemImage("sun.max");
    SliderOptions refresh;
    refresh.step = 1;
    refresh.ticks = {0, 1, 2, 3, 4};
    refresh.minimumValueLabel = Text("Slow");
    refresh.maximumValueLabel = Text("Fast");
    return Section(
        {LabeledContent("Brightness", Slider(notara::bind(model, model->_brightness), 0, 1, brightness)),
         Toggle(LabelGroup("Automatically adjust brightness", "Adjusts to the light around you"),
                notara::bind(model, model->_automaticBrightness))
             .toggleStyle(ToggleStyleKind::switch_),
         Toggle("Ambitint", notara::bind(model, model->_ambitint)).toggleStyle(ToggleStyleKind::switch_),
         LabeledContent("Key repeat", Slider(notara::bind(model, model->_refreshStep), 0, 4, refresh)),
         Toggle("Show in menu bar", notara::bind(model, model->_showsInMenu)).toggleStyle(ToggleStyleKind::checkbox),
         LabeledContent("Preset name", TextField("Name", notara::bind(model, model->_presetName))),
         DatePicker("Dusklume from", notara::bind(model, model->_dusklumeStart))},
        Text("Display"));
}

View GalleryChoicesSection::body() const {
    // Each Option's number is the value written to the bound int. Resolution's default 1 selects
    // "Default for display", and rotation's tags are the degrees 0, 90 and 180. PickerDivider only
    // separates entries and has no value of its own.
    return Section(
        {Picker<int>("Resolution", notara::bind(model, model->_resolution),
                     {Option("Default for display", 1), Option("1920 × 1080", 2), PickerDivider<int>(),
                      Option("Larger Text", 3)}),
         Picker<int>("Appearance", notara::bind(model, model->_appearance),
                     {Option("Light", 0), Option("Dark", 1), Option("Auto", 2)})
             .pickerStyle(PickerStyleKind::segmented),
         Picker<int>("Rotation", notara::bind(model, model->_rotation),
                     {Option("Standard", 0), Option("90°", 90), Option("180°", 180)})
             .pickerStyle(PickerStyleKind::radioGroup),
         LabeledContent("Add display", Menu("Mirror or extend to",
                                            [] {
                                                // The menu content is built by a closure. Its toggle
                                                // uses a constant binding rather than the model, so
                                                // it shows on.
                                                return Group({Button("Reference Monitor", [] {}), Divider(),
                                                              Toggle("Show all", Binding<bool>::constant(true))});
                                            }))},
        Text("Arrangement"));
}

View GalleryButtonsSection::body() const {
    // A local copy of the shared pointer lets each action capture the model by value. The closures
    // then keep the model alive on their own and never reach through this section value, which may
    // not outlive them.
    auto model = this->model;
    auto buttons = HStack({Button("Arrange…", [model] { model->_showSheet.set(true); }).buttonBorderShapeCapsule(),
                           Button("Show Alert…", [model] { model->_showAlert.set(true); }),
                           Button("Options…", [model] { model->_showDialog.set(true); }),
                           Button("Details", [model] { model->_showPopover.set(true); })
                               .popover(notara::bind(model, model->_showPopover),
                                        [] { return Text("Shown over the button it belongs to.").padding(); }),
                           Spacer()});
    // Apply reads the count and writes it back plus one, so each press raises _applyCount by
    // exactly one. The default-action shortcut lets Return press it. The last two progress views
    // are one without a value and one at 0.6, fixed 80 wide with free height.
    auto roles =
        HStack({Button("Apply", [model] { model->_applyCount.set(model->_applyCount.get() + 1); })
                    .keyboardShortcut(KeyboardShortcut::defaultAction()),
                Button(
                    "Remove", [] {}, ButtonRole::destructive),
                Button("Save Preset", [] {}).disabled(), Button("Learn more", [] {}).buttonStyle(ButtonStyleKind::link),
                Spacer(), ProgressView(), ProgressView(0.6).frame(80, std::nullopt)});
    // Each presentation is driven by its model flag. The sheet's content closure builds
    // GalleryConfirmationSheet over the same model, so the sheet can clear _showSheet itself. In
    // AlertSpec the alert passes an empty action list and a message, while the dialog passes
    // actions and an empty message.
    return Section({buttons, roles}, Text("Buttons"))
        .sheet(
            notara::bind(model, model->_showSheet), [] {}, [model] { return View(GalleryConfirmationSheet{model}); })
        .alert(notara::bind(model, model->_showAlert),
               AlertSpec{"Unable to apply the preset", {}, [] { return Text("The display refused the new setting."); }})
        .confirmationDialog(notara::bind(model, model->_showDialog),
                            AlertSpec{"Remove all custom presets?",
                                      [] {
                                          // The destructive and cancel roles let the dialog place
                                          // and style these two buttons; their actions are empty.
                                          return Group({Button(
                                                            "Remove All", [] {}, ButtonRole::destructive),
                                                        Button(
                                                            "Cancel", [] {}, ButtonRole::cancel)});
                                      },
                                      {}});
}

View GalleryTextSection::body() const {
    // One symbol per name from symbolNames, each with its own name as help text, all laid in a
    // single row.
    std::vector<View> symbols;
    for (std::string_view name : symbolNames())
        symbols.push_back(SystemImage(std::string(name)).help(std::string(name)));
    return Section(
        {Text("Headline text").font(Font::headline),
         Text("Body text wraps onto as many lines as it needs when the row is narrower than the sentence.")
             .font(Font::body),
         Text("Subheadline, secondary").font(Font::subheadline).foregroundStyle(HierarchicalLevel::secondary),
         MarkdownText("Footnote with **bold** words").font(Font::footnote),
         Text("A very long display name that is truncated in the middle of the line")
             .lineLimit(1)
             .truncationMode(TruncationMode::middle),
         Label("Built-in Display", "display"), HStack(symbols)},
        Text("Text and symbols"));
}

View GalleryDrawingSection::body() const {
    // Both gradient stops use the same colour, at the corners (0, 0) and (1, 1).
    LinearGradient gradient{{{SystemColor::quinaryLabel, 0, 0}, {SystemColor::quinaryLabel, 1, 1}}};
    // Draws a triangle inset 4 on each side. At 64 by 40 its corners are (4, 36), (32, 4) and (60,
    // 36). It is filled with the accent at 0.3 opacity, then stroked at full accent 1.5 wide.
    auto canvas = Canvas([](GraphicsContext& context, Size size) {
        Path path;
        path.move({4, size.height - 4});
        path.line({size.width / 2, 4});
        path.line({size.width - 4, size.height - 4});
        path.close();
        context.fill(path, Paint(SystemColor::accent).withOpacity(0.3));
        context.stroke(path, Paint(SystemColor::accent), StrokeStyle{.lineWidth = 1.5});
    });
    return Section(
        {HStack({Fill(Shape::roundedRectangle(8, CornerStyle::continuous), Paint(Color::black())).frame(64, 40),
                 StrokeBorder(Shape::capsule(), Paint(SystemColor::accent), StrokeStyle{.lineWidth = 2}).frame(64, 28),
                 Fill(Shape::circle(), Paint(SystemColor::green)).frame(24, 24),
                 ColorView(Paint(gradient)).frame(64, 40), canvas.frame(64, 40), Spacer()})},
        Text("Drawing"));
}

View GalleryTableSection::body() const {
    struct Preset {
        std::string name;
        std::string kind;
        bool shown;
    };
    // The list is static, so it is built once and shared by every evaluation of the table.
    static const std::vector<Preset> presets = {
        {"Reference Display (P3-500 nits)", "Default", true},
        {"Photography (P3-D65)", "Reference", true},
        {"Internet & Web (sRGB)", "Reference", false},
        {"My Print Proof", "Custom", true},
    };
    // Column widths are 100, flexible (nullopt) and 90. The toggle shows each preset's shown flag
    // through a constant binding, so clicks do not change it.
    std::vector<TableColumn<Preset>> columns = {
        {"Show in Menu", [](const Preset& p) { return Toggle("", Binding<bool>::constant(p.shown)).labelsHidden(); },
         100},
        {"Preset", [](const Preset& p) { return Text(p.name); }, std::nullopt},
        {"Type", [](const Preset& p) { return Text(p.kind).foregroundStyle(HierarchicalLevel::secondary); }, 90},
    };
    return Section(
        {Table(
             presets, [](const Preset& p) { return p.name; }, columns, notara::bind(model, model->_selectedPreset))
             .frame(FrameSpec{.minHeight = 120, .idealHeight = 130})},
        Text("Presets"));
}

View GalleryConfirmationSheet::body() const {
    auto model = this->model;
    // Both buttons run this one closure, so Revert and Confirm each just close the sheet.
    auto close = [model] { model->_showSheet.set(false); };
    return VStack(
               HorizontalAlignment::center, std::nullopt,
               {Text("Confirm new display setting").font(Font::headline).padding(Edges::bottom, 8),
                Text("Click Confirm to use the new display setting. Click Revert to revert to the previous "
                     "display setting."),
                Text("Will automatically revert in 15 seconds.").padding(Edges::bottom, 8),
                HStack({Button("Revert", close, ButtonRole::cancel)
                            .keyboardShortcut(KeyboardShortcut::defaultAction())
                            .buttonBorderShapeCapsule()
                            .frame(FrameSpec{.maxWidth = kInfinity}),
                        Button("Confirm", close).buttonBorderShapeCapsule().frame(FrameSpec{.maxWidth = kInfinity})})})
        .padding(20)
        .frame(FrameSpec{.idealWidth = 400});
}

}  // namespace zentra::gallery
