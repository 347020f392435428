#include "platform/zentra/core/LayoutEngine.h"

#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/Mix.h"
#include "platform/zentra/core/Symbols.h"
#include "platform/zentra/core/SystemColors.h"
#include "platform/zentra/core/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace zentra {

namespace {
// The least part of the height it would take that content of a scroll view is squeezed into
// before it scrolls whole (see NodeKind::scrollView in placeAnew).
constexpr double kLeastSqueezedPart = 2.0 / 3.0;
}  // namespace

using layout::finite;

namespace layout {

Rect aligned(Rect box, Size size, Alignment alignment, LayoutDirection direction) {
    return {box.x + alignedOffset(box.width, size.width, fraction(alignment.horizontal, direction)),
            box.y + alignedOffset(box.height, size.height, fraction(alignment.vertical)), size.width, size.height};
}

}  // namespace layout

namespace {

Size imageSize(const Node& node, ProposedSize proposal) {
    const auto* image = node.as<ImageContent>();
    if (image == nullptr) return {};
    Size intrinsic;
    if (const auto* symbol = std::get_if<SymbolImage>(&image->source)) {
        const SymbolGlyph* glyph = symbolGlyph(symbol->name);
        const double height = std::round(pointSize(node.style->font) * metrics::kSymbolScale);
        intrinsic = glyph ? Size{std::round(height * glyph->aspect), height} : Size{};
    } else if (const auto* named = std::get_if<NamedImage>(&image->source)) {
        if (auto bitmap = asset(named->name)) intrinsic = bitmap->pointSize();
    } else if (const auto& bitmap = std::get<std::shared_ptr<const Bitmap>>(image->source)) {
        intrinsic = bitmap->pointSize();
    }
    if (!image->resizable) return intrinsic;
    return {finite(proposal.width).value_or(intrinsic.width), finite(proposal.height).value_or(intrinsic.height)};
}

// Shapes, colours, canvases and geometry readers take what they are offered.
Size greedySize(ProposedSize proposal) {
    constexpr double kIdeal = 10;
    return {finite(proposal.width).value_or(kIdeal), finite(proposal.height).value_or(kIdeal)};
}

Size aspectFitted(Size within, double ratio, ContentMode mode) {
    const double widthForHeight = within.height * ratio;
    const bool fit = mode == ContentMode::fit;
    if ((widthForHeight <= within.width) == fit) return {widthForHeight, within.height};
    return {within.width, within.width / ratio};
}

}  // namespace

