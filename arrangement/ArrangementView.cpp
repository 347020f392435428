/*
 * Builds the arrangement canvas from the shared ArrangementProxy model. ArrangementView keeps one
 * ArrangementCanvas in its state and makes a CanvasTile for each display proxy, in reading order.
 * Each CanvasTile wraps a DisplayItemView, which draws its DisplayTileLayers. The menu-bar strip
 * holds its own MenuBarDrag state. Tiles and the strip report drags in the named canvas coordinate
 * space and send them to the canvas or the strip's drag state. A background GeometryReader reports
 * the usable width back to the model.
 */
#include "arrangement/ArrangementView.h"

#include "arrangement/CornerShape.h"
#include "arrangement/DisplayTile.h"
#include "arrangement/RolePickerViewSlot.h"
#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/basilon/ZqLocalizedString.h"
#include "platform/halcyra/ZqEvent.h"
#include "platform/halcyra/ZqImageBitmap.h"
#include "platform/runtime/MainQueue.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace displays {

namespace {

using zentra::View;

constexpr double kCornerRadius = 5;
constexpr double kMenuBarHeight = 10;
constexpr double kCanvasBoxHeight = 221;
// Left and right padding of the canvas content; the measured width loses it twice before it
// reaches the model.
constexpr double kCanvasSidePadding = 40;

JvPoint toPoint(zentra::Point p) { return {p.x, p.y}; }
JvSize toSize(zentra::Size s) { return {s.width, s.height}; }

// The one `changed` callback serves both phases: onChanged passes pressed = true and onEnded
// passes false. Locations arrive in the canvas space, so tiles and the strip share coordinates.
// Tiles use a distance of 0, so they react on press; the strip uses 1.
zentra::DragGesture canvasDrag(double minimumDistance, std::function<void(const zentra::DragValue&, bool)> changed,
                               std::function<void()> cancelled) {
    zentra::DragGesture gesture;
    gesture.minimumDistance = minimumDistance;
    gesture.coordinateSpace = zentra::CoordinateSpace::named(kArrangementCanvasSpace);
    gesture.onChanged = [changed](const zentra::DragValue& value) { changed(value, true); };
    gesture.onEnded = [changed](const zentra::DragValue& value) { changed(value, false); };
    gesture.onCancelled = std::move(cancelled);
    return gesture;
}

// With the prefix, a system image comes before the text, and the text gets a leading space to part
// them.
View popoverLine(const std::string& line, bool prefixed) {
    if (!prefixed) return zentra::Text(line);
    return zentra::HStack({zentra::SystemImage("beamoravideo"), zentra::Text(" " + line)});
}

}  // namespace

View buttonLabel(const char* key) { return zentra::Text(basilon::localized(key, "Button label")); }

// A single label line gives one padded text. With two or more lines, only the first two show: the
// first in the primary style with the optional icon, the second in the secondary style.
View DisplayItemView::popoverContent() const {
    const auto lines = labelLines(*proxy);
    const bool prefixed = usesIconPrefix(*proxy->display());
    if (lines.size() == 1) {
        return popoverLine(lines.front(), prefixed)
            .font(zentra::Font::footnote)
            .foregroundStyle(zentra::HierarchicalLevel::primary)
            .lineLimit(2)
            .padding(7);
    }
    return zentra::VStack(zentra::HorizontalAlignment::center, std::nullopt,
                          {popoverLine(lines[0], prefixed)
                               .font(zentra::Font::footnote)
                               .foregroundStyle(zentra::HierarchicalLevel::primary)
                               .lineLimit(2),
                           zentra::Text(lines[1])
                               .font(zentra::Font::footnote)
                               .foregroundStyle(zentra::HierarchicalLevel::secondary)
                               .lineLimit(2)})
        .padding(7);
}

// Built from the displays' state each time the menu opens. A mirror master lists a picker with a
// header for itself and for each other member of its mirror set. Any other display gets one picker
// without a header.
View DisplayItemView::displayMenu() const {
    const DisplayRef display = proxy->display();
    std::vector<View> items;
    // Role pickers are made afresh each time the menu is built, from their displays' state
    // as it is then; their choices show as items of this menu.
    const auto rolePicker = [](const DisplayRef& member, bool needsHeader) {
        return RolePickerViewSlot::view(member, needsHeader).pickerStyle(zentra::PickerStyleKind::inline_);
    };
    if (display->isMirrored() && display->isMirrorMaster()) {
        items.push_back(rolePicker(display, true));
        for (const auto& member : DisplaysManager::shared()->mirrorSet(display)) {
            // Each member's picker is identified by its display ID, so it keeps its identity when
            // the set's order changes.
            if (member != display) items.push_back(rolePicker(member, true).id(member->displayID()));
        }
        // "Stop Mirroring" is offered only when the display is not a remote display.
        if (!display->remoteDisplay()) {
            items.push_back(zentra::Button(basilon::localized("Stop Mirroring", "Button title."),
                                           [display] { stopMirroring(display); }));
        }
    } else {
        items.push_back(rolePicker(display, false).padding(zentra::Edges::bottom, 10));
    }
    // "Disconnect" is always added to the list; hidesDisconnect only hides it.
    items.push_back(zentra::Button(basilon::localized("Disconnect", "Button title"), [display] {
                        disconnect(display);
                    }).hidden(hidesDisconnect(display)));
    return zentra::Group(std::move(items));
}

