#include "platform/zentra/core/Presentation.h"

#include "platform/machine/RegularFiles.h"

#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Controls.h"
#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/LayoutEngine.h"
#include "platform/zentra/core/Scrolling.h"
#include "platform/zentra/core/Stacks.h"
#include "platform/zentra/core/State.h"
#include "platform/zentra/core/Text.h"

#include "platform/kindrel/KrType.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zentra::presentation {

namespace {

using detail::PresentationKind;

constexpr int kLayerSlot = 5000;

LayerKind layerKind(PresentationKind kind) {
    switch (kind) {
        case PresentationKind::sheet: return LayerKind::sheet;
        case PresentationKind::alert: return LayerKind::alert;
        case PresentationKind::confirmationDialog: return LayerKind::confirmationDialog;
        case PresentationKind::popover: return LayerKind::popover;
        case PresentationKind::fileImporter:
        case PresentationKind::fileExporter: return LayerKind::filePanel;
    }
    return LayerKind::sheet;
}

std::function<void()> closer(GraphState& graph, PresentationKey key) {
    return [weak = graph.self, key] {
        if (auto strong = weak.lock()) dismissKey(strong->state(), key);
    };
}

View alertView(const AlertSpec& spec) {
    View actions = spec.actions ? spec.actions() : View();
    if (detail::descOf(actions).kind == NodeKind::empty && detail::descOf(actions).children.empty()) {
        // An alert without buttons still needs a way out.
        actions = Button("OK", [] {}).keyboardShortcut(KeyboardShortcut::defaultAction());
    }
    return VStack(HorizontalAlignment::center, 8,
                  {Text(spec.title).font(Font::headline).multilineTextAlignment(TextAlignment::center),
                   spec.message ? spec.message().font(Font::subheadline).multilineTextAlignment(TextAlignment::center)
                                : View(),
                   VStack(HorizontalAlignment::center, 6, {actions}).padding(Edges::top, 8)})
        .padding(metrics::kPanelPadding)
        .frame(metrics::kAlertWidth, std::nullopt);
}

// Where a file panel opens: the person's home folder, never the working folder.
std::string startFolder() {
    std::error_code ignored;
    if (const char* home = std::getenv("HOME"); home && *home && std::filesystem::is_directory(home, ignored))
        return home;
    return std::filesystem::current_path(ignored).string();
}

// The name an exporter proposes: the default name with its content type's extension, unless
// the name already ends with it. A dot elsewhere in the name ("BT.709") is part of the name.
std::string proposedName(const detail::PresentationSpec& spec) {
    std::string name = spec.defaultFilename;
    const auto type = KrType::typeWithIdentifier(spec.contentType);
    const auto extension = type ? type->preferredFilenameExtension() : std::nullopt;
    if (!name.empty() && extension && !name.ends_with("." + *extension)) name += "." + *extension;
    return name;
}

// Whether an importer offers a file: one of its types' extensions, or any file when none
// of its types names one.
bool offers(const detail::PresentationSpec& spec, const std::filesystem::path& file) {
    bool anyExtension = false;
    for (const auto& type : spec.allowedTypes) {
        const auto known = KrType::typeWithIdentifier(type);
        const auto extension = known ? known->preferredFilenameExtension() : std::nullopt;
        if (!extension) continue;
        anyExtension = true;
        if (file.extension() == "." + *extension) return true;
    }
    return !anyExtension;
}

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// The folder's visible entries, folders first, each group by name.
std::vector<FolderEntry> entriesOf(const std::string& folder, const detail::PresentationSpec& spec) {
    constexpr std::size_t kMostEntries = 500;
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end;
         !error && it != end && entries.size() < kMostEntries; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kind;
        const bool isFolder = it->is_directory(kind);
        if (!isFolder && spec.kind == detail::PresentationKind::fileImporter && !offers(spec, it->path())) continue;
        entries.push_back({name, isFolder});
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.isFolder != b.isFolder ? a.isFolder : a.name < b.name;
    });
    return entries;
}

