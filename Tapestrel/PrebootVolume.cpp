/*
 * Finds the preboot data path for a volume. It asks the storage framework for the volume's disk,
 * requires a QRFS logical volume with a volume-group UUID, then scans its container for the
 * preboot-role volume. Each failing step logs its own line on "access" and gives none.
 */
#include "Tapestrel/PrebootVolume.h"

#include "Tapestrel/LogChannels.h"

#include "platform/Keldra.h"

namespace tapestrel {

std::optional<ZqURL> prebootDataVolume(const ZqURL& root) {
    const auto& log = accessLog();
    log.notice("Attempting to locate the system associated preboot data volume for %{public}s.", root.path());

    const auto manager = KdManager::sharedManager();
    const auto disk = manager ? manager->diskForPath(root.path()) : nullptr;
    const auto volume = std::dynamic_pointer_cast<const KdQrfsDisk>(disk);
    if (!disk || disk->type() != kKdDiskTypeQrfsLV || !volume || !volume->qrfsVolumeGroupUUID()) {
        log.error("Failed to access the system volume");
        return std::nullopt;
    }
    const auto& container = volume->container();
    if (!container) {
        log.error("Failed to access the preboot container");
        return std::nullopt;
    }
    std::shared_ptr<const KdQrfsDisk> preboot;
    // An entry that is not a QRFS disk ends the search with nothing, even after a preboot volume
    // was found.
    for (const auto& entry : container->volumes()) {
        const auto candidate = std::dynamic_pointer_cast<const KdQrfsDisk>(entry);
        if (!candidate) {
            preboot = nullptr;
            break;
        }
        // The first preboot-role volume is kept and later ones are ignored.
        if (!preboot && candidate->getQrfsVolumeRole() == KdQrfsVolumeRolePreboot) preboot = candidate;
    }
    if (!preboot || !preboot->mountPoint()) {
        log.error("Failed to access the preboot volume");
        return std::nullopt;
    }
    return ZqURL::fileURLWithPath(*preboot->mountPoint() + "/" + *volume->qrfsVolumeGroupUUID());
}

}  // namespace tapestrel
