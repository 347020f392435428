#pragma once

// Directory membership: user ids to UUIDs, with the machine's table of users.
#include "platform/identity/DirectoryMembership.h"
#include "platform/uuid/ZqUUID.h"
