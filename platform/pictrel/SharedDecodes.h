#pragma once

#include "platform/pictrel/Decoding.h"
#include "platform/pictrel/FileReading.h"

// A cache of decoded pictures: a picture is decoded once for every caller that asks for
// identical file content while the first result lives, and the picture shared last is kept
// until another takes its place. Two views of one file (a default picture also shown on a
// display) share one bitmap. What a plain reader decoded at its stored size is shared with
// any request that reader would answer the same way; anything else is shared with the same
// request under the same limits (every display showing one picture at one size).
// Callers decoding identical content wait for each other, so that it is decoded once. The
// content is kept beside a shared picture, to tell identical content exactly, and goes with
// it. While the machine makes image or data-provider creation fail (LatticaControl.h), no
// picture is handed out, as a decode would fail. Each runtime reset (runtime::reset) empties
// the cache, so that a fresh run decodes afresh. Any thread.
namespace pictrel {

JvImageRef decodeShared(const FileBytes& bytes, ImageFormat format, const DecodeRequest& request, const Limits& limits);

}  // namespace pictrel
