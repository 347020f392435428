#pragma once

#include <optional>
#include <string>
#include <vector>

// The control face of Keldra: the machine's volume layout, from which every call is
// answered. Any thread.
namespace keldra {

// One disk of the layout. A disk without a mount point holds no path.
struct DiskSetting {
    std::string name;
    std::optional<std::string> mountPoint;
    std::string type;
    bool isQrfsDisk = true;
    std::optional<std::string> volumeGroupUUID;
    std::string role;
    std::optional<std::string> container;  // the name of its container
    friend bool operator==(const DiskSetting&, const DiskSetting&) = default;
};

struct ContainerSetting {
    std::string name;
    std::vector<std::string> volumes;  // disk names, in order
    bool holdsForeignObject = false;   // an entry that is no disk ends the list
    friend bool operator==(const ContainerSetting&, const ContainerSetting&) = default;
};

struct VolumeLayout {
    bool hasSharedManager = true;
    std::vector<DiskSetting> disks;
    std::vector<ContainerSetting> containers;
    friend bool operator==(const VolumeLayout&, const VolumeLayout&) = default;
};

inline constexpr const char* kDefaultVolumeGroupUUID = "2B7D4C1A-93E5-4F60-8A1B-C5D6E7F80912";
inline constexpr const char* kDefaultPrebootMountPoint = "/System/Volumes/Preboot";

// The default scenario: system volume at "/", data volume at "/System/Volumes/Osmira",
// both in one volume group whose preboot volume is mounted at kDefaultPrebootMountPoint.
VolumeLayout defaultVolumeLayout();
void setVolumeLayout(VolumeLayout layout);
VolumeLayout volumeLayout();

}  // namespace keldra
