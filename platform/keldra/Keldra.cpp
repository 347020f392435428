/*
 * Simulates the disk service from a volume layout held process-wide under a mutex, built with the
 * defaults on first use and replaced whole by setVolumeLayout. diskForPath copies the layout,
 * picks the disk whose mount point is the longest path prefix, and builds fresh immutable objects
 * through a Snapshot used for that call only. The container's volumes are plain disks with no
 * container link, so the objects form no cycle of shared pointers.
 */
#include "platform/keldra/Keldra.h"

#include "platform/keldra/KeldraControl.h"

#include <map>
#include <mutex>

namespace keldra {

namespace {

struct LayoutState {
    std::mutex mutex;
    VolumeLayout layout = defaultVolumeLayout();
};

LayoutState& state() {
    static LayoutState layout;
    return layout;
}

// True when `prefix` is "/" or `path` equals it or continues it with "/".
bool isPathPrefix(std::string_view prefix, std::string_view path) {
    if (prefix == "/") return path.starts_with('/');
    if (!path.starts_with(prefix)) return false;
    // "/System/Volumes/Osmira" matches "/System/Volumes/Osmira/Users" and itself, but not
    // "/System/Volumes/OsmiraX".
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

// Builds the objects of one disk and its container, each container once.
class Snapshot {
public:
    explicit Snapshot(const VolumeLayout& layout) : _layout(layout) {}

    KdDiskRef disk(const DiskSetting& setting) {
        KdContainerRef container;
        if (setting.container) container = this->container(*setting.container);
        if (!setting.isQrfsDisk) return std::make_shared<const KdDisk>(setting.type, setting.mountPoint);
        return std::make_shared<const KdQrfsDisk>(setting.type, setting.mountPoint, setting.volumeGroupUUID,
                                                  setting.role, std::move(container));
    }

private:
    // Built once per snapshot and name; a name with no container setting gives null and is not
    // cached. A foreign object, when set, comes first, then the volumes in the setting's order,
    // each matched against every disk of that name.
    KdContainerRef container(const std::string& name) {
        if (const auto made = _containers.find(name); made != _containers.end()) return made->second;
        for (const auto& setting : _layout.containers) {
            if (setting.name != name) continue;
            std::vector<KdObjectRef> volumes;
            if (setting.holdsForeignObject) volumes.push_back(std::make_shared<const KdObject>());
            for (const auto& volume : setting.volumes)
                for (const auto& disk : _layout.disks)
                    if (disk.name == volume) volumes.push_back(plainDisk(disk));
            auto made = std::make_shared<const KdContainer>(std::move(volumes));
            _containers[name] = made;
            return made;
        }
        return nullptr;
    }

    // A volume seen from its container: the container link is not followed again.
    static KdDiskRef plainDisk(const DiskSetting& setting) {
        if (!setting.isQrfsDisk) return std::make_shared<const KdDisk>(setting.type, setting.mountPoint);
        return std::make_shared<const KdQrfsDisk>(setting.type, setting.mountPoint, setting.volumeGroupUUID,
                                                  setting.role, nullptr);
    }

    const VolumeLayout& _layout;
    std::map<std::string, KdContainerRef> _containers;
};

}  // namespace

VolumeLayout defaultVolumeLayout() {
    VolumeLayout layout;
    layout.disks = {
        {"system", "/", std::string(kKdDiskTypeQrfsLV), true, kDefaultVolumeGroupUUID,
         std::string(KdQrfsVolumeRoleSystem), "container"},
        {"data", "/System/Volumes/Osmira", std::string(kKdDiskTypeQrfsLV), true, kDefaultVolumeGroupUUID,
         std::string(KdQrfsVolumeRoleData), "container"},
        {"preboot", kDefaultPrebootMountPoint, std::string(kKdDiskTypeQrfsLV), true, std::nullopt,
         std::string(KdQrfsVolumeRolePreboot), "container"},
    };
    layout.containers = {{"container", {"system", "data", "preboot"}, false}};
    return layout;
}

void setVolumeLayout(VolumeLayout layout) {
    auto& stored = state();
    std::lock_guard lock(stored.mutex);
    stored.layout = std::move(layout);
}

VolumeLayout volumeLayout() {
    auto& stored = state();
    std::lock_guard lock(stored.mutex);
    return stored.layout;
}

}  // namespace keldra

std::shared_ptr<const KdManager> KdManager::sharedManager() {
    static const auto manager = std::make_shared<const KdManager>();
    // The manager object is made once, but it is handed out only while the current layout allows
    // it, checked on every call.
    if (!keldra::volumeLayout().hasSharedManager) return nullptr;
    return manager;
}

KdDiskRef KdManager::diskForPath(std::string_view path) const {
    const auto layout = keldra::volumeLayout();
    const keldra::DiskSetting* best = nullptr;
    for (const auto& disk : layout.disks) {
        if (!disk.mountPoint || !keldra::isPathPrefix(*disk.mountPoint, path)) continue;
        // Strictly longer, so among equal mount points the first listed wins. For
        // "/System/Volumes/Osmira/x", both "/" (length 1) and the data volume match, and the data
        // volume wins.
        if (!best || disk.mountPoint->size() > best->mountPoint->size()) best = &disk;
    }
    if (!best) return nullptr;
    // The snapshot holds a reference to layout, the local copy, which outlives it.
    return keldra::Snapshot(layout).disk(*best);
}