// A file panel: the folder it shows, with its subfolders to go into and its files to pick,
// a way up, the file's name (typed, or picked from the folder), and Cancel and Save or Open.
// A name that is a path of its own stands for itself; any other name lies in the folder shown.
View filePanelView(GraphState& graph, PresentationKey key, const detail::PresentationSpec& spec,
                   std::shared_ptr<detail::StateBox<std::string>> path,
                   std::shared_ptr<detail::StateBox<std::string>> folder) {
    const bool exporting = spec.kind == PresentationKind::fileExporter;
    auto weak = graph.self;
    Binding<std::string> pathBinding([path] { return path->get(); },
                                     [path](std::string v) { path->set(std::move(v)); });
    const bool hasPath = !path->get().empty();
    const std::string shown = folder->get();
    auto chosen = [path, folder] {
        const std::filesystem::path name(path->get());
        return name.is_absolute() ? name.string() : (std::filesystem::path(folder->get()) / name).string();
    };
    // The folder's entries as a list: a click on a folder goes into it; a click on a file
    // picks it (highlighted, its name in the field), and a double-click on it in an open
    // panel opens it at once.
    std::vector<View> rows;
    std::vector<FolderEntry> entries = entriesOf(shown, spec);
    for (const auto& entry : entries) {
        View row = Text(entry.isFolder ? entry.name + "/" : entry.name).lineLimit(1);
        if (!exporting && !entry.isFolder) {
            const std::string full = (std::filesystem::path(shown) / entry.name).string();
            row = row.onTapGesture(
                [weak, full] {
                    if (auto g = weak.lock()) answerFilePanel(g->state(), full);
                },
                2);
        }
        rows.push_back(row.id(ViewId(entry.name)));
    }
    Binding<std::optional<ViewId>> picked(
        [path, entries]() -> std::optional<ViewId> {
            const std::string name = path->get();
            for (const auto& entry : entries)
                if (!entry.isFolder && entry.name == name) return ViewId(name);
            return std::nullopt;
        },
        [path, folder, shown, entries](std::optional<ViewId> id) {
            if (!id) return;
            for (const auto& entry : entries) {
                if (entry.name != id->text()) continue;
                if (entry.isFolder)
                    folder->set((std::filesystem::path(shown) / entry.name).string());
                else
                    path->set(entry.name);
            }
        });
    View listing = rows.empty() ? View(Text("No items").foregroundStyle(HierarchicalLevel::secondary))
                                : List(std::move(rows), picked);
    const std::string parent = std::filesystem::path(shown).parent_path().string();
    return VStack(HorizontalAlignment::leading, 10,
                  {Text(exporting ? "Save" : "Open").font(Font::headline),
                   HStack({Text("Where:"), Text(shown).lineLimit(1).truncationMode(TruncationMode::middle), Spacer(),
                           Button("Enclosing Folder", [folder, parent] { folder->set(parent); })
                               .fixedSize()
                               .disabled(parent.empty() || parent == shown)}),
                   listing
                       .frame(FrameSpec{.maxWidth = kInfinity,
                                        .minHeight = 150,
                                        .maxHeight = 150,
                                        .alignment = Alignment::topLeading()})
                       .accessibilityIdentifier("filePanelFolder"),
                   HStack({Text(exporting ? "Save As:" : "File:"),
                           TextField(exporting ? "Name" : "Name or path", pathBinding)
                               .accessibilityIdentifier("filePanelPath")}),
                   HStack({Spacer(),
                           Button("Cancel",
                                  [weak] {
                                      if (auto g = weak.lock()) cancelFilePanel(g->state());
                                  })
                               .keyboardShortcut(KeyboardShortcut::cancelAction()),
                           Button(exporting ? "Save" : "Open",
                                  [weak, chosen] {
                                      if (auto g = weak.lock()) answerFilePanel(g->state(), chosen());
                                  })
                               .keyboardShortcut(KeyboardShortcut::defaultAction())
                               .disabled(!hasPath)})})
        .padding(metrics::kPanelPadding)
        .frame(metrics::kFilePanelWidth, std::nullopt);
}

