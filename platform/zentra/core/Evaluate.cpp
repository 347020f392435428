/*
 * Turns view descriptions into node trees and keeps the graph's identity index in step with them.
 * `build` applies a view's environment settings, resolves style and accessibility, and records
 * presentations and change handlers. `buildKind` then fills content and children by kind. Custom
 * views go through `buildCustom`, which keeps a previous subtree when the view value and
 * environment are equal. Otherwise it evaluates the body under observation tracking, so a later
 * change marks the view dirty. Before a rebuild, old subtrees are harvested into `graph.reusable`
 * by identity, so unchanged custom views underneath are picked up again. The rest keeps the
 * identity→node index: a full reindex, upkeep after `buildReplacing`, and a search for the paths
 * changed since a baseline.
 */
#include "platform/zentra/core/Evaluate.h"

#include "platform/zentra/core/SystemColors.h"
#include "platform/zentra/core/Text.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>

#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

namespace zentra::evaluation {

namespace {

using detail::Attributes;
using detail::ViewDesc;

// Worked case: "zentra::Foo<int>" is cut at '<' to "zentra::Foo", then after the last "::" to
// "Foo". When demangling fails, the raw type name is used.
std::string demangle(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    std::free(readable);
    // A view's own name: a template's without its arguments, no namespace before it.
    result = result.substr(0, result.find('<'));
    const auto colon = result.rfind("::");
    return colon == std::string::npos ? result : result.substr(colon + 2);
}

// Custom views are tagged by a hash of their type name, so two custom types at one slot get
// different identities. Built-in kinds use the kind number, and a group adds 1000, so kind 3 gives
// 3 and a group of kind 3 gives 1003.
std::uint64_t kindTag(const ViewDesc& desc) {
    if (desc.kind == NodeKind::custom && desc.custom) return hashText(desc.custom->type().name());
    return std::uint64_t(desc.kind) + (desc.isGroup ? 1000 : 0);
}

Identity slotIdentity(Identity parent, const ViewDesc& desc, std::size_t slot) {
    // With an explicit id, the identity follows the id's key instead of the position, so a view
    // keeps its identity when its siblings move. Without one, child i of the list uses slot i.
    if (desc.attrs->id) return childIdentity(parent, hashText("#" + desc.attrs->id->key()), kindTag(desc));
    return childIdentity(parent, slot, kindTag(desc));
}

EnvironmentValues applyEnvironment(const EnvironmentValues& parent, const Attributes& attrs) {
    EnvironmentValues env = parent;
    // The setting made first (innermost) wins, so apply the outer ones first.
    for (auto it = attrs.environment.rbegin(); it != attrs.environment.rend(); ++it) {
        env = env.with(it->key, it->value, it->equal);
    }
    // Only adds an entry when the view is still enabled, so nested disabled views do not lengthen
    // the chain with repeated false values.
    if (attrs.disabled && env.get<IsEnabledKey>()) env = env.with<IsEnabledKey>(false);
    return env;
}

// The node's style block: one of the styles made lately when it looks the same (siblings
// and most descendants do), else a new one.
std::shared_ptr<NodeStyle> sharedStyle(NodeStyle style) {
    // A per-thread ring of the last eight styles kept. A lookup compares against all eight, and
    // the ninth new style overwrites the first, because `next` wraps to 0.
    constexpr std::size_t kKept = 8;
    thread_local std::array<std::shared_ptr<NodeStyle>, kKept> recent;
    thread_local std::size_t next = 0;
    for (const auto& kept : recent) {
        if (kept && kept->sameAs(style)) return kept;
    }
    auto made = std::make_shared<NodeStyle>(std::move(style));
    // Styles with a clip shape are returned but not kept in the ring, so they are never shared
    // with a later node.
    if (!made->clipShape) {
        recent[next] = made;
        next = (next + 1) % kKept;
    }
    return made;
}

// What a node's style reads from its environment. Siblings and most descendants stand in
// their parent's very environment, so it is read once for a run of them.
struct EnvironmentLook {
    std::weak_ptr<const void> chain;
    Font font;
    Color foreground;
    Color accent;
    ColorScheme colorScheme = ColorScheme::light;
    ColorSchemeContrast contrast = ColorSchemeContrast::standard;
    LayoutDirection layoutDirection = LayoutDirection::leftToRight;
    bool inMenu = false;
    bool inForm = false;
    bool isEnabled = true;
    // The style of a node here with none of its own opacity, blending or clip: most nodes.
    std::shared_ptr<NodeStyle> plain;
};

// Caches the look for the last chain seen on this thread. A sibling that stands in the same chain
// gets it back without reading any key.
EnvironmentLook& lookOf(const EnvironmentValues& env) {
    thread_local EnvironmentLook last;
    if (env.isChain(last.chain)) return last;
    last.chain = env.token();
    // The shared plain style was made for the old chain, so it is dropped before the new
    // environment's values are read.
    last.plain.reset();
    last.font = env.get<detail::FontKey>();
    // A weight set on its own overrides the weight of the font from the environment.
    if (auto weight = env.get<detail::FontWeightKey>()) last.font.weight = *weight;
    last.foreground = primaryForeground(env);
    last.accent = accentColor(env);
    last.colorScheme = env.get<ColorSchemeKey>();
    last.contrast = env.get<ColorSchemeContrastKey>();
    last.layoutDirection = env.get<LayoutDirectionKey>();
    last.inMenu = env.get<detail::InMenuKey>();
    last.inForm = env.get<detail::InFormKey>();
    last.isEnabled = env.get<IsEnabledKey>();
    return last;
}

void resolveStyle(Node& node, const EnvironmentValues& env, const Attributes& attrs) {
    EnvironmentLook& look = lookOf(env);
    // Opacity 1, no blend mode and no clip make a plain node. Such nodes share one style per
    // environment chain: the first one makes it through sharedStyle, and later ones take it from
    // the look.
    const bool plain = attrs.opacity == 1 && !attrs.blendMode && !attrs.clipShape;
    if (plain && look.plain) {
        node.style = StyleRef(look.plain);
    } else {
        NodeStyle style;
        style.font = look.font;
        style.foreground = look.foreground;
        style.accent = look.accent;
        style.colorScheme = look.colorScheme;
        style.contrast = look.contrast;
        style.layoutDirection = look.layoutDirection;
        style.opacity = attrs.opacity;
        style.blendMode = attrs.blendMode.value_or(BlendMode::normal);
        style.clipShape = attrs.clipShape;
        style.inMenu = look.inMenu;
        style.inForm = look.inForm;
        auto shared = sharedStyle(std::move(style));
        if (plain) look.plain = shared;
        node.style = StyleRef(std::move(shared));
    }
    // Enabled state comes from the environment, so a disabled ancestor, or a disabled group,
    // disables the node too.
    node.state.isEnabled = look.isEnabled;
    node.state.isHidden = attrs.hidden;
    node.zIndex = int(attrs.zIndex.value_or(0));
    // Most nodes carry no accessibility attribute and keep the default a new node has.
    if (attrs.accessibilityLabel || attrs.accessibilityIdentifier || attrs.accessibilityHidden ||
        attrs.accessibilityCombined || attrs.traits != AccessibilityTrait::none || attrs.help) {
        AccessibilityInfo a11y;
        if (attrs.accessibilityLabel) a11y.label = *attrs.accessibilityLabel;
        if (attrs.accessibilityIdentifier) a11y.identifier = *attrs.accessibilityIdentifier;
        a11y.isHidden = attrs.accessibilityHidden.value_or(false);
        a11y.combinesChildren = attrs.accessibilityCombined;
        a11y.traits = attrs.traits;
        if (attrs.help) a11y.help = *attrs.help;
        node.accessibility.set(std::move(a11y));
    }
    // Selection is taken from the traits even when the block above is skipped; with no traits it
    // is false.
    node.state.isSelected = hasTrait(attrs.traits, AccessibilityTrait::selected);
}

// Views flattened out of groups, with the identity each one takes.
struct FlatChild {
    View view;
    Identity identity;
};

// Groups make no node of their own. Their children take identities under the group's identity, so
// two groups' third children do not collide, and nested groups flatten by recursion.
void flatten(const std::vector<View>& children, Identity parent, std::vector<FlatChild>& out) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ViewDesc& desc = detail::descOf(children[i]);
        const Identity identity = slotIdentity(parent, desc, i);
        if (!desc.isGroup) {
            out.push_back({children[i], identity});
            continue;
        }
        // A group's environment and disabled state reach each of its views.
        const Attributes& passed = *desc.attrs;
        // A group that passes nothing on is flattened without copying its children.
        if (passed.environment.empty() && !passed.disabled && !passed.hidden) {
            flatten(desc.children, identity, out);
            continue;
        }
        std::vector<View> inner;
        for (const auto& child : desc.children) {
            // The group's settings are appended after the child's own. applyEnvironment applies
            // the list back to front, so the group's settings go in first and the child's own
            // settings of the same key win.
            inner.push_back(detail::modified(child, [&](ViewDesc& d) {
                auto& attrs = d.attrs.edit();
                attrs.environment.append(passed.environment.begin(), passed.environment.end());
                attrs.disabled = attrs.disabled || passed.disabled;
                attrs.hidden = attrs.hidden || passed.hidden;
            }));
        }
        flatten(inner, identity, out);
    }
}

}  // namespace