namespace {

// The offer a node hands on to the one it holds when it measures as that one does: as it is,
// or with a fixed-size wrapper's fixed axes left open. None for a node that measures itself.
std::optional<ProposedSize> offerHandedOn(const Node& node, ProposedSize proposal) {
    if (layout::laysOutWhatItHolds(node.kind)) return proposal;
    switch (node.kind) {
        case NodeKind::offset:
        case NodeKind::background:
        case NodeKind::overlay:
        case NodeKind::mask: return proposal;
        case NodeKind::fixedSize: {
            const auto& spec = *node.behaviors->spec<detail::FixedSizeSpec>();
            if (spec.horizontal) proposal.width = std::nullopt;
            if (spec.vertical) proposal.height = std::nullopt;
            return proposal;
        }
        default: return std::nullopt;
    }
}

constexpr std::uint8_t kWidthBlind = 1;
constexpr std::uint8_t kHeightBlind = 2;
constexpr std::uint8_t kBothBlind = kWidthBlind | kHeightBlind;

// What a stack's length along `axis` and breadth across it take from one child measured in
// it: a spacer is as long as it is offered and takes no breadth, a divider is one point
// long and as broad as it is offered (LayoutEngine::measureInStack).
std::uint8_t blindInStack(const Node& child, Axis axis) {
    const std::uint8_t along = axis == Axis::horizontal ? kWidthBlind : kHeightBlind;
    if (layout::isEmpty(child)) return kBothBlind;
    if (child.kind == NodeKind::spacer) return kBothBlind & ~along;
    if (child.kind == NodeKind::divider) return along;
    return child.offerBlind;
}

// The axes of an offer `node`'s measured size never depends on, from its children's, which
// are known: none where that cannot be told.
std::uint8_t offerBlindness(const Node& node) {
    const auto all = [&](auto blindOf) {
        std::uint8_t blind = kBothBlind;
        for (const auto& child : node.children) blind &= blindOf(*child);
        return blind;
    };
    // A node that measures as the one it holds is blind where that one is, and to the axes it
    // leaves open.
    if (const auto handedOn = offerHandedOn(node, ProposedSize{0.0, 0.0})) {
        if (node.children.empty()) return kBothBlind;
        return node.children[0]->offerBlind | (handedOn->width ? 0 : kWidthBlind) |
               (handedOn->height ? 0 : kHeightBlind);
    }
    switch (node.kind) {
        // The text wraps to the width offered and takes the height it needs.
        case NodeKind::text: return kHeightBlind;
        case NodeKind::image: {
            const auto* image = node.as<ImageContent>();
            return image && !image->resizable ? kBothBlind : 0;
        }
        case NodeKind::vstack:
        case NodeKind::hstack:
        case NodeKind::empty: {
            const Axis axis = node.kind == NodeKind::hstack ? Axis::horizontal : Axis::vertical;
            return all([&](const Node& child) { return blindInStack(child, axis); });
        }
        case NodeKind::zstack: return all([](const Node& child) { return child.offerBlind; });
        case NodeKind::padding: return node.children.empty() ? 0 : node.children[0]->offerBlind;
        case NodeKind::frame: {
            if (node.children.empty()) return 0;
            const auto& spec = *node.behaviors->spec<detail::FrameLayoutSpec>();
            const FrameSpec& f = spec.frame;
            const std::uint8_t child = node.children[0]->offerBlind;
            // A length given outright is the frame's whatever is offered; a bound pulls the
            // frame towards the offer.
            const auto axis = [&](std::uint8_t bit, const std::optional<double>& minimum,
                                  const std::optional<double>& ideal, const std::optional<double>& maximum) {
                if (spec.isFixed) return std::uint8_t(ideal ? bit : child & bit);
                return std::uint8_t(minimum || maximum ? 0 : child & bit);
            };
            return axis(kWidthBlind, f.minWidth, f.idealWidth, f.maxWidth) |
                   axis(kHeightBlind, f.minHeight, f.idealHeight, f.maxHeight);
        }
        default: return 0;
    }
}

// Keys `node` from its own parts and its children's keys, as `keyChild` gives them.
template <class KeyChild>
std::uint64_t keyNode(Node& node, const KeyChild& keyChild) {
    bool known = node.serial != 0;
    node.placesAnew = node.kind == NodeKind::canvas;
    node.holdsReader = node.kind == NodeKind::geometryReader;
    // A geometry reader's content, which may set one, is built after the reader is keyed.
    node.holdsPreference = node.holdsReader || (node.behaviors && !node.behaviors->attrs().preferences.empty());
    std::uint64_t key = mixIn(0x6c61796f7574ull, node.serial);
    if (const auto* image = node.as<ImageContent>()) {
        if (const auto* named = std::get_if<NamedImage>(&image->source)) {
            key = mixIn(key, std::uint64_t(reinterpret_cast<std::uintptr_t>(asset(named->name).get())));
        }
    }
    for (auto& child : node.children) {
        const std::uint64_t childKey = keyChild(*child);
        known = known && childKey != 0;
        node.placesAnew = node.placesAnew || child->placesAnew;
        node.holdsReader = node.holdsReader || child->holdsReader;
        node.holdsPreference = node.holdsPreference || child->holdsPreference;
        key = mixIn(key, childKey);
    }
    node.subtreeKey = known ? (key ? key : 1) : 0;
    node.offerBlind = offerBlindness(node);
    return node.subtreeKey;
}

// Keys again what changed since the keys were made (`marked` and the nodes made since
// `serial`); the rest keep theirs. Counts the nodes made since that it met.
std::uint64_t rekey(Node& node, std::uint64_t serial, const evaluation::ChangedPaths& marked,
                    std::uint64_t& madeSince) {
    const bool made = node.serial > serial;
    if (!made && !marked.contains(&node)) return node.subtreeKey;
    madeSince += made ? 1 : 0;
    return keyNode(node, [&](Node& child) { return rekey(child, serial, marked, madeSince); });
}

}  // namespace

std::uint64_t LayoutEngine::keySubtree(Node& node) { return keyNode(node, keySubtree); }