// The picture fills the w×h box from the top-left and is clipped. A white band kMenuBarHeight tall
// sits over its top: 0.6 opacity for hasMenu, 0.2 for hoverState, none for other styles. A black
// shade at mirrorShade's opacity covers the whole tile when set.
View DisplayTileLayers::body() const {
    const double w = width, h = height;
    std::vector<View> layers{
        zentra::Image(picture).resizable().scaledToFill().frame(w, h, zentra::Alignment::topLeading()).clipped()};
    if (style == MenuBarStyle::hasMenu || style == MenuBarStyle::hoverState) {
        layers.push_back(zentra::ColorView(zentra::Color::white())
                             .frame(w, kMenuBarHeight)
                             .opacity(style == MenuBarStyle::hasMenu ? 0.6 : 0.2));
    }
    if (mirrorShade) layers.push_back(zentra::ColorView(zentra::Color::black()).frame(w, h).opacity(*mirrorShade));
    return zentra::ZStack(zentra::Alignment::topLeading(), std::move(layers));
}

View DisplayItemView::body() const {
    const JvRect rect = proxy->proxyRect();
    const double w = rect.size.width, h = rect.size.height;
    const DisplayRef display = proxy->display();
    DisplayTileLayers layers{halcyra::bitmapOf(proxy->tileImage()), w, h, proxy->menuBarStyle()};
    // Only a display that mirrors another (nonzero master ID) gets the shade.
    if (display->mirrorMasterDisplayID() != 0) layers.mirrorShade = proxy->mirrorShadeOpacity();
    const auto hoverState = hover;
    const auto focusName = named;
    const zentra::Shape shape = OptionallyRoundedRect(kCornerRadius, proxy->roundedCorners()).shape({w, h});
    // The popover's content closure holds a copy of this view and builds its lines from the proxy
    // when it is shown.
    const auto self = *this;
    View tile = View(layers)
                    .onHover([hoverState, display](bool inside) {
                        // Hover is tracked only for displays that mirror nothing, so a mirror copy
                        // never opens the name popover on hover.
                        if (display->mirrorMasterDisplayID() == 0) hoverState.set(inside);
                    })
                    .popover(
                        zentra::Binding<bool>(
                            [hoverState, focusName] { return hoverState.get() || (focusName && focusName->get()); },
                            [hoverState, focusName](bool value) {
                                hoverState.set(value);
                                if (!value && focusName) focusName->set(false);
                            }),
                        [self] { return self.popoverContent(); }, zentra::Edge::top, true)
                    .frame(w, h, zentra::Alignment::topLeading())
                    .mask(zentra::Fill(shape, zentra::Color::black()).allowsHitTesting(false))
                    .overlay(zentra::Stroke(shape, zentra::HierarchicalLevel::quaternary, zentra::StrokeStyle{})
                                 .allowsHitTesting(false));
    return tile;
}