// Children are flattened first, so each built child already carries its final identity and any
// environment passed down from a group.
void buildChildren(GraphState& graph, const std::vector<View>& children, Node& node, const EnvironmentValues& env,
                   int depth) {
    std::vector<FlatChild> slots;
    flatten(children, node.identity, slots);
    node.children.reserve(node.children.size() + slots.size());
    for (auto& slot : slots) {
        // A hidden item of a menu is left out, as menus leave out hidden items: it takes no
        // row and the arrows do not stop on it.
        if (detail::descOf(slot.view).attrs->hidden && env.get<detail::InMenuKey>()) continue;
        // Each child builds under the parent's environment; its own settings are applied inside
        // build.
        node.children.push_back(build(graph, slot.view, slot.identity, env, depth));
    }
}

namespace {

// Moves the custom views under `children` (down to the first on each path) to the reusable
// ones; the nodes above them, and every custom node moved, are let go.
void harvest(GraphState& graph, std::vector<std::unique_ptr<Node>>& children) {
    // Each visited node is listed as discarded, with its identity and address. A custom node is
    // moved into `reusable` by identity and not walked further, so buildCustom can reclaim its
    // whole subtree. A non-custom node is looked through for custom views below it.
    for (auto& child : children) {
        if (!child) continue;
        graph.discarded.emplace_back(child->identity, child.get());
        if (child->kind == NodeKind::custom) {
            graph.reusable[child->identity] = std::move(child);
            continue;
        }
        harvest(graph, child->children);
    }
}

// Evaluates a custom view's body into its single child, under observation tracking that marks the
// view dirty when something it read changes.
void evaluateBody(GraphState& graph, Node& node, ViewRecord& record, bool keepIfSame) {
    // The previous tracking is cancelled and the subscriptions are dropped first, so values that
    // only the old body read no longer mark this view.
    record.tracking.cancel();
    graph.subscriptions.erase(node.identity);
    ++record.evaluations;
    record.evaluation = ++graph.evaluationsStarted;
    const ViewDesc* desc = nullptr;
    EnvironmentValues env = record.environment;
    // The context carries the view value's address and size so resolveStateSlot can map state
    // members to slots. `outer` keeps the enclosing context, which is restored after the body
    // runs.
    EvalContext context{&graph, node.identity, record.view->address(), record.view->size(), &env, currentEvalContext()};
    currentEvalContext() = &context;
    std::unique_ptr<Node> child;
    auto weakGraph = graph.self;
    const Identity identity = node.identity;
    // The dirty count before the body runs lets the keep check see whether the body itself marked
    // views to evaluate again.
    const std::size_t dirtyBefore = graph.dirty.size();
    bool kept = false;
    record.tracking = notara::withObservationTracking(
        [&] {
            View body = record.view->body();
            desc = &detail::descOf(body);
            // Evaluated again in place, a body that describes what its nodes were made from
            // (a model signalled without changing what the view reads) keeps them, with what
            // layout measured and placed. A body that marked views to evaluate builds anew,
            // as those views may stand under it.
            if (keepIfSame && node.children.size() == 1 && node.children[0]->behaviors &&
                graph.dirty.size() == dirtyBefore &&
                detail::buildsSame(View(node.children[0]->behaviors->desc), body)) {
                kept = true;
                return;
            }
            // Building anew: the old children are harvested, so custom views in the new body can
            // reclaim their old subtrees by identity.
            if (keepIfSame) harvest(graph, node.children);
            child = build(graph, body, childIdentity(identity, 0, kindTag(*desc)), env, record.depth + 1);
        },
        [weakGraph, identity] {
            if (auto strong = weakGraph.lock()) strong->state().markDirty(identity);
        },
        notara::Nesting::isolated);
    currentEvalContext() = context.outer;
    // When the old subtree was kept, `child` is empty and the existing child stays in place.
    if (!kept) {
        node.children.clear();
        node.children.push_back(std::move(child));
    }
    graph.evaluatedThisPass.insert(identity);
    // Clearing the dirty mark after the evaluation means a mark set by the body for this same view
    // does not survive it.
    graph.dirty.erase(identity);
}

void buildCustom(GraphState& graph, Node& node, const ViewDesc& desc, const EnvironmentValues& env, int depth) {
    // Names are read apart once per type and kept for the program's life, so nodes hold
    // only a view of them.
    if (desc.custom->type() == typeid(detail::ClosureView)) {
        // A closure view's name is interned in a set, whose elements keep their addresses, so the
        // node can point at it for good.
        thread_local std::unordered_set<std::string> closureNames;
        node.typeName =
            *closureNames.insert(static_cast<const detail::ClosureView*>(desc.custom->address())->name).first;
    } else {
        thread_local std::unordered_map<std::type_index, std::string> names;
        const std::type_index type = desc.custom->type();
        auto name = names.find(type);
        // Demangled once per type on each thread; later nodes of that type reuse the stored name.
        if (name == names.end()) name = names.emplace(type, demangle(type.name())).first;
        node.typeName = name->second;
    }
    // try_emplace makes an empty record for an identity seen for the first time, which leaves
    // sameView false.
    auto [it, isNew] = graph.records.try_emplace(node.identity);
    ViewRecord& record = it->second;
    auto reusable = graph.reusable.find(node.identity);
    // A reusable match needs an earlier record, an old node harvested under the same identity, an
    // equal view value and an equal environment.
    const bool sameView = !isNew && reusable != graph.reusable.end() && record.view &&
                          record.view->equals(*desc.custom) && record.environment.equals(env);
    if (sameView && !graph.dirty.contains(node.identity)) {
        // Same value in the same environment: the old subtree still holds.
        node.children = std::move(reusable->second->children);
        // Under buildReplacing the old node is kept alive in letGo, so its address is still there
        // for the index to compare against. Otherwise erasing it destroys it, since its children
        // were moved out.
        if (graph.keepsLetGo) graph.letGo.push_back(std::move(reusable->second));
        graph.reusable.erase(reusable);
        record.depth = depth;
        return;
    }
    bool keepIfSame = false;
    if (reusable != graph.reusable.end()) {
        std::unique_ptr<Node> old = std::move(reusable->second);
        graph.reusable.erase(reusable);
        // Equal but dirty: the old children stay in place, and evaluateBody keeps them only if the
        // new body builds the same and marks nothing.
        if (sameView) {
            // The same view marked to evaluate again: its body may still describe the old
            // subtree, which is kept then.
            node.children = std::move(old->children);
            keepIfSame = true;
        } else {
            // The view changed, but unchanged views inside its old subtree can still be kept.
            harvest(graph, old->children);
        }
        if (graph.keepsLetGo) graph.letGo.push_back(std::move(old));
    }
    // The record is updated before evaluation, so the body's context uses the new view value and
    // environment.
    record.view = desc.custom;
    record.environment = env;
    record.depth = depth;
    evaluateBody(graph, node, record, keepIfSame);
}

void requestPresentations(GraphState& graph, Node& node, const Attributes& attrs, const EnvironmentValues& env) {
    for (std::size_t i = 0; i < attrs.presentations.size(); ++i) {
        const auto& spec = attrs.presentations[i];
        // Keyed by the node's identity and the presentation's position among its modifiers, so
        // several presentations on one view stay apart. `refreshed` and a rising `order` mark each
        // request as seen in this build and in what order.
        PresentationRequest& request = graph.requests[{node.identity.value, int(i)}];
        request.spec = spec;
        request.environment = env;
        request.presented = spec.isPresented && spec.isPresented->get();
        request.refreshed = true;
        request.order = ++graph.requestOrder;
    }
}

void recordChanges(GraphState& graph, Node& node, const Attributes& attrs) {
    if (attrs.onChange.empty()) return;
    LiveRecord& live = graph.live[node.identity];
    // A first build, or a change in the number of handlers, resets every stored value, so each
    // handler counts as seen for the first time.
    const bool first = live.changeValues.size() != attrs.onChange.size();
    if (first) live.changeValues.assign(attrs.onChange.size(), std::any());
    for (std::size_t i = 0; i < attrs.onChange.size(); ++i) {
        const auto& handler = attrs.onChange[i];
        std::any& last = live.changeValues[i];
        // First sight: with `initial` set the action runs as (value, value); otherwise nothing
        // runs and the value is only stored.
        if (!last.has_value()) {
            if (handler.initial) {
                graph.pendingActions.push_back(
                    [action = handler.action, value = handler.value] { action(value, value); });
            }
        } else if (!handler.equal(last, handler.value)) {
            graph.pendingActions.push_back(
                [action = handler.action, old = last, value = handler.value] { action(old, value); });
        }
        last = handler.value;
    }
}

void buildKind(GraphState& graph, Node& node, const ViewDesc& desc, const EnvironmentValues& env, int depth) {
    switch (desc.kind) {
        case NodeKind::custom: buildCustom(graph, node, desc, env, depth); return;
        case NodeKind::text: {
            TextContent text = std::any_cast<const detail::TextSpec&>(desc.spec).text;
            // Line limit, truncation, alignment and word keeping come from the environment where
            // the text stands, not from the text value.
            text.lineLimit = env.get<detail::LineLimitKey>();
            text.truncation = env.get<detail::TruncationKey>();
            text.alignment = env.get<detail::TextAlignmentKey>();
            text.keepsWords = env.get<detail::KeepsWordsKey>();
            node.content = std::move(text);
            return;
        }
        case NodeKind::image: {
            const auto& spec = std::any_cast<const detail::ImageSpec&>(desc.spec);
            ImageContent image{spec.source, spec.resizable, std::nullopt, spec.rendering, std::nullopt};
            // Symbols and template images take the node's resolved foreground as their tint; other
            // images keep their own colours.
            if (std::holds_alternative<SymbolImage>(spec.source) || spec.rendering == ImageRendering::template_) {
                image.tint = ResolvedPaint(node.style->foreground);
            }
            node.content = std::move(image);
            return;
        }
        case NodeKind::shape: {
            const auto& spec = std::any_cast<const detail::ShapeSpec&>(desc.spec);
            ShapeContent shape;
            shape.shape = spec.shape;
            if (spec.fill) shape.fill = resolvePaint(*spec.fill, env);
            if (spec.stroke) shape.stroke = resolvePaint(*spec.stroke, env);
            shape.strokeStyle = spec.strokeStyle;
            shape.strokeInside = spec.strokeInside;
            node.content = std::move(shape);
            return;
        }
        case NodeKind::canvas: node.content = CanvasContent{}; return;
        case NodeKind::progress:
            node.content = ProgressContent{std::any_cast<const detail::ProgressSpec&>(desc.spec).fraction};
            return;
        case NodeKind::form: {
            const auto& spec = std::any_cast<const detail::FormSpec&>(desc.spec);
            const EnvironmentValues rowEnv = env.with<detail::InFormKey>(true);
            // Rows outside a section form unnamed sections of their own.
            std::vector<View> sections;
            std::vector<View> loose;
            // When there is a footer, it is the last child: five children with a footer give four
            // content rows.
            const std::size_t contentCount = desc.children.size() - (spec.hasFooter ? 1 : 0);
            auto flush = [&] {
                if (!loose.empty()) sections.push_back(Section(std::move(loose)));
                loose.clear();
            };
            for (std::size_t i = 0; i < contentCount; ++i) {
                const auto& child = desc.children[i];
                const ViewDesc& childDesc = detail::descOf(child);
                // Sections, custom views and groups stand alone; runs of plain rows between them
                // are wrapped in unnamed sections. Worked case: [row, row, section, row] becomes
                // [Section(row, row), section, Section(row)].
                if (childDesc.kind == NodeKind::section || childDesc.kind == NodeKind::custom || childDesc.isGroup) {
                    flush();
                    sections.push_back(child);
                } else {
                    loose.push_back(child);
                }
            }
            flush();
            buildChildren(graph, sections, node, rowEnv, depth);
            if (spec.hasFooter) {
                // The footer takes a fixed slot and is built with InFormKey false, so it is laid
                // out as something other than a form row.
                node.children.push_back(build(graph, desc.children.back(), childIdentity(node.identity, 9999, 4),
                                              env.with<detail::InFormKey>(false), depth));
            }
            // The scroll offset is looked up by the form's identity, so it survives rebuilds;
            // operator[] adds a default offset the first time.
            node.content = ScrollContent{false, true, true, graph.scrollOffsets[node.identity], {}, false};
            return;
        }
        case NodeKind::section: {
            const auto& spec = std::any_cast<const detail::SectionSpec&>(desc.spec);
            node.content = SectionContent{spec.hasHeader, spec.hasFooter, {}};
            // break, not return, so the section's children are built by the shared call at the
            // end.
            break;
        }
        case NodeKind::list: {
            const auto& spec = std::any_cast<const detail::ListSpec&>(desc.spec);
            buildChildren(graph, desc.children, node, env, depth);
            if (spec.selection) {
                const auto selected = spec.selection->get();
                for (auto& row : node.children) {
                    // A row is selected only when its explicit id equals the binding's value. An
                    // empty binding, or a row without an id, gives unselected.
                    row->state.isSelected = selected && row->explicitId && *row->explicitId == *selected;
                }
            }
            return;
        }
        case NodeKind::table: {
            const auto& spec = std::any_cast<const detail::TableSpec&>(desc.spec);
            TableContent table;
            table.columnTitles = spec.titles;
            node.content = std::move(table);
            buildChildren(graph, desc.children, node, env, depth);
            if (spec.selection) {
                const auto selected = spec.selection->get();
                for (auto& row : node.children) {
                    row->state.isSelected = selected && row->explicitId && *row->explicitId == *selected;
                }
            }
            return;
        }
        case NodeKind::scrollView: {
            const auto& spec = std::any_cast<const detail::ScrollSpec&>(desc.spec);
            node.content = ScrollContent{spec.axes.horizontal,
                                         spec.axes.vertical,
                                         spec.showsIndicators,
                                         graph.scrollOffsets[node.identity],
                                         {},
                                         spec.scrollsOnlyOverflow && spec.axes.vertical};
            // The scroll view's children are built by the shared call at the end.
            break;
        }
        case NodeKind::scrollReader: {
            const auto& spec = std::any_cast<const detail::ScrollReaderSpec&>(desc.spec);
            // The proxy is handed both to the node's behaviors and to the content closure, which
            // builds the reader's single child.
            ScrollViewProxy proxy(graph.self, node.identity);
            node.behaviors->scrollProxy = proxy;
            View content =
                detail::closureView("ScrollViewReader", [make = spec.content, proxy] { return make(proxy); });
            node.children.push_back(build(graph, content, childIdentity(node.identity, 0, 5), env, depth));
            return;
        }
        case NodeKind::geometryReader: {
            // Built during layout, once the offered size is known. A reader made again keeps
            // the content it showed until then, for that build to keep what shows the same.
            const auto old = graph.reusable.find(childIdentity(node.identity, 0, kGeometryContentTag));
            if (old != graph.reusable.end()) {
                node.children.push_back(std::move(old->second));
                graph.reusable.erase(old);
            }
            // Clearing the recorded geometry build makes layout build the content again for this
            // reader.
            graph.geometryBuilds.erase(node.identity);
            return;
        }
        case NodeKind::toolbar: {
            const auto& spec = std::any_cast<const detail::ToolbarSpec&>(desc.spec);
            // The first child is the content in slot 0. Items follow in slots from 1, each with
            // the placement at index i - 1, so three items with one placement give the second and
            // third automatic.
            node.children.push_back(build(graph, desc.children[0], childIdentity(node.identity, 0, 7), env, depth));
            for (std::size_t i = 1; i < desc.children.size(); ++i) {
                const auto placement =
                    i - 1 < spec.placements.size() ? spec.placements[i - 1] : ToolbarPlacement::automatic;
                node.children.push_back(build(graph, desc.children[i], childIdentity(node.identity, i, 7),
                                              env.with<detail::ToolbarPlacementKey>(placement), depth));
            }
            return;
        }
        default:
            // buildControl reports whether it built the node's children itself; when it did not,
            // the shared call below builds them.
            if (buildControl(graph, node, desc, env, depth)) return;
            break;
    }
    buildChildren(graph, desc.children, node, env, depth);
}

}  // namespace