void buildLayerContent(GraphState& graph, LayerRecord& layer) {
    const Identity boundary = childIdentity(layer.contentIdentity, 0, 9);
    const char* name = layer.layer.kind == LayerKind::sheet  ? "Sheet"
                       : layer.layer.kind == LayerKind::menu ? "Menu"
                                                             : "Panel";
    View content = detail::closureView(name, layer.content);
    // A sheet is never taller than the window lets it be: what its content needs beyond
    // that scrolls.
    if (layer.layer.kind == LayerKind::sheet) content = OverflowScrollView(content);
    auto behaviors = std::make_shared<Behaviors>(Behaviors{View().desc(), layer.environment, std::nullopt});
    if (layer.layer.root) {
        // Content made again (its presenter ran again) is built over what the layer shows,
        // under the same root: the custom views that show the same are kept, with what they
        // measured.
        Node& root = *layer.layer.root;
        root.behaviors = std::move(behaviors);
        auto old = std::move(root.children);
        root.children.clear();
        root.children.push_back(
            evaluation::buildReplacing(graph, root, std::move(old), content, boundary, layer.environment, 1));
        evaluation::noteRemade(graph, root);
        return;
    }
    auto root = evaluation::makeNode(graph);
    root->kind = NodeKind::root;
    root->identity = layer.contentIdentity;
    root->behaviors = std::move(behaviors);
    root->children.push_back(evaluation::build(graph, content, boundary, layer.environment, 1));
    layer.layer.root = std::move(root);
}

void present(GraphState& graph, PresentationKey key, PresentationRequest& request) {
    const auto& spec = request.spec;
    // A modal layer takes the person's attention from what is beneath it: an open menu closes,
    // choosing nothing, rather than stand half hidden under it and outlast it.
    if (spec.kind != PresentationKind::popover) {
        for (std::size_t i = graph.layers.size(); i-- > 0;) {
            if (i < graph.layers.size() && graph.layers[i]->layer.kind == LayerKind::menu) dismiss(graph, i);
        }
    }
    auto layer = std::make_unique<LayerRecord>();
    layer->layer.kind = layerKind(spec.kind);
    layer->layer.presenter = Identity{key.first};
    layer->layer.isModal = spec.kind != PresentationKind::popover;
    layer->layer.title = spec.alert.title;
    layer->key = key;
    layer->binding = spec.isPresented;
    layer->onDismiss = spec.onDismiss;
    layer->spec = spec;
    layer->contentIdentity = childIdentity(Identity{key.first}, kLayerSlot + key.second, std::uint64_t(spec.kind));
    EnvironmentValues env =
        request.environment.with<DismissKey>(DismissAction{closer(graph, key)}).with<IsPresentedKey>(true);
    if (Node* presenter = graph.find(Identity{key.first})) layer->layer.anchor = presenter->frame;
    switch (spec.kind) {
        case PresentationKind::sheet:
        case PresentationKind::popover: layer->content = spec.content; break;
        case PresentationKind::alert:
        case PresentationKind::confirmationDialog:
            env = env.with<detail::CloseOnActionKey>(closer(graph, key)).with<detail::InAlertKey>(true);
            layer->content = [alert = spec.alert] { return alertView(alert); };
            break;
        case PresentationKind::fileImporter:
        case PresentationKind::fileExporter: {
            layer->layer.title = spec.kind == PresentationKind::fileExporter ? "Save" : "Open";
            auto path = std::make_shared<detail::StateBox<std::string>>(
                spec.kind == PresentationKind::fileExporter ? proposedName(spec) : std::string());
            auto folder = std::make_shared<detail::StateBox<std::string>>(startFolder());
            auto* graphPtr = &graph;
            layer->content = [graphPtr, key, spec, path, folder] {
                return filePanelView(*graphPtr, key, spec, path, folder);
            };
            layer->panelBox = path;
            break;
        }
    }
    layer->environment = env;
    buildLayerContent(graph, *layer);
    graph.layers.push_back(std::move(layer));
    request.refreshed = false;
    graph.requestLayout();
}

LayerRecord* topFilePanel(GraphState& graph) {
    for (auto it = graph.layers.rbegin(); it != graph.layers.rend(); ++it) {
        if ((*it)->layer.kind == LayerKind::filePanel) return it->get();
    }
    return nullptr;
}

std::size_t indexOf(GraphState& graph, const LayerRecord* layer) {
    for (std::size_t i = 0; i < graph.layers.size(); ++i) {
        if (graph.layers[i].get() == layer) return i;
    }
    return graph.layers.size();
}

