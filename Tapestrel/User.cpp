/*
 * Maps a numeric user id to its directory UUID; a nonzero directory result becomes a POSIX-domain
 * error.
 */
#include "Tapestrel/User.h"

#include "platform/DirectoryMembership.h"

namespace tapestrel {

plist::Expected<User, Error> User::fromUID(std::uint32_t uid) {
    ZqUUID::Bytes bytes{};
    const int result = mbr_uid_to_uuid(uid, bytes);
    if (result != 0) return plist::unexpected(Error(ZqError::make(ZqPOSIXErrorDomain, result)));
    return User{ZqUUID(bytes)};
}

}  // namespace tapestrel