std::unique_ptr<Node> build(GraphState& graph, const View& view, Identity identity, const EnvironmentValues& parentEnv,
                            int depth) {
    const ViewDesc& desc = detail::descOf(view);
    // The environment is resolved before the style, because resolveStyle and buildKind read it.
    const EnvironmentValues env = applyEnvironment(parentEnv, *desc.attrs);
    auto node = makeNode(graph);
    node->kind = desc.kind;
    node->identity = identity;
    node->explicitId = desc.attrs->id;
    node->behaviors = std::make_shared<Behaviors>(Behaviors{view.desc(), env, std::nullopt});
    resolveStyle(*node, env, *desc.attrs);
    if (!desc.attrs->presentations.empty()) requestPresentations(graph, *node, *desc.attrs, env);
    // A focus binding's current value is stored as the node's focus wish at build time.
    if (desc.attrs->focusBinding) node->behaviors->wantsFocus = desc.attrs->focusBinding->get();
    recordChanges(graph, *node, *desc.attrs);
    buildKind(graph, *node, desc, env, depth);
    return node;
}

// Evaluates a marked custom view again in place, with keepIfSame set so an unchanged body keeps
// its subtree.
void reevaluate(GraphState& graph, Node& node) {
    auto found = graph.records.find(node.identity);
    if (found == graph.records.end() || !found->second.view) return;
    evaluateBody(graph, node, found->second, true);
    // Custom views not shown again are let go with all under them.
    for (auto& [identity, unused] : graph.reusable) {
        forEachDescendant(*unused, [&](Node& gone, Node&) { graph.discarded.emplace_back(gone.identity, &gone); });
    }
    graph.reusable.clear();
}

