/*
 * Builds the resolution row of a display's page from its ResolutionModule: an optional
 * dynamic-resolution toggle, then either a grid of chiclets with a title row and hover captions or
 * a list of labelled resolutions, followed by the scaled-resolution alert and a performance note.
 * The chiclet, halo and fade-line pictures are drawn in code as small bitmaps and registered as
 * named assets, which the grid later refers to by name. Every view reads the module when its body
 * is built, and user actions go straight back to module methods. Grid or list depends on both the
 * advanced settings controller and the module's own preference.
 */
#include "modes/ResolutionModuleView.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "core/KeyboardModifierMonitor.h"
#include "core/ModifierFlags.h"
#include "modes/ModeRules.h"

#include "platform/basilon/ZqLocalizedString.h"
#include "platform/windowserver/Jvs.h"
#include "platform/windowserver/Wqs.h"

#include <algorithm>
#include <string>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// Fixed width of the "Larger Text" and "More Space" titles, so a long localisation wraps inside it
// instead of widening the end columns.
constexpr double kTitleWidth = 75;

// Any nonzero answer from the window server counts as a safe boot.
bool isSafeBoot() { return JvsServerOperationState(kJvsServerOperationStateSafeBoot) != 0; }

// Index 0 is the last string, so the grid shows the strings in reverse. With {"A","B","C"}, index
// 0 gives "C" and index 2 gives "A". An index outside the strings gives none.
std::optional<std::string> representedResolution(const ResolutionModule& model, std::int64_t index) {
    const auto& strings = model.resolutionStringsForCurrentView();
    const auto count = static_cast<std::int64_t>(strings.size());
    if (index < 0 || index >= count) return std::nullopt;
    return strings[static_cast<std::size_t>(count - 1 - index)];
}

// The grid appears only when the advanced settings do not force the list and the module prefers
// chiclets; otherwise the list is shown.
bool showsGrid(const ResolutionModule& model) {
    return !DisplayAdvancedSettingsController::shared()->showResolutionsAsList() && model.preferChicletView();
}

View endTitle(const std::string& text, bool dimmed) {
    auto title = zentra::Text(text)
                     .font(zentra::Font::subheadline)
                     .multilineTextAlignment(zentra::TextAlignment::center)
                     .frame(kTitleWidth, std::nullopt)
                     .accessibilityHidden();
    // A dimmed title uses the secondary level; otherwise it keeps the default style.
    return dimmed ? title.foregroundStyle(zentra::HierarchicalLevel::secondary) : title;
}

// A fade line from its own cell across the `span` cells from there: one line, drawn whole
// over the grid's spacing between them (the cells it spans hold nothing).
View fadeLine(const char* image, std::int64_t span) {
    // The line has to cover the gaps between spanned cells as well as the cells themselves, so
    // this value must match the grid's real spacing or the line comes out short or long.
    constexpr double kGridSpacing = 8;  // the grid's default spacing between columns
    // A span below 1 is treated as 1, which keeps the width positive.
    const double cells = static_cast<double>(std::max<std::int64_t>(span, 1));
    return zentra::GeometryReader([image, cells](const zentra::GeometryProxy& cell) {
               // For example, cells 60 points wide with a span of 3 give 60·3 + 8·2 = 196 points.
               const double width = cell.size().width * cells + kGridSpacing * (cells - 1);
               return zentra::Image(image).resizable().frame(width, 1.0);
           })
        .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity, .minHeight = 1, .maxHeight = 1})
        .accessibilityHidden();
}

// Pixels of a small drawing, premultiplied ARGB.
std::shared_ptr<zentra::Bitmap> canvas(int width, int height, std::uint32_t fill) {
    auto bitmap = std::make_shared<zentra::Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    // Scale 2 marks the pixels as two per point, which is what halvedPicture in
    // registerResolutionArtwork expects.
    bitmap->scale = 2;
    // Every pixel starts as `fill`; 0 is fully transparent.
    bitmap->pixels.assign(static_cast<std::size_t>(width * height), fill);
    return bitmap;
}

void fillRect(zentra::Bitmap& bitmap, int x0, int y0, int x1, int y1, std::uint32_t colour) {
    // The rectangle is half-open ([x0,x1) × [y0,y1)) and clipped to the bitmap, so coordinates
    // past an edge are safe.
    for (int y = std::max(0, y0); y < std::min(bitmap.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(bitmap.width, x1); ++x)
            bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)] = colour;
}

