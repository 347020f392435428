/*
 * Keeps the machine's user table and system settings in one process-wide state behind one mutex.
 * Setters replace whole values and getters return copies, so mbr_uid_to_uuid and the identity
 * queries work on a snapshot and never hold the lock while using it.
 */
#include "platform/identity/DirectoryMembership.h"
#include "platform/identity/SystemIdentity.h"

#include <cerrno>
#include <mutex>

namespace identity {

namespace {

struct IdentityState {
    std::mutex mutex;
    UserTable users = defaultUsers();
    SystemSettings system;
};

IdentityState& state() {
    static IdentityState identity;
    return identity;
}

}  // namespace

UserTable defaultUsers() { return {{501, *ZqUUID::fromString("6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9")}}; }

void setUsers(UserTable users) {
    auto& identity = state();
    std::lock_guard lock(identity.mutex);
    identity.users = std::move(users);
}

UserTable users() {
    auto& identity = state();
    std::lock_guard lock(identity.mutex);
    return identity.users;
}

void setSystemSettings(SystemSettings settings) {
    auto& identity = state();
    std::lock_guard lock(identity.mutex);
    identity.system = std::move(settings);
}

SystemSettings systemSettings() {
    auto& identity = state();
    std::lock_guard lock(identity.mutex);
    return identity.system;
}

}  // namespace identity

int mbr_uid_to_uuid(std::uint32_t uid, ZqUUID::Bytes& uuid) {
    const auto table = identity::users();
    const auto user = table.find(uid);
    // On an unknown uid the output bytes are left untouched.
    if (user == table.end()) return ENOENT;
    uuid = user->second.bytes();
    return 0;
}

// The flag is ignored: the stored model text is returned either way.
std::optional<std::string> Tsi_CopyComputerModelName(bool) { return identity::systemSettings().computerModelName; }

bool IsTavrelInternalBuild() { return identity::systemSettings().isInternalBuild; }