namespace {
// A per-thread count that gives each node a rising serial, so serial > s means the node was made
// after the point where the count was s.
std::uint64_t& nodesMade() {
    thread_local std::uint64_t made = 0;
    return made;
}
}  // namespace

std::unique_ptr<Node> makeNode(GraphState& graph) {
    auto node = std::make_unique<Node>();
    node->serial = ++nodesMade();
    ++graph.nodesMade;
    return node;
}

std::uint64_t nodesMadeSoFar() { return nodesMade(); }

namespace {
std::vector<const Node*> indexRoots(const GraphState& graph) {
    std::vector<const Node*> roots{graph.root.get()};
    for (const auto& layer : graph.layers) roots.push_back(layer->layer.root.get());
    return roots;
}
}  // namespace

// When the roots are unchanged, declares the index current as of now without walking it; callers
// must already have kept it up to date.
void keepIndex(GraphState& graph) {
    if (graph.indexedRoots == indexRoots(graph)) graph.indexedAt = nodesMade();
}

void reindex(GraphState& graph) {
    auto roots = indexRoots(graph);
    // Skipped when no node was made since the last index and the roots are the same objects.
    if (graph.indexedAt && *graph.indexedAt == nodesMade() && graph.indexedRoots == roots) return;
    graph.indexedAt = nodesMade();
    graph.indexedRoots = std::move(roots);
    // The entries of identities still shown are kept and pointed at their nodes again (no
    // allocation for them); those left without a node are dropped after the walk.
    for (auto& entry : graph.index) entry.second = nullptr;
    std::size_t nodes = 0;
    auto add = [&](Node& node, Node* parent) {
        node.parent = parent;
        graph.index[node.identity] = &node;
        ++nodes;
    };
    forEachRoot(graph, [&](Node& root) {
        add(root, nullptr);
        forEachDescendant(root, [&](Node& node, Node& parent) { add(node, &parent); });
    });
    for (auto it = graph.index.begin(); it != graph.index.end();) {
        if (it->second) {
            ++it;
            continue;
        }
        graph.unindexed.push_back(it->first);
        it = graph.index.erase(it);
    }
    // Fewer entries than nodes means two nodes share an identity; paths cannot be found by
    // identity then.
    graph.identitiesUnique = nodes == graph.index.size();
}