namespace {

// Keys `node` again from its children. A key that changed did so only because a geometry
// reader under it got its content after it was keyed, and a reader's size never depends on
// its content: the sizes kept under the old key hold under the new one, and so does the
// placement, which placed that content too. A keyed child holding no reader keeps its key.
std::uint64_t keyAgainKeeping(Node& node) {
    const std::uint64_t before = node.subtreeKey;
    const std::uint64_t after = keyNode(node, [](Node& child) {
        return child.holdsReader || child.subtreeKey == 0 ? keyAgainKeeping(child) : child.subtreeKey;
    });
    if (before != 0 && after != before) {
        if (node.measured.key == before) node.measured.key = after;
        if (node.placed.key == before) node.placed.key = node.placesAnew ? 0 : after;
    }
    return after;
}

}  // namespace

void LayoutEngine::keyBuiltContent() {
    for (Node* content : _built) keyAgainKeeping(*content);
    _built.clear();
}

void LayoutEngine::keyTrees(GraphState& graph) {
    TreeChanges& changes = graph.keyChanges;
    std::optional<evaluation::ChangedPaths> marked;
    // A picture registered under a name may change the key of any node showing it.
    if (changes.assets == assetRegistrations()) marked = evaluation::changedPaths(graph, changes);
    bool kept = false;
    if (marked) {
        std::uint64_t madeSince = 0;
        evaluation::forEachRoot(graph, [&](Node& root) { rekey(root, changes.serial, *marked, madeSince); });
        // A node made since outside what changed in place: the keys start again.
        kept = madeSince == graph.nodesMade - changes.made;
    }
    if (!kept) evaluation::forEachRoot(graph, [](Node& root) { keySubtree(root); });
    evaluation::markCovered(graph, changes);
}

Size LayoutEngine::measure(Node& node, ProposedSize proposal) {
    // The held node's sizes answer for a node that hands its offer on, and offers that differ
    // only on a fixed axis are one offer.
    if (const auto handedOn = offerHandedOn(node, proposal))
        return node.children.empty() ? Size{} : measure(*node.children[0], *handedOn);
    if (node.offerBlind & kWidthBlind) proposal.width = std::nullopt;
    if (node.offerBlind & kHeightBlind) proposal.height = std::nullopt;
    // Kept from earlier passes while the subtree is the same; otherwise for this pass only.
    const bool acrossPasses = _keepsMeasurements && node.subtreeKey != 0;
    auto& memo = acrossPasses ? node.measured : _cache[&node];
    if (acrossPasses && memo.key != node.subtreeKey) {
        memo.key = node.subtreeKey;
        memo.forget();
    }
    if (const Size* kept = memo.find(proposal)) return *kept;
    ++_work.measured;
    const Size size = measureUncached(node, proposal);
    constexpr std::size_t kMostKeptAcrossPasses = 16;
    memo.keep(proposal, size, acrossPasses ? kMostKeptAcrossPasses : SIZE_MAX);
    return size;
}