// A screen with lines of text: the more space, the smaller and more numerous the lines.
std::shared_ptr<const zentra::Bitmap> drawChiclet(int level) {
    constexpr int kWidth = 112, kHeight = 80;
    auto bitmap = canvas(kWidth, kHeight, 0);
    // Outer dark bezel, then a blue screen 4 pixels inside it.
    fillRect(*bitmap, 8, 8, kWidth - 8, kHeight - 12, 0xff3a3a3c);
    fillRect(*bitmap, 12, 12, kWidth - 12, kHeight - 16, 0xff9fc7f0);
    // "Resolution" + n is the leftmost chiclet of n, the one under "Larger Text": the higher
    // the level, the larger the text.
    const int lineHeight = 4 + level;
    // Lines are lineHeight tall with an equal gap and stop 20 pixels above the bottom. Level 1
    // (height 5) draws lines at y = 18, 28, 38 and 48, four lines; level 5 (height 9) draws lines
    // at 18 and 36 only. The (y % 3) term shortens some lines so they look like ragged text.
    for (int y = 18; y + lineHeight < kHeight - 20; y += lineHeight * 2)
        fillRect(*bitmap, 18, y, kWidth - 18 - (y % 3) * 6, y + lineHeight, 0xff2c5d8f);
    // The stand below the screen.
    fillRect(*bitmap, kWidth / 2 - 10, kHeight - 12, kWidth / 2 + 10, kHeight - 6, 0xff3a3a3c);
    return bitmap;
}

std::shared_ptr<const zentra::Bitmap> drawHalo(std::uint32_t colour) {
    // Twelve pixels larger than a chiclet in each dimension, so the halo surrounds it.
    auto bitmap = canvas(124, 92, 0);
    fillRect(*bitmap, 0, 0, 124, 92, colour);
    // Clearing the inside leaves a 5-pixel frame of `colour`.
    fillRect(*bitmap, 5, 5, 119, 87, 0);
    return bitmap;
}

std::shared_ptr<const zentra::Bitmap> drawFade(bool towardsLeft) {
    auto bitmap = canvas(64, 2, 0);
    for (int x = 0; x < 64; ++x) {
        const int ramp = towardsLeft ? x : 63 - x;
        // Alpha climbs from 40 to 40 + 63·3 = 229 along the ramp. With towardsLeft the ramp is x,
        // so the left end is the faintest.
        const std::uint32_t alpha = static_cast<std::uint32_t>(40 + ramp * 3);
        // Premultiplied mid-grey: each colour channel is 0x80 scaled by alpha, so every channel
        // stays at or below alpha.
        const std::uint32_t grey = alpha * 0x80 / 0xff;
        const std::uint32_t pixel = (alpha << 24) | (grey << 16) | (grey << 8) | grey;
        for (int y = 0; y < 2; ++y) bitmap->pixels[static_cast<std::size_t>(y * 64 + x)] = pixel;
    }
    return bitmap;
}

}  // namespace

// The artwork is drawn for two pixels a point; a screen at one pixel a point keeps only its
// halved copy, and the full drawing is made when a denser screen shows it.
void registerResolutionArtwork() {
    const auto add = [](const std::string& name, std::function<std::shared_ptr<const zentra::Bitmap>()> draw) {
        // An asset that is already registered is kept, so later calls only perform lookups and the
        // drawing lambdas never run again.
        if (!zentra::asset(name)) zentra::registerAsset(name, zentra::halvedPicture(std::move(draw)));
    };
    // One chiclet picture for each level up to kMaxChiclets, named "Resolution1" onwards.
    for (int level = 1; level <= kMaxChiclets; ++level)
        add("Resolution" + std::to_string(level), [level] { return drawChiclet(level); });
    add("Selected", [] { return drawHalo(0xff0a84ff); });
    add("Hover", [] { return drawHalo(0x80808080); });
    add("FadeLineL", [] { return drawFade(true); });
    add("FadeLineR", [] { return drawFade(false); });
}