void noteRemade(GraphState& graph, const Node& node) {
    for (TreeChanges* changes : {&graph.keyChanges, &graph.walkChanges}) {
        // A change set already marked whole will be rebuilt fully, so nothing is listed for it.
        if (!changes->whole) changes->remade.push_back(node.identity);
    }
}

// Sets a new baseline for the change set: the node serial, the graph's made count and the asset
// registrations as of now, with no remade nodes.
void markCovered(GraphState& graph, TreeChanges& changes) {
    changes.whole = false;
    changes.serial = nodesMade();
    changes.made = graph.nodesMade;
    changes.assets = assetRegistrations();
    changes.remade.clear();
}

std::optional<ChangedPaths> changedPaths(GraphState& graph, const TreeChanges& changes) {
    reindex(graph);
    // A whole change, or duplicate identities, gives none, and callers treat that as everything
    // changed.
    if (changes.whole || !graph.identitiesUnique) return std::nullopt;
    const auto roots = indexRoots(graph);
    const std::uint64_t stamp = ++graph.pathWalks;
    for (Identity identity : changes.remade) {
        const Node* top = nullptr;
        // Climbs from each remade node to its root, stamping each node. A climb stops at a node
        // already stamped, so shared ancestors are climbed once.
        for (Node* node = graph.find(identity); node; node = node->parent) {
            top = node;
            if (node->pathStamp == stamp) {
                top = nullptr;  // joined a path already climbed
                break;
            }
            node->pathStamp = stamp;
        }
        // A climb that ends on a node that is not a root means the remade node hangs outside the
        // shown tree, so none.
        if (top && std::find(roots.begin(), roots.end(), top) == roots.end()) return std::nullopt;
    }
    return ChangedPaths(stamp);
}