Size LayoutEngine::measureUncached(Node& node, ProposedSize p) {
    const auto& behaviors = node.behaviors;
    switch (node.kind) {
        case NodeKind::empty: return node.children.empty() ? Size{} : measureStack(node, p, Axis::vertical);
        case NodeKind::vstack: return measureStack(node, p, Axis::vertical);
        case NodeKind::hstack: return measureStack(node, p, Axis::horizontal);
        case NodeKind::zstack: {
            Size result;
            for (auto& child : node.children) {
                const Size s = measure(*child, p);
                result.width = std::max(result.width, s.width);
                result.height = std::max(result.height, s.height);
            }
            return result;
        }
        case NodeKind::spacer: {
            const double minimum = behaviors->spec<detail::SpacerSpec>()->minLength.value_or(8);
            return {std::max(finite(p.width).value_or(minimum), minimum),
                    std::max(finite(p.height).value_or(minimum), minimum)};
        }
        case NodeKind::divider: return {finite(p.width).value_or(0), 1};
        case NodeKind::text: {
            const auto* text = node.as<TextContent>();
            return measureText(*text, node.style->font, finite(p.width).value_or(-1)).size;
        }
        case NodeKind::image: return imageSize(node, p);
        case NodeKind::shape:
        case NodeKind::canvas:
        case NodeKind::geometryReader: return greedySize(p);
        case NodeKind::progress: {
            const auto* progress = node.as<ProgressContent>();
            if (progress->fraction)
                return {finite(p.width).value_or(metrics::kProgressBarIdealWidth), metrics::kProgressBarHeight};
            return {metrics::kSpinnerSize, metrics::kSpinnerSize};
        }
        case NodeKind::padding:
        case NodeKind::frame:
        case NodeKind::safeAreaInset:
        case NodeKind::toolbar: return measureArrangedWrapper(node, p);
        case NodeKind::position: {
            const Size child = measure(*node.children[0], p);
            return {finite(p.width).value_or(child.width), finite(p.height).value_or(child.height)};
        }
        case NodeKind::aspectRatio: {
            const auto& spec = *behaviors->spec<detail::AspectSpec>();
            const Size ideal = measure(*node.children[0], {});
            const double ratio = spec.ratio.value_or(ideal.height > 0 ? ideal.width / ideal.height : 1);
            if (!finite(p.width) && !finite(p.height)) return ideal;
            const Size within{finite(p.width).value_or(finite(p.height).value_or(0) * ratio),
                              finite(p.height).value_or(finite(p.width).value_or(0) / ratio)};
            const Size target = aspectFitted(within, ratio, spec.mode);
            measure(*node.children[0], ProposedSize::of(target));
            return target;
        }
        case NodeKind::scrollView: {
            const auto* scroll = node.as<ScrollContent>();
            const Size content = node.children.empty()
                                     ? Size{}
                                     : measure(*node.children[0], {scroll->horizontal ? std::nullopt : p.width,
                                                                   scroll->vertical ? std::nullopt : p.height});
            return {finite(p.width).value_or(content.width), finite(p.height).value_or(content.height)};
        }
        case NodeKind::platformView: return greedySize(p);
        default:
            if (node.kind == NodeKind::form || node.kind == NodeKind::section || node.kind == NodeKind::list ||
                node.kind == NodeKind::table || node.kind == NodeKind::tableRow || node.kind == NodeKind::listRow ||
                node.kind == NodeKind::labeledContent || node.kind == NodeKind::groupBox ||
                node.kind == NodeKind::grid || node.kind == NodeKind::label) {
                return measureContainer(node, p);
            }
            return measureControl(node, p);
    }
}

void LayoutEngine::placeChildAt(Node& child, Rect box, Alignment alignment, ProposedSize proposal) {
    const Size size = measure(child, proposal);
    place(child, layout::aligned(box, size, alignment, child.style->layoutDirection));
}

void LayoutEngine::place(Node& node, Rect frame) {
    if (keepPlacement(node, frame)) return;
    const FloatingBars barsIn = _floatingBars;
    const std::optional<Rect> clipIn = _clip;
    placeAnew(node, frame);
    Node::PlaceMemo& memo = node.placed;
    memo.key = _keepsMeasurements && !node.placesAnew ? node.subtreeKey : 0;
    if (memo.key == 0) return;
    memo.scrolls = _graph.scrollGeneration;
    memo.frame = frame;
    // Kept as none only when it is the frame to the bit, so that what is put back is the same.
    const bool controlIsFrame = std::memcmp(&node.controlFrame, &frame, sizeof(Rect)) == 0;
    memo.controlFrame = controlIsFrame ? std::nullopt : std::optional(node.controlFrame);
    memo.clip = clipIn;
    const Node::PlaceMemo::Bars bars{{barsIn.top, barsIn.bottom}, {_floatingBars.top, _floatingBars.bottom}};
    const auto isPlainZero = [](double v) { return v == 0 && !std::signbit(v); };
    const bool noBars =
        isPlainZero(bars.in[0]) && isPlainZero(bars.in[1]) && isPlainZero(bars.out[0]) && isPlainZero(bars.out[1]);
    memo.bars = noBars ? std::nullopt : std::optional(bars);
}

bool LayoutEngine::keepPlacement(Node& node, Rect frame) {
    const Node::PlaceMemo& memo = node.placed;
    const Node::PlaceMemo::Bars bars = memo.bars ? *memo.bars : Node::PlaceMemo::Bars{};
    if (!_keepsMeasurements || memo.key == 0 || memo.key != node.subtreeKey ||
        memo.scrolls != _graph.scrollGeneration || !(memo.frame == frame) || memo.clip != _clip ||
        bars.in[0] != _floatingBars.top || bars.in[1] != _floatingBars.bottom) {
        return false;
    }
    // What the node's parent may have changed after placing it (a list row's band) is
    // undone: the parent does it again.
    node.frame = frame;
    node.controlFrame = memo.controlFrame ? *memo.controlFrame : frame;
    node.clip = _clip;
    _floatingBars = {bars.out[0], bars.out[1]};
    ++_work.kept;
    return true;
}

