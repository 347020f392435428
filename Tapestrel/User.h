#pragma once

#include "Tapestrel/TapestrelError.h"

#include "platform/plist/Expected.h"
#include "platform/uuid/ZqUUID.h"

#include <cstdint>

namespace tapestrel {

// A user of the computer, known by UUID. A plain value.
struct User {
    ZqUUID uuid;

    // The user with numeric id `uid`, from the directory; an unknown id fails with the
    // directory's error number in the POSIX domain.
    static plist::Expected<User, Error> fromUID(std::uint32_t uid);
};

}  // namespace tapestrel