std::optional<std::vector<Node*>> touchedNodes(GraphState& graph, const TreeChanges& changes) {
    auto marked = changedPaths(graph, changes);
    if (!marked) return std::nullopt;
    std::vector<Node*> touched;
    std::uint64_t madeSince = 0;
    // Goes down only into nodes made since the baseline or lying on a stamped path; other subtrees
    // are skipped whole.
    auto walk = [&](auto& self, Node& node) -> void {
        const bool made = node.serial > changes.serial;
        if (!made && !marked->contains(&node)) return;
        madeSince += made ? 1 : 0;
        touched.push_back(&node);
        for (auto& child : node.children) self(self, *child);
    };
    forEachRoot(graph, [&](Node& root) { walk(walk, root); });
    // If the nodes made since the baseline that were reached differ from the graph's count since
    // then, some were made out of reach, so none.
    if (madeSince != graph.nodesMade - changes.made) return std::nullopt;
    return touched;
}

std::uint64_t enterMadeSince(GraphState& graph, Node& node, Node* parent, std::uint64_t madeBefore, bool& whole) {
    node.parent = parent;
    // A node made before madeBefore is a kept subtree: its entries are already right, and it is
    // not walked further.
    if (node.serial <= madeBefore) return 0;  // kept whole, with its entries
    const auto [entry, added] = graph.index.try_emplace(node.identity, &node);
    if (!added) {
        // An entry still pointing at a node means another live node holds this identity, so the
        // index can no longer be whole. A vacated, null entry is simply reused.
        if (entry->second) whole = false;
        entry->second = &node;
    }
    std::uint64_t entered = 1;
    for (auto& child : node.children) entered += enterMadeSince(graph, *child, &node, madeBefore, whole);
    return entered;
}