View CanvasTile::body() const {
    const JvRect rect = proxy->proxyRect();
    const JvPoint offset = proxy->tileOffset();
    // The keyboard focus names the tile's display, as the pointer resting on it does.
    const auto nameShown = named;
    // The tile's hover starts false; its `named` binding is this canvas tile's own state.
    const DisplayItemView item{proxy, {false}, nameShown.binding()};
    // The tile takes the keyboard focus. Arrows pick it up and move it as a held drag does,
    // step by step; while the keyboard holds it, Space or Return drops it, Escape puts it
    // back, and so does nothing but the focus leaving it (a drop). Otherwise Space opens its
    // menu and Return goes to the sheet's default button.
    const auto dragging = canvas;
    // A tile the keyboard holds is dropped when a tile's menu opens, as when the pointer
    // starts a drag: what the menu then does starts from where the tiles stand, with the
    // canvas following the displays again.
    View tile = View(item)
                    .contextMenu([item, dragging] {
                        // The drop is posted to the main queue, so it runs after this closure has
                        // returned the menu rather than while the menu is being built.
                        if (dragging->keyboardDraggedProxy()) {
                            runtime::mainQueueAsync([dragging] { dragging->dropKeyboardDrag(); });
                        }
                        return item.displayMenu();
                    })
                    .focusable();
    const auto tileProxy = proxy;
    // While the configuration is changing, arrow commands are still attached but do nothing.
    const bool moves = !changing;
    for (const auto& [selector, direction] :
         {std::pair{"moveUp:", KeyDirection::up}, std::pair{"moveDown:", KeyDirection::down},
          std::pair{"moveLeft:", KeyDirection::left}, std::pair{"moveRight:", KeyDirection::right}}) {
        tile = tile.onCommand(selector, [dragging, tileProxy, moves, direction = direction] {
            if (moves) dragging->moveByKey(tileProxy, direction);
        });
    }
    // The selection changes when the keyboard picks the tile up and drops it.
    if (proxy->selected() && canvas->keyboardDraggedProxy() == proxy) {
        const auto drop = [dragging] { dragging->dropKeyboardDrag(); };
        tile = tile.onCommand("performClick:", drop)
                   .onCommand("insertNewline:", drop)
                   .onCommand("cancelOperation:", [dragging] { dragging->cancelKeyboardDrag(); });
    }
    // Focus is read from the canvas's record of this tile's id. A change is written to the canvas
    // and mirrored into `named`, so focus shows the name popover.
    tile = tile.focused(zentra::Binding<bool>([dragging, tileProxy] { return dragging->tileHasFocus(tileProxy->id()); },
                                              [dragging, tileProxy, nameShown](bool focused) {
                                                  dragging->setTileFocus(tileProxy, focused);
                                                  nameShown.set(focused);
                                              }));
    // While the configuration is changing, the tile is dimmed and has no drag gesture.
    if (changing) {
        tile = tile.opacity(0.8);
    } else {
        tile = tile.gesture(canvasDrag(
            0,
            [dragging](const zentra::DragValue& value, bool pressed) {
                // Modifiers from the gesture are combined with the current event's flags before
                // the canvas sees them.
                dragging->handlePointerDrag({toPoint(value.location), toSize(value.translation)}, pressed,
                                            value.modifiers | ZqEvent::modifierFlags());
            },
            [dragging] { dragging->cancelDrag(); }));
    }
    double opacity = 1.0;
    // A remote display's tile drops to half opacity while its current placement is not valid;
    // other tiles stay opaque.
    if (proxy->display()->remoteDisplay()) opacity = model->isPlacementValid(*proxy) ? 1.0 : 0.5;
    return tile.environment<zentra::MenuOwnerKey>(menuOwner)
        .accessibilityLabel(tileAccessibilityLabel(*proxy))
        .accessibilityIdentifier("display-" + std::to_string(proxy->id()))
        .position(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2)
        .offset(offset.x, offset.y)
        .opacity(opacity);
}

// The drag state is made on the first evaluation and kept in view state. It is told the current
// main tile on every evaluation.
View MenuBar::body() const {
    auto state = drag.get();
    if (!state) {
        state = std::make_shared<MenuBarDrag>(model);
        drag.set(state);
    }
    state->setMainScreenProxy(mainScreenProxy);
    const JvRect main = mainScreenProxy->proxyRect();
    const auto& over = state->mouseOverProxy();
    // During a drag the strip takes the width of the tile under the pointer; otherwise it takes
    // the main tile's width.
    const double width = (over ? over->proxyRect() : main).size.width;
    const bool dragging = state->isDragging();
    const JvSize offset = state->offset();
    // A 10-point band, white at 0.6 while dragging and clear otherwise, sits over a 3-point clear
    // band. contentShape makes the whole area, clear parts included, take the drag.
    return zentra::VStack(zentra::HorizontalAlignment::leading, 0,
                          {zentra::ColorView(dragging ? zentra::Color::white() : zentra::Color::clear())
                               .frame(std::nullopt, kMenuBarHeight)
                               .opacity(0.6),
                           zentra::ColorView(zentra::Color::clear()).frame(std::nullopt, 3)})
        .contentShape(zentra::Shape::rectangle())
        .frame(width, std::nullopt)
        .accessibilityIdentifier("MenuBar")
        .gesture(canvasDrag(
            1.0,
            [state](const zentra::DragValue& value, bool pressed) {
                state->dragChanged(toPoint(value.location), toSize(value.translation), pressed);
            },
            [state] {
                // A cancelled gesture ends a drag in progress as a release at the zero point and
                // zero translation.
                if (state->isDragging()) state->dragChanged({}, {}, false);
            }))
        .position(main.origin.x + main.size.width / 2, main.origin.y + 7.0)
        .offset(offset.width, offset.height);
}