View menuContent(Node& presenter, bool isContextMenu) {
    const auto& attrs = presenter.behaviors->attrs();
    if (isContextMenu) return attrs.contextMenu ? (*attrs.contextMenu)() : View();
    if (const auto* menu = presenter.behaviors->spec<detail::MenuSpec>())
        return menu->content ? menu->content() : View();
    if (const auto* picker = presenter.behaviors->spec<detail::PickerSpec>()) {
        std::vector<View> rows;
        for (const auto& entry : picker->picker->entries) {
            if (entry.info.isDivider)
                rows.push_back(Divider());
            else if (entry.info.isSectionHeader)
                rows.push_back(Text(entry.info.title)
                                   .font(Font::subheadline)
                                   .foregroundStyle(HierarchicalLevel::secondary)
                                   .padding(Edges::leading, metrics::kMenuCheckColumn));
            else {
                View row = Button(entry.shownLabel(), entry.choose).disabled(!entry.info.isEnabled);
                if (entry.info.isSelected) row = row.accessibilityAddTraits(AccessibilityTrait::selected);
                rows.push_back(row);
            }
        }
        return Group(std::move(rows));
    }
    return View();
}

// What an open menu shows of its content: a column with the menu's margins.
std::function<View()> menuLayerContent(View content) {
    return [content] {
        return VStack(HorizontalAlignment::leading, 0, {content}).padding(Edges::vertical, metrics::kMenuPadding);
    };
}

// Whether two pickers' menus show the same rows in the same states.
bool sameRows(const ErasedPicker& a, const ErasedPicker& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const auto &x = a.entries[i].info, &y = b.entries[i].info;
        if (x.title != y.title || x.isSelected != y.isSelected || x.isDivider != y.isDivider ||
            x.isSectionHeader != y.isSectionHeader || x.isEnabled != y.isEnabled || x.isAuxiliary != y.isAuxiliary)
            return false;
    }
    return true;
}

// Whether two pickers' menus offer the same items, in the same order, whatever their states.
bool sameItems(const ErasedPicker& a, const ErasedPicker& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const auto &x = a.entries[i].info, &y = b.entries[i].info;
        if (x.title != y.title || x.isDivider != y.isDivider || x.isSectionHeader != y.isSectionHeader) return false;
    }
    return true;
}

void collectRows(const Node& node, std::vector<std::string>& items) {
    if (node.state.isHidden) return;
    if (node.kind == NodeKind::menuItem || node.kind == NodeKind::pickerOption) {
        const auto* item = node.as<MenuItemContent>();
        if (item && item->role == MenuItemContent::Role::divider) {
            items.emplace_back("-");
        } else if (auto text = firstText(node); !text.empty()) {
            items.push_back(std::move(text));
        }
        return;
    }
    for (const auto& child : node.children) collectRows(*child, items);
}

// The items an open menu lists, in order: the text of each row, dividers as "-".
std::vector<std::string> listedItems(const LayerRecord& layer) {
    std::vector<std::string> items;
    if (layer.layer.root) collectRows(*layer.layer.root, items);
    return items;
}

// A menu other than a pop-up picker's (a context menu, a pull-down) whose views came to list
// other items while it is open: a row the person aims at could now stand for another item at
// the same place, so the menu closes choosing nothing, as a pop-up picker's does.
bool listsOtherItems(const LayerRecord& layer) {
    return !layer.menuPicker && layer.layer.kind == LayerKind::menu && listedItems(layer) != layer.menuItems;
}

// A pop-up picker evaluated again while its menu is open with other items: a row the person
// aims at could now stand for another item at the same place, so the menu closes choosing
// nothing.
bool changesItems(const LayerRecord& layer, const Node& presenter) {
    const auto* spec = presenter.behaviors->spec<detail::PickerSpec>();
    if (!spec || !spec->picker || spec->picker == layer.menuPicker) return false;
    return !sameItems(*layer.menuPicker, *spec->picker);
}

// A pop-up picker evaluated again with the same items while its menu is open: the menu shows
// them in the states the picker has now, each choosing what it stands for now. When a state
// changed, the arrow keys start afresh.
bool followPicker(GraphState& graph, LayerRecord& layer, Node& presenter) {
    const auto* spec = presenter.behaviors->spec<detail::PickerSpec>();
    if (!spec || !spec->picker || spec->picker == layer.menuPicker) return false;
    if (!sameRows(*layer.menuPicker, *spec->picker)) graph.menuHighlight.reset();
    layer.menuPicker = spec->picker;
    layer.content = menuLayerContent(menuContent(presenter, false));
    buildLayerContent(graph, layer);
    graph.requestLayout();
    return true;
}