void LayoutEngine::placeAnew(Node& node, Rect frame) {
    ++_work.placed;
    node.frame = frame;
    node.controlFrame = frame;
    node.clip = _clip;
    const std::optional<Rect> outerClip = _clip;
    if (node.style->clipShape) _clip = _clip ? _clip->intersection(frame) : frame;
    if (layout::laysOutWhatItHolds(node.kind)) {
        for (auto& child : node.children)
            placeChildAt(*child, frame, Alignment::center(), ProposedSize::of(frame.size()));
        _clip = outerClip;
        return;
    }
    switch (node.kind) {
        case NodeKind::vstack: placeStack(node, frame, Axis::vertical); break;
        case NodeKind::empty:
            if (!node.children.empty()) placeStack(node, frame, Axis::vertical);
            break;
        case NodeKind::hstack: placeStack(node, frame, Axis::horizontal); break;
        case NodeKind::zstack: {
            const auto* spec = node.behaviors->spec<detail::StackSpec>();
            for (auto& child : node.children)
                placeChildAt(*child, frame, spec->alignment, ProposedSize::of(frame.size()));
            break;
        }
        case NodeKind::geometryReader: buildGeometryContent(node, frame); break;
        case NodeKind::canvas: {
            const auto* spec = node.behaviors->spec<detail::CanvasSpec>();
            const EnvironmentValues env = node.behaviors->environment;
            GraphicsContext context([env](const Paint& paint) { return resolvePaint(paint, env); });
            if (spec->renderer) spec->renderer(context, frame.size());
            node.content = CanvasContent{context.takeCommands()};
            break;
        }
        case NodeKind::scrollView: {
            auto* scroll = node.as<ScrollContent>();
            if (node.children.empty()) break;
            Node& content = *node.children[0];
            // Content that fits in the view's height stands there as it would without it. A
            // form inside takes any height offered and scrolls its rows within it, keeping the
            // buttons around it in view; squeezed below a part of the height it would take, it
            // would be a sliver, and the content scrolls whole instead.
            if (scroll->scrollsOnlyOverflow && !scroll->horizontal &&
                measure(content, ProposedSize::of(frame.size())).height <= frame.height &&
                measure(content, {frame.width, std::nullopt}).height * kLeastSqueezedPart <= frame.height) {
                scroll->contentSize = frame.size();
                scroll->offset = _graph.scrollOffsets[node.identity] = Point{};
                placeChildAt(content, frame, Alignment::center(), ProposedSize::of(frame.size()));
                break;
            }
            const FloatingBars bars = scroll->vertical ? takeFloatingBars() : FloatingBars{};
            Size size = measure(content, {scroll->horizontal ? std::nullopt : std::optional(frame.width),
                                          scroll->vertical ? std::nullopt : std::optional(frame.height)});
            size.height += bars.top + bars.bottom;
            scroll->contentSize = {scroll->horizontal ? size.width : frame.width,
                                   scroll->vertical ? size.height : frame.height};
            Point& offset = _graph.scrollOffsets[node.identity];
            offset.x = scroll->horizontal ? std::clamp(offset.x, 0.0, std::max(size.width - frame.width, 0.0)) : 0;
            offset.y = scroll->vertical ? std::clamp(offset.y, 0.0, std::max(size.height - frame.height, 0.0)) : 0;
            scroll->offset = offset;
            scroll->coveredTop = bars.top;
            scroll->coveredBottom = bars.bottom;
            _clip = _clip ? _clip->intersection(frame) : frame;
            // Content narrower than the view stands at its leading edge, shorter at its top.
            place(content, {frame.x - offset.x, frame.y + bars.top - offset.y, scroll->contentSize.width,
                            scroll->contentSize.height - bars.top - bars.bottom});
            break;
        }
        default:
            if (node.kind == NodeKind::form || node.kind == NodeKind::section || node.kind == NodeKind::list ||
                node.kind == NodeKind::table || node.kind == NodeKind::tableRow || node.kind == NodeKind::listRow ||
                node.kind == NodeKind::labeledContent || node.kind == NodeKind::groupBox ||
                node.kind == NodeKind::grid || node.kind == NodeKind::label) {
                placeContainer(node, frame);
            } else if (node.kind >= NodeKind::padding && node.kind <= NodeKind::toolbar) {
                placeWrapper(node, frame);
            } else {
                placeControl(node, frame);
            }
            break;
    }
    _clip = outerClip;
}