View ResolutionSpaceButton::body() const {
    const auto module = model;
    const auto resolution = representedResolution(*module, representedIndex);
    const auto modes = module->modesModel();
    // The module decides which grid positions safe boot disables; a modes model that blocks
    // interaction disables every chiclet too.
    const bool safeBootDisabled = module->shouldDisableChicletForSafeMode(representedIndex);
    const bool disabled = safeBootDisabled || (modes && modes->disableInteraction());
    // The hover state is copied into the hover handler so that handler can write it.
    const auto hoverState = hover;
    std::vector<View> layers;
    // The selection halo takes precedence over the hover halo; an index without a resolution never
    // counts as selected.
    if (resolution && *resolution == module->selectedResolution()) {
        layers.push_back(zentra::Image("Selected"));
    } else if (hover.get()) {
        layers.push_back(zentra::Image("Hover"));
    }
    // chicletImageName can give no image, in which case only the halo layer, if any, is drawn.
    if (const auto image = chicletImageName(nChiclets, representedIndex)) layers.push_back(zentra::Image(*image));
    auto label = zentra::ZStack(std::move(layers)).accessibilityHidden();
    return zentra::Button(label,
                          [module, resolution] {
                              // Clicking a chiclet that has no resolution does nothing.
                              if (resolution) module->selectResolution(*resolution);
                          })
        .buttonStyle(zentra::ButtonStyleKind::plain)
        .onHover([module, resolution, hoverState, disabled](bool inside) {
            // While disabled, the hover halo is switched off but the module's hovered resolution
            // is left as it is.
            if (disabled) {
                hoverState.set(false);
                return;
            }
            hoverState.set(inside);
            // Leaving the chiclet clears the hovered resolution, which hides its caption.
            module->setHoveredResolution(inside ? resolution : std::nullopt);
        })
        .accessibilityLabel(module->labelForResolution(resolution.value_or("")))
        .allowsHitTesting(!disabled)
        .disabled(disabled);
}

namespace {

// One cell of the row of titles under the chiclets.
View titleCell(const TitleCell& cell) {
    // Spacer cells and any kind not listed here fall through to a plain Spacer.
    switch (cell.kind) {
        case TitleCellKind::largerText:
            return endTitle(ZqLocalizedString("Larger Text", "Title for the lowest resolution chiclet"), false);
        case TitleCellKind::moreSpace:
            // In safe boot the high end is dimmed to match the chiclets it disables.
            return endTitle(ZqLocalizedString("More Space", "Title for the highest resolution chiclet"), isSafeBoot());
        case TitleCellKind::defaultTitle:
            return zentra::Text(ZqLocalizedString("Default", "Title for the default resolution chiclet"))
                .font(zentra::Font::subheadline)
                .fontWeight(zentra::FontWeight::bold)
                .lineLimit(1)
                .fixedSize()
                .accessibilityHidden();
        case TitleCellKind::fadeLineLeft:
        case TitleCellKind::fadeLineRight:
            // The fade image is stretched over `span` cells by fadeLine.
            return fadeLine(cell.kind == TitleCellKind::fadeLineLeft ? "FadeLineL" : "FadeLineR", cell.span);
        case TitleCellKind::spacer: break;
    }
    return zentra::Spacer();
}

// The resolution under a chiclet, seen only while the pointer is over that chiclet.
View hoverCaption(const std::string& resolution, bool hovered) {
    // The caption is always laid out and only its opacity changes, so the grid's rows keep their
    // height whether or not anything is hovered.
    return zentra::Text(resolution)
        .font(zentra::Font::footnote)
        .foregroundStyle(zentra::HierarchicalLevel::secondary)
        .lineLimit(1)
        .padding(zentra::Edges::bottom, -7)
        .accessibilityHidden()
        .opacity(hovered ? 1.0 : 0.0);
}

}  // namespace

View ResolutionChicletView::body() const {
    const auto module = controller;
    const auto& strings = module->resolutionStringsForCurrentView();
    const auto n = nChiclets;
    std::vector<View> cells;
    // visibleChiclets decides how many of the n chiclets are built.
    const auto shown = visibleChiclets(n);
    // Cells are added as three runs (buttons, titles, captions), and the grid places them in order
    // across its columns.
    for (std::int64_t i = 0; i < shown; ++i) {
        cells.push_back(
            View(ResolutionSpaceButton{module, i, n}).padding(zentra::Edges::top, 2).padding(zentra::Edges::bottom, 5));
    }
    // Titles: a fade line reaches over the cells it spans.
    for (const auto& cell : chicletTitleRow(n, module->defaultResolutionIndex())) cells.push_back(titleCell(cell));
    const auto hovered = module->hoveredResolution();
    for (std::int64_t i = 0; i < shown; ++i) {
        if (const auto resolution = representedResolution(*module, i))
            cells.push_back(hoverCaption(*resolution, hovered == *resolution));
    }
    // At least one column, so an empty string list still produces a valid grid.
    const int columns = static_cast<int>(std::max<std::size_t>(strings.size(), 1));
    return zentra::LazyVGrid(columns, 10, std::nullopt, std::move(cells));
}

