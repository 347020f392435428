/*
 * Builds the Arrange Displays sheet. A semibold header and localized instructions sit above the
 * arrangement canvas, and a Done button below it clears the presented binding. The sheet is capped
 * at kSheetWidth and aligned leading.
 */
#include "arrangement/ArrangementSheet.h"

#include "arrangement/ArrangementView.h"

#include "platform/basilon/ZqLocalizedString.h"

namespace displays {

namespace {

using zentra::View;

// The sheet's width where the window has room for it; a narrower sheet gives its content
// the width it has, and the canvas shrinks with it.
constexpr double kSheetWidth = 570;

}  // namespace

View ArrangementSheet::body() const {
    // The closure captures the binding, not the view, so Done can close the sheet.
    const auto presented = isPresented;
    return zentra::VStack(
               zentra::HorizontalAlignment::leading, std::nullopt,
               {zentra::VStack(zentra::HorizontalAlignment::leading, std::nullopt,
                               {zentra::Text(basilon::localized("Arrange Displays", "Header"))
                                    .fontWeight(zentra::FontWeight::semibold),
                                zentra::Text(basilon::localized(
                                    "To rearrange displays, drag them to the desired position. To mirror displays, "
                                    "hold Option while dragging them on top of each other. To relocate the menu bar, "
                                    "drag it to a different display.",
                                    "Descriptive text"))})
                    .padding(zentra::Edges::horizontal, 10),
                zentra::VStack(zentra::HorizontalAlignment::trailing, std::nullopt,
                               {View(ArrangementView{.covered = covered}).padding(zentra::Edges::bottom, 10),
                                zentra::Button(buttonLabel("Done"), [presented] { presented.set(false); })
                                    .keyboardShortcut(zentra::KeyboardShortcut::defaultAction())})})
        .frame(zentra::FrameSpec{
            .idealWidth = kSheetWidth, .maxWidth = kSheetWidth, .alignment = zentra::Alignment::leading()})
        .padding();
}

}  // namespace displays