void LayoutEngine::placeWrapper(Node& node, Rect frame) {
    auto& behaviors = *node.behaviors;
    const LayoutDirection direction = node.style->layoutDirection;
    switch (node.kind) {
        case NodeKind::padding:
        case NodeKind::frame:
        case NodeKind::safeAreaInset:
        case NodeKind::toolbar: placeArrangedWrapper(node, frame); break;
        case NodeKind::fixedSize: {
            const auto& spec = *behaviors.spec<detail::FixedSizeSpec>();
            placeChildAt(*node.children[0], frame, Alignment::center(),
                         {spec.horizontal ? std::nullopt : std::optional(frame.width),
                          spec.vertical ? std::nullopt : std::optional(frame.height)});
            break;
        }
        case NodeKind::offset: {
            const auto* spec = behaviors.spec<detail::OffsetSpec>();
            place(*node.children[0], frame.offsetBy(spec->x, spec->y));
            break;
        }
        case NodeKind::position: {
            const auto* spec = behaviors.spec<detail::OffsetSpec>();
            const Size size = measure(*node.children[0], ProposedSize::of(frame.size()));
            place(*node.children[0],
                  {frame.x + spec->x - size.width / 2, frame.y + spec->y - size.height / 2, size.width, size.height});
            break;
        }
        case NodeKind::aspectRatio:
            placeChildAt(*node.children[0], frame, Alignment::center(), ProposedSize::of(frame.size()));
            break;
        case NodeKind::background:
        case NodeKind::overlay:
        case NodeKind::mask: {
            const auto* spec = behaviors.spec<detail::DecorationSpec>();
            place(*node.children[0], frame);
            if (node.children.size() > 1) {
                const Size size = measure(*node.children[1], ProposedSize::of(frame.size()));
                place(*node.children[1], layout::aligned(frame, size, spec->alignment, direction));
            }
            break;
        }
        default:
            for (auto& child : node.children) place(*child, frame);
            break;
    }
}

void LayoutEngine::buildGeometryContent(Node& node, Rect frame) {
    auto found = _graph.geometryBuilds.find(node.identity);
    const bool built = found != _graph.geometryBuilds.end() && !node.children.empty();
    const bool moved = built && !(found->second.frame == frame);
    // Content made for the same size stays where the reader only moved, unless it asked where
    // the reader stood.
    const bool stale =
        !built || !(found->second.frame.size() == frame.size()) || (moved && found->second.proxy.placementRead());
    if (!stale && moved) {
        found->second.proxy.moveTo(frame);
        found->second.frame = frame;
    }
    if (stale) {
        const auto* spec = node.behaviors->spec<detail::GeometryReaderSpec>();
        GeometryProxy proxy(_graph.self, node.identity, frame.size(), frame);
        // The old content is built over: its custom views that show the same are kept, with
        // what they measured. What it lets go stays allocated until the pass ends, so that no
        // node made meanwhile finds its measurements by address.
        for (auto& child : node.children) _built.erase(child.get());
        View content = detail::closureView("GeometryReader", [make = spec->content, proxy] { return make(proxy); });
        auto old = std::move(node.children);
        node.children.clear();
        node.children.push_back(evaluation::buildReplacing(
            _graph, node, std::move(old), content, childIdentity(node.identity, 0, evaluation::kGeometryContentTag),
            node.behaviors->environment, 0));
        // Keyed now, so the content keeps what this pass measures and places: the next pass
        // (which keys it again from the same nodes) finds it instead of measuring it anew.
        keySubtree(*node.children.back());
        _built.insert(node.children.back().get());
        evaluation::noteRemade(_graph, node);
        _graph.geometryBuilds[node.identity] = GraphState::GeometryBuild{frame, proxy};
    }
    for (auto& child : node.children)
        placeChildAt(*child, frame, Alignment::topLeading(), ProposedSize::of(frame.size()));
}

double LayoutEngine::firstBaseline(Node& node, Size size) {
    if (node.kind == NodeKind::text) {
        return measureText(*node.as<TextContent>(), node.style->font, size.width).firstBaseline;
    }
    if (node.children.empty()) return size.height;
    Node& first = *node.children[0];
    if (node.kind == NodeKind::padding) {
        const EdgeInsets& e = node.behaviors->spec<detail::PaddingSpec>()->insets;
        return e.top + firstBaseline(first, {size.width - e.leading - e.trailing, size.height - e.top - e.bottom});
    }
    return firstBaseline(first, measure(first, ProposedSize::of(size)));
}

}  // namespace zentra
