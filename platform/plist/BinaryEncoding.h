#pragma once

#include "platform/plist/Value.h"

// The binary property-list writer behind plist::encode(): "bplist00", the objects, the
// offset table and the trailer. Equal scalars (texts and keys, numbers, dates, data) are
// written once and shared; object references and offsets take the fewest bytes their
// largest value needs. Time and memory are linear in the size of the value. A pure function.
namespace plist {

// Precondition: checkEncodable(value) found nothing (text the binary format carries,
// nesting within kMaxDepth).
Data encodeBinary(const Value& value);

}  // namespace plist