// Whether an open menu still belongs to the view at its presenter's place: the view stands
// for the owner the menu opened for, and a pop-up picker's menu still has a picker there.
// Otherwise the menu closes choosing nothing, so that it never offers another owner's items.
bool keepsMenu(const LayerRecord& layer, const Node& presenter) {
    if (!presenter.behaviors || presenter.behaviors->environment.get<MenuOwnerKey>() != layer.menuOwner) return false;
    return !layer.menuPicker || presenter.behaviors->spec<detail::PickerSpec>() != nullptr;
}

}  // namespace

void dismiss(GraphState& graph, std::size_t index) {
    while (graph.layers.size() > index + 1) dismiss(graph, graph.layers.size() - 1);
    if (index >= graph.layers.size()) return;
    std::unique_ptr<LayerRecord> layer = std::move(graph.layers[index]);
    graph.layers.erase(graph.layers.begin() + std::ptrdiff_t(index));
    if (layer->key) {
        auto request = graph.requests.find(*layer->key);
        if (request != graph.requests.end()) request->second.presented = false;
    }
    if (layer->binding && layer->binding->get()) layer->binding->set(false);
    graph.requestLayout();
    if (layer->onDismiss) layer->onDismiss();
}

void dismissKey(GraphState& graph, PresentationKey key) {
    for (std::size_t i = 0; i < graph.layers.size(); ++i) {
        if (graph.layers[i]->key == key) return dismiss(graph, i);
    }
    // Not shown (any more): still let the flag read false.
    auto request = graph.requests.find(key);
    if (request != graph.requests.end() && request->second.spec.isPresented &&
        request->second.spec.isPresented->get()) {
        request->second.presented = false;
        request->second.spec.isPresented->set(false);
    }
}

void openMenu(GraphState& graph, Node& presenter, Rect anchor, bool isContextMenu) {
    // One menu at a time.
    for (std::size_t i = graph.layers.size(); i-- > 0;) {
        if (graph.layers[i]->layer.kind == LayerKind::menu) dismiss(graph, i);
    }
    auto layer = std::make_unique<LayerRecord>();
    layer->layer.kind = LayerKind::menu;
    layer->layer.presenter = presenter.identity;
    layer->layer.anchor = anchor;
    layer->layer.isModal = false;
    layer->contentIdentity = childIdentity(presenter.identity, kLayerSlot - 1, isContextMenu ? 2 : 1);
    auto weak = graph.self;
    const Identity id = layer->contentIdentity;
    auto close = [weak, id] {
        auto strong = weak.lock();
        if (!strong) return;
        auto& layers = strong->state().layers;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (layers[i]->contentIdentity == id) return dismiss(strong->state(), i);
        }
    };
    layer->menuOwner = presenter.behaviors->environment.get<MenuOwnerKey>();
    layer->environment = presenter.behaviors->environment.with<detail::InMenuKey>(true)
                             .with<detail::CloseOnActionKey>(close)
                             .with<detail::InFormKey>(false);
    if (!isContextMenu) {
        if (const auto* picker = presenter.behaviors->spec<detail::PickerSpec>()) layer->menuPicker = picker->picker;
    }
    layer->content = menuLayerContent(menuContent(presenter, isContextMenu));
    buildLayerContent(graph, *layer);
    if (!layer->menuPicker) layer->menuItems = listedItems(*layer);
    graph.layers.push_back(std::move(layer));
    graph.requestLayout();
}