void vacate(GraphState& graph, Identity identity, const Node* address, std::vector<Identity>& vacated) {
    const auto entry = graph.index.find(identity);
    // Only cleared when the entry still points at this very node, so an entry already pointed at a
    // new node is left alone.
    if (entry == graph.index.end() || entry->second != address) return;
    entry->second = nullptr;
    vacated.push_back(identity);
}

void dropVacated(GraphState& graph, const std::vector<Identity>& vacated) {
    for (Identity identity : vacated) {
        const auto entry = graph.index.find(identity);
        // Entries refilled while new nodes were entered stay; those still null are erased and
        // reported unindexed.
        if (entry == graph.index.end() || entry->second) continue;
        graph.index.erase(entry);
        graph.unindexed.push_back(identity);
    }
}

namespace {

bool indexIsWhole(const GraphState& graph) {
    return graph.indexedAt && *graph.indexedAt == nodesMade() && graph.indexedRoots == indexRoots(graph);
}

// Keeps the index whole through content built over under `parent`: the entries of the nodes
// let go (`graph.letGo` from `firstGone` on) are taken out and the nodes made since
// `madeBefore` entered, while the subtrees kept whole keep theirs. It is made again after
// all when an identity turned up twice or a node was made elsewhere.
void reindexBuiltOver(GraphState& graph, Node& parent, Node& made, std::uint64_t madeBefore, std::size_t firstGone) {
    std::vector<Identity> vacated;
    auto forget = [&](auto& self, const Node& node) -> void {
        vacate(graph, node.identity, &node, vacated);
        for (const auto& child : node.children) {
            if (child) self(self, *child);
        }
    };
    for (std::size_t i = firstGone; i < graph.letGo.size(); ++i) {
        if (graph.letGo[i]) forget(forget, *graph.letGo[i]);
    }
    bool whole = true;
    const std::uint64_t entered = enterMadeSince(graph, made, &parent, madeBefore, whole);
    dropVacated(graph, vacated);
    // If fewer nodes were entered than were made since madeBefore, nodes were made elsewhere, so
    // the index is not whole.
    if (entered != nodesMade() - madeBefore) whole = false;
    if (whole)
        graph.indexedAt = nodesMade();
    else
        graph.indexedAt.reset();
}

}  // namespace

