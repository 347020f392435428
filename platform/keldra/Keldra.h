#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Keldra, the storage framework: the disk that holds a path and, for logical volumes of a
// volume group, their container and the volumes beside them. Objects are snapshots of the
// machine's volume layout at the time of the call, immutable afterwards; any thread.

inline constexpr std::string_view kKdDiskTypeQrfsLV = "QrfsLV";
inline constexpr std::string_view kKdDiskTypeHFS = "HFS";
inline constexpr std::string_view KdQrfsVolumeRoleNone = "None";
inline constexpr std::string_view KdQrfsVolumeRoleSystem = "System";
inline constexpr std::string_view KdQrfsVolumeRoleData = "Data";
inline constexpr std::string_view KdQrfsVolumeRolePreboot = "Preboot";

// Anything the framework hands out; a container's volume list may hold other objects.
class KdObject {
public:
    virtual ~KdObject() = default;
};
using KdObjectRef = std::shared_ptr<const KdObject>;

class KdContainer : public KdObject {
public:
    explicit KdContainer(std::vector<KdObjectRef> volumes) : _volumes(std::move(volumes)) {}
    const std::vector<KdObjectRef>& volumes() const { return _volumes; }

private:
    std::vector<KdObjectRef> _volumes;
};
using KdContainerRef = std::shared_ptr<const KdContainer>;

class KdDisk : public KdObject {
public:
    KdDisk(std::string type, std::optional<std::string> mountPoint)
        : _type(std::move(type)), _mountPoint(std::move(mountPoint)) {}
    const std::string& type() const { return _type; }
    const std::optional<std::string>& mountPoint() const { return _mountPoint; }

private:
    std::string _type;
    std::optional<std::string> _mountPoint;
};
using KdDiskRef = std::shared_ptr<const KdDisk>;

// A volume of a volume group. Test for it with std::dynamic_pointer_cast.
class KdQrfsDisk : public KdDisk {
public:
    KdQrfsDisk(std::string type, std::optional<std::string> mountPoint, std::optional<std::string> volumeGroupUUID,
               std::string role, KdContainerRef container)
        : KdDisk(std::move(type), std::move(mountPoint)),
          _volumeGroupUUID(std::move(volumeGroupUUID)),
          _role(std::move(role)),
          _container(std::move(container)) {}
    const std::optional<std::string>& qrfsVolumeGroupUUID() const { return _volumeGroupUUID; }
    const std::string& getQrfsVolumeRole() const { return _role; }
    const KdContainerRef& container() const { return _container; }

private:
    std::optional<std::string> _volumeGroupUUID;
    std::string _role;
    KdContainerRef _container;
};

class KdManager {
public:
    // None when the machine offers no storage framework.
    static std::shared_ptr<const KdManager> sharedManager();
    // The disk whose mount point is the longest leading part of `path`, or none.
    KdDiskRef diskForPath(std::string_view path) const;
};
