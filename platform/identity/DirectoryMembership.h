#pragma once

#include "platform/uuid/ZqUUID.h"

#include <cstdint>
#include <map>

// The directory-membership service: a user id's UUID from the machine's table of users.
// Any thread.

// 0 with the 16 bytes of the user's UUID, or an error number (ENOENT for an id the
// directory does not know).
int mbr_uid_to_uuid(std::uint32_t uid, ZqUUID::Bytes& uuid);

// Control face.
namespace identity {

using UserTable = std::map<std::uint32_t, ZqUUID>;
// The default scenario's one user, uid 501.
UserTable defaultUsers();
void setUsers(UserTable users);
UserTable users();

}  // namespace identity