void sync(GraphState& graph) {
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        evaluation::reindex(graph);
        for (std::size_t i = graph.layers.size(); i-- > 0;) {
            if (i >= graph.layers.size()) continue;
            LayerRecord& layer = *graph.layers[i];
            Node* presenter = graph.find(layer.layer.presenter);
            const bool presenterLive = presenter != nullptr;
            if (!layer.key) {
                if (!presenterLive || !keepsMenu(layer, *presenter) ||
                    (layer.menuPicker && changesItems(layer, *presenter)) || listsOtherItems(layer)) {
                    dismiss(graph, i);
                    changed = true;
                } else if (layer.menuPicker && followPicker(graph, layer, *presenter)) {
                    changed = true;
                }
                continue;
            }
            auto request = graph.requests.find(*layer.key);
            if (request == graph.requests.end() || !request->second.presented || !presenterLive) {
                dismiss(graph, i);
                changed = true;
            }
        }
        std::vector<std::pair<int, PresentationKey>> wanted;
        for (auto& [key, request] : graph.requests) {
            if (!request.presented) continue;
            const bool shown = std::any_of(graph.layers.begin(), graph.layers.end(),
                                           [&key = key](const auto& layer) { return layer->key == key; });
            if (!shown) wanted.emplace_back(request.order, key);
        }
        std::sort(wanted.begin(), wanted.end());
        for (const auto& [order, key] : wanted) {
            present(graph, key, graph.requests[key]);
            changed = true;
        }
        for (auto& layer : graph.layers) {
            if (!layer->key) continue;
            auto& request = graph.requests[*layer->key];
            if (!request.refreshed || layer->layer.kind == LayerKind::filePanel) continue;
            // The presenter ran again: its content builder may show new values.
            request.refreshed = false;
            if (layer->layer.kind == LayerKind::alert || layer->layer.kind == LayerKind::confirmationDialog) {
                layer->content = [alert = request.spec.alert] { return alertView(alert); };
                layer->layer.title = request.spec.alert.title;
            } else {
                layer->content = request.spec.content;
            }
            layer->onDismiss = request.spec.onDismiss;
            layer->binding = request.spec.isPresented;
            buildLayerContent(graph, *layer);
            changed = true;
        }
        for (auto& [key, request] : graph.requests) request.refreshed = false;
        if (!changed) break;
    }
    evaluation::reindex(graph);
}

Rect placeNextTo(const Rect& anchor, Size size, Size window, double gap, bool centred) {
    // Sideways it keeps a margin from the window's edges where the window has room for it.
    const double margin = std::clamp((window.width - size.width) / 2, 0.0, metrics::kWindowEdgeMargin);
    auto fitX = [&](double x) { return std::clamp(x, margin, std::max(window.width - size.width - margin, margin)); };
    auto fitY = [&](double y) { return std::clamp(y, 0.0, std::max(window.height - size.height, 0.0)); };
    double x = centred ? anchor.midX() - size.width / 2 : anchor.minX();
    // A menu that would run past the window's trailing edge ends where its button ends.
    if (!centred && x + size.width > window.width - margin) x = anchor.maxX() - size.width;
    x = fitX(x);
    const double below = anchor.maxY() + gap, above = anchor.minY() - gap - size.height;
    if (below + size.height <= window.height) return {x, below, size.width, size.height};
    if (above >= 0) return {x, above, size.width, size.height};
    // Too tall for either side: beside the anchor, so that it never covers what opened it.
    const double after = anchor.maxX() + gap, before = anchor.minX() - gap - size.width;
    const double y = fitY(anchor.minY());
    if (after + size.width <= window.width) return {after, y, size.width, size.height};
    if (before >= 0) return {before, y, size.width, size.height};
    // No room anywhere: the side with more space, from the window's edge.
    return {x, window.height - anchor.maxY() >= anchor.minY() ? fitY(below) : 0.0, size.width, size.height};
}