View ViewToggleModifier::apply(View content) const {
    const auto module = model;
    const auto modes = module->modesModel();
    // Without a modes model the display counts as already at its default mode.
    const bool atDefault = !modes || modes->currentModeNumber() == modes->defaultModeNumber();
    // With no grid to switch to and no default to return to, the menu would be empty, so the
    // content is returned unchanged.
    if (!module->allowChicletView() && atDefault) return content;
    const bool showAsList = DisplayAdvancedSettingsController::shared()->showResolutionsAsList();
    const bool allowGrid = module->allowChicletView();
    // The menu captures values read now; it reflects the state from when this view was built.
    auto menu = [module, modes, showAsList, allowGrid, atDefault] {
        std::vector<View> items;
        if (allowGrid) {
            items.push_back(zentra::Button(showAsList ? ZqLocalizedString("Show Thumbnails", "Menu item")
                                                      : ZqLocalizedString("Show List", "Menu item"),
                                           [module] { module->toggleShowAsList(); }));
        }
        if (!atDefault) {
            items.push_back(
                zentra::Button(ZqLocalizedString("Select Default Mode", "Menu item, reset display to the default mode"),
                               [module, modes] {
                                   if (modes) modes->selectDefaultMode();
                                   // After returning to the default mode, the selection is set to
                                   // match the mode the display now reports.
                                   module->setSelectedResolution(module->currentResolutionString());
                               }));
        }
        return zentra::Group(std::move(items));
    };
    // The modifier keys are read once, at build time, so the overlay's hit testing only changes
    // when the view is rebuilt.
    const bool optionHeld = includesOption(KeyboardModifierMonitor::shared()->flags());
    // A clear overlay that catches clicks only while Option is held, so an Option-click toggles
    // grid and list instead of selecting.
    auto overlay = zentra::ColorView(zentra::Color::clear())
                       .contentShape(zentra::Shape::rectangle())
                       .onTapGesture([module, allowGrid] {
                           if (allowGrid) module->toggleShowAsList();
                       })
                       .allowsHitTesting(optionHeld);
    return content.contentShape(zentra::Shape::rectangle()).contextMenu(menu).overlay(overlay);
}

namespace {

// The toggle that lets a shared screen's viewer set the resolution, where the display allows it.
View dynamicResolutionToggle(const std::shared_ptr<ResolutionModule>& module) {
    return zentra::Toggle(
        zentra::LabelGroup(ZqLocalizedString("Dynamic resolution", ""),
                           ZqLocalizedString("Display resolution will automatically match the size of screen "
                                             "share viewer.",
                                             "")),
        zentra::Binding<bool>([module] { return module->isDynamicGeometryEnabled(); },
                              [module](bool on) { module->setDynamicGeometryEnabled(on); }));
}

View resolutionGrid(const std::shared_ptr<ResolutionModule>& module, std::int64_t count) {
    // A grid without strings would be an empty box: nothing is shown instead.
    if (count == 0) return zentra::EmptyView();
    return View(ResolutionChicletView{module, count})
        .padding(zentra::Edges::top, 7)
        .padding(zentra::Edges::bottom, 4)
        .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity});
}

// The list's selection: the row of the bound resolution.
zentra::Binding<std::optional<zentra::ViewId>> listSelection(const std::shared_ptr<ResolutionModule>& module) {
    // The list's rows carry the resolution string as their id, so converting between string and id
    // in both directions loses nothing.
    const auto bound = module->boundSelectedResolution();
    return zentra::Binding<std::optional<zentra::ViewId>>(
        [bound]() -> std::optional<zentra::ViewId> {
            const auto value = bound.get();
            if (!value) return std::nullopt;
            return zentra::ViewId(*value);
        },
        [bound](std::optional<zentra::ViewId> id) {
            // Clearing the list selection passes none on to the bound resolution unchanged.
            bound.set(id ? std::optional<std::string>(id->text()) : std::nullopt);
        });
}