std::unique_ptr<Node> buildReplacing(GraphState& graph, Node& parent, std::vector<std::unique_ptr<Node>> old,
                                     const View& view, Identity identity, const EnvironmentValues& env, int depth) {
    // Checked before building, because the index is kept in step only if it was whole beforehand.
    const bool indexWhole = indexIsWhole(graph);
    const std::uint64_t madeBefore = nodesMade();
    const std::size_t firstGone = graph.letGo.size();
    // The outer reusable map is set aside, so this build only reclaims from `old`; it is restored
    // afterwards.
    auto outer = std::exchange(graph.reusable, {});
    const std::size_t discardedBefore = graph.discarded.size();
    // With keepsLetGo set, every node dropped during this build stays alive in letGo, so vacate
    // can still compare addresses.
    const bool keptBefore = std::exchange(graph.keepsLetGo, true);
    harvest(graph, old);
    auto made = build(graph, view, identity, env, depth);
    // Harvested custom nodes that were not reclaimed, and the rest of `old`, also go to letGo
    // instead of being destroyed.
    for (auto& [unusedIdentity, unused] : graph.reusable) graph.letGo.push_back(std::move(unused));
    for (auto& node : old) {
        if (node) graph.letGo.push_back(std::move(node));
    }
    graph.reusable = std::move(outer);
    graph.keepsLetGo = keptBefore;
    // The index is brought up to date here, or made again on its next use.
    graph.discarded.resize(discardedBefore);
    // Only when the index was whole before; otherwise it stays stale and reindex rebuilds it on
    // its next use.
    if (indexWhole) reindexBuiltOver(graph, parent, *made, madeBefore, firstGone);
    return made;
}

}  // namespace zentra::evaluation