void layoutLayers(GraphState& graph) {
    // The layers' nodes are keyed with the rest of the graph before the pass.
    LayoutEngine engine(graph, true);
    const Size window = graph.size;
    for (auto& record : graph.layers) {
        Layer& layer = record->layer;
        if (!layer.root) continue;
        Node& root = *layer.root;
        Rect frame;
        switch (layer.kind) {
            case LayerKind::sheet: {
                const double maxWidth = std::max(window.width - 2 * metrics::kSheetMargin, 0.0);
                const double maxHeight = std::max(window.height - 2 * metrics::kSheetMargin, 0.0);
                const Size ideal = engine.measure(root, {});
                const double width =
                    std::clamp(std::max(ideal.width, metrics::kSheetMinimumWidth), 0.0, std::max(maxWidth, 1.0));
                const Size size = engine.measure(root, {width, std::nullopt});
                // A new window size places the sheet afresh.
                if (record->sheetWindow != window) {
                    record->sheetTop.reset();
                    record->sheetWindow = window;
                }
                const double height = std::min(size.height, maxHeight);
                double top = record->sheetTop.value_or((window.height - height) / 2);
                if (top + height > window.height - metrics::kSheetMargin)
                    top = std::max((window.height - height) / 2, 0.0);
                record->sheetTop = top;
                frame = {(window.width - width) / 2, top, width, height};
                break;
            }
            case LayerKind::alert:
            case LayerKind::confirmationDialog:
            case LayerKind::filePanel: {
                const Size size = engine.measure(root, {});
                frame = {(window.width - size.width) / 2, (window.height - size.height) / 2, size.width, size.height};
                break;
            }
            case LayerKind::popover: {
                if (Node* presenter = graph.find(layer.presenter)) layer.anchor = presenter->frame;
                const Size size = engine.measure(root, {});
                frame = placeNextTo(layer.anchor, size, window, metrics::kPopoverGap, true);
                break;
            }
            case LayerKind::menu: {
                const Size ideal = engine.measure(root, {});
                const double width =
                    std::min(std::max(ideal.width, metrics::kMenuMinimumWidth), std::max(window.width, 1.0));
                const Size size = engine.measure(root, {width, std::nullopt});
                frame = placeNextTo(layer.anchor, {width, size.height}, window, 2, false);
                break;
            }
            case LayerKind::tooltip: break;
        }
        layer.frame = frame;
        engine.place(root, frame);
    }
    engine.keyBuiltContent();
    graph.layoutWork.measured += engine.work().measured;
    graph.layoutWork.placed += engine.work().placed;
    graph.layoutWork.kept += engine.work().kept;
}

std::string writeDocument(const FileDocument& document, const std::string& path) {
    auto contents = document.fileContents();
    if (auto* error = std::get_if<std::string>(&contents)) return *error;
    // A unique temporary file beside the target, synced and renamed over it; a target that
    // is not a regular file (a link, a device, a FIFO, a folder) is never replaced.
    if (auto failure = machine::replaceRegularFile(path, std::get<std::vector<unsigned char>>(contents),
                                                   machine::WriteFaultPoints{"writeDocument", "syncDocumentFolder"}))
        return "Could not write to \u201c" + path + "\u201d: " + *failure;
    return {};
}

namespace {

// Why a path typed or picked in an open panel cannot be opened, or nothing when it names
// something. A path that cannot even be examined (a loop of links, a name too long, a folder
// that may not be entered) is answered with the reason, never thrown.
std::string openFailure(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (const int fault = machine::injectedFileError("examineChosenFile")) {
        error = std::error_code(fault, std::generic_category());
        status = std::filesystem::file_status(std::filesystem::file_type::none);
    }
    const std::string name = "The file \u201c" + std::filesystem::path(path).filename().string() + "\u201d";
    if (status.type() == std::filesystem::file_type::not_found)
        return name + " couldn\u2019t be opened because there is no such file.";
    if (error) return name + " couldn\u2019t be opened: " + error.message() + ".";
    return {};
}

}  // namespace

bool answerFilePanel(GraphState& graph, const std::string& path) {
    LayerRecord* panel = topFilePanel(graph);
    if (panel == nullptr || path.empty()) return false;
    const auto spec = panel->spec;
    FileResult result;
    result.chosen = path;
    if (spec.kind == PresentationKind::fileExporter) {
        const std::string error = spec.document ? writeDocument(*spec.document, path) : "There is no document to save.";
        if (error.empty())
            result.path = path;
        else
            result.error = error;
    } else {
        result.error = openFailure(path);
        if (result.error.empty()) result.path = path;
    }
    dismiss(graph, indexOf(graph, panel));
    if (spec.completion) spec.completion(result);
    return true;
}

bool cancelFilePanel(GraphState& graph) {
    LayerRecord* panel = topFilePanel(graph);
    if (panel == nullptr) return false;
    dismiss(graph, indexOf(graph, panel));
    return true;
}

bool failFilePanel(GraphState& graph, const std::string& error) {
    LayerRecord* panel = topFilePanel(graph);
    if (panel == nullptr) return false;
    const auto completion = panel->spec.completion;
    dismiss(graph, indexOf(graph, panel));
    if (completion) completion(FileResult{std::nullopt, error, {}});
    return true;
}

}  // namespace zentra::presentation