View resolutionList(const std::shared_ptr<ResolutionModule>& module) {
    const auto modes = module->modesModel();
    // When the modes model blocks interaction, the rows are drawn in the secondary style.
    const bool dimmed = modes && modes->disableInteraction();
    std::vector<View> listRows;
    for (const auto& resolution : module->resolutionStringsForCurrentView()) {
        // Each row gets the grid/list context menu, so it is available from any row.
        listRows.push_back(ViewToggleModifier{module}
                               .apply(zentra::Text(module->labelForResolution(resolution))
                                          .foregroundStyle(dimmed ? zentra::HierarchicalLevel::secondary
                                                                  : zentra::HierarchicalLevel::primary))
                               .id(zentra::ViewId(resolution)));
    }
    // The "Show all resolutions" toggle sits below the list and writes straight to the module,
    // which decides which strings follow.
    return zentra::VStack(
        {zentra::HStack(zentra::VerticalAlignment::top, std::nullopt,
                        {zentra::List(std::move(listRows), listSelection(module))}),
         zentra::Toggle(
             ZqLocalizedString("Show all resolutions", "Toggle label, display all or some screen resolutions."),
             zentra::Binding<bool>([module] { return module->showAllModes(); },
                                   [module](bool all) { module->setShowAllModes(all); }))});
}

// The question asked before a scaled resolution is taken.
zentra::AlertSpec scaledResolutionAlert(const std::shared_ptr<ResolutionModule>& module) {
    zentra::AlertSpec alert;
    alert.title = ZqLocalizedString("Are you sure you want to switch to this scaled resolution?", "Alert, title");
    alert.message = [] {
        return zentra::Text(
            ZqLocalizedString("When using this scaled resolution, some applications may not fit entirely on screen.",
                              "Alert, warning message"));
    };
    // Confirming applies the pending choice through the module; Cancel only clears it.
    alert.actions = [module] {
        return zentra::Group({
            zentra::Button(ZqLocalizedString("Change Resolution", "Button, dismiss alert"),
                           [module] { module->confirmPendingResolution(); }),
            zentra::Button(
                ZqLocalizedString("Cancel", "Button, dismiss alert"),
                [module] { module->setPendingSelectedResolutionString(std::nullopt); }, zentra::ButtonRole::cancel),
        });
    };
    return alert;
}

// The grid or the list, with the grid/list switch and the scaled-resolution question.
View resolutionPicker(const std::shared_ptr<ResolutionModule>& module) {
    const auto count = static_cast<std::int64_t>(module->resolutionStringsForCurrentView().size());
    // The count is passed along so an empty grid can render as nothing.
    View picker = showsGrid(*module) ? resolutionGrid(module, count) : resolutionList(module);
    // The alert is shown while the module requires confirmation, and the alert's dismissal writes
    // false back through this binding.
    zentra::Binding<bool> mustConfirm([module] { return module->userMustConfirmPendingResolution(); },
                                      [module](bool must) { module->setUserMustConfirmPendingResolution(must); });
    const auto selected = DisplaysManager::shared()->selectedDisplay();
    return ViewToggleModifier{module}
        .apply(zentra::VStack(zentra::HorizontalAlignment::leading, std::nullopt, {picker}))
        .id(zentra::ViewId(selected ? static_cast<long long>(selected->displayID()) : 0LL))
        .alert(mustConfirm, scaledResolutionAlert(module));
}

View scaledPerformanceNote() {
    return zentra::Text(
               ZqLocalizedString("Using a scaled resolution may affect performance.", "Warning for scaled performance"))
        .foregroundStyle(zentra::HierarchicalLevel::secondary)
        .font(zentra::Font::subheadline);
}

}  // namespace

View ResolutionModuleView::body() const {
    // Called on every build; after the first, it only looks up existing assets.
    registerResolutionArtwork();
    const auto module = model;
    const auto display = module->display();
    std::vector<View> rows;
    // The toggle is offered only when the window server reports that the display supports dynamic
    // geometry.
    if (display && WqsDisplaySupportsDynamicGeometry(display->displayID()) != 0)
        rows.push_back(dynamicResolutionToggle(module));
    // While dynamic geometry is on, the resolution is set by the viewer, so only the toggle is
    // shown, with neither picker nor note.
    if (module->isDynamicGeometryEnabled()) return zentra::Group(std::move(rows));
    rows.push_back(resolutionPicker(module));
    // The performance note follows the picker only when the module reports a scaled resolution
    // worth warning about.
    if (module->showsScaledPerformanceWarning()) rows.push_back(scaledPerformanceNote());
    return zentra::Group(std::move(rows));
}

}  // namespace displays