// The canvas is made once, on the first evaluation, and kept in state.
View ArrangementView::body() const {
    auto dragging = canvas.get();
    const auto model = ArrangementProxy::shared();
    if (!dragging) {
        dragging = ArrangementCanvas::make(model);
        canvas.set(dragging);
    }
    const auto manager = DisplaysManager::shared();
    const bool changing = manager->isChangingConfiguration();
    // The tiles stand in reading order, which is the order the keyboard focus takes them.
    // Their places are read without observing them: a drag event evaluates the tiles it
    // moves, not the canvas, which every layout evaluates again.
    std::vector<DisplayItemProxyRef> tiles;
    for (const auto& device : model->deviceProxies()) {
        for (const auto& proxy : device->displayProxies) tiles.push_back(proxy);
    }
    std::vector<JvRect> places;
    // Tracking is cancelled at once with an empty change handler, so reading the hit rects does
    // not make this body depend on them.
    notara::withObservationTracking(
        [&] {
            for (const auto& proxy : tiles) places.push_back(proxy->hitTestRect());
        },
        [] {}, notara::Nesting::isolated)
        .cancel();
    // A tile's menu names its display and may name any other (a mirror set's members, the
    // displays to mirror): it closes when one of them leaves.
    std::string known;
    // Every known display ID joins one string. With displays 1 and 5 it is " 1 5", so tile 3's
    // menu owner is "3: 1 5", and any arrival or departure changes it.
    for (const auto& [displayID, display] : manager->allDisplaysMap()) known += " " + std::to_string(displayID);
    std::vector<View> children;
    // readingOrder gives indices into `tiles`, matched one to one with `places`.
    for (const std::size_t index : readingOrder(places)) {
        const auto& proxy = tiles[index];
        const std::string name = std::to_string(proxy->id());
        // Identity comes from the proxy id alone, so a tile keeps its state when only its menu
        // owner changes.
        children.push_back(View(CanvasTile{proxy, dragging, model, changing, zentra::ViewId(name + ":" + known)})
                               .id(zentra::ViewId(name)));
    }
    // The strip keeps its identity however many tiles come before it, so a display that
    // comes or goes while the strip is held does not end its drag.
    if (const auto main = model->deviceProxies().empty() ? nullptr : findMainTile(*model)) {
        children.push_back(View(MenuBar{model, main}).id(zentra::ViewId("MenuBar")));
    }
    // The tiles fit the width the canvas is given, less its sides' padding: a narrow sheet
    // shrinks them with it.
    const std::weak_ptr<ArrangementProxy> weakModel = model;
    auto measuring = zentra::GeometryReader([weakModel](const zentra::GeometryProxy& box) {
        // For example, a box 600 points wide reports 520.
        const double width = box.size().width - 2 * kCanvasSidePadding;
        // The model is held weakly, so the report does nothing once the model is gone.
        auto report = [weakModel, width] {
            if (const auto strong = weakModel.lock()) strong->setCanvasWidth(width);
        };
        // Reported once on appear and again whenever the width changes.
        return zentra::ColorView(zentra::Color::clear()).onAppear(report).onChange(width, report);
    });
    // Layout is forced left-to-right, so canvas coordinates do not flip for right-to-left
    // languages. Content padding is 40 on top and 35 at the bottom.
    return zentra::GroupBox(zentra::ZStack(zentra::Alignment::topLeading(), std::move(children))
                                .frame(zentra::FrameSpec{.maxWidth = std::numeric_limits<double>::infinity(),
                                                         .minHeight = kCanvasHeight,
                                                         .maxHeight = std::numeric_limits<double>::infinity(),
                                                         .alignment = zentra::Alignment::topLeading()})
                                .coordinateSpace(kArrangementCanvasSpace)
                                .environmentLayoutDirection(zentra::LayoutDirection::leftToRight)
                                .padding(zentra::EdgeInsets{40, kCanvasSidePadding, 35, kCanvasSidePadding}))
        .frame(std::nullopt, kCanvasBoxHeight)
        .background(std::move(measuring))
        .accessibilityLabel(basilon::localized("Arrangement View", "Accessibility label."))
        .onChange(covered && covered(),
                  std::function<void(const bool&, const bool&)>([dragging](const bool&, const bool& now) {
                      // Only a change to true acts; the sheet going away does nothing.
                      if (now) dragging->cancelKeyboardDrag();
                  }))
        .onDisappear([dragging] { dragging->cancelDrag(); });
}

}  // namespace displays
