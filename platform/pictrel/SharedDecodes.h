#pragma once

#include "platform/pictrel/Decoding.h"
#include "platform/pictrel/FileReading.h"

// Pictures decoded once for every caller that asks for identical file content while the
// first result lives: two views of one file (a default picture also shown on a display)
// share one bitmap. Only what a plain reader decoded at its stored size is shared, and only
// with a request that reader would answer the same way; anything else is decoded as asked.
// Callers decoding identical content wait for each other, so that it is decoded once. The
// content is kept beside a shared picture, to tell identical content exactly, and goes with
// it. Any thread.
namespace pictrel {

JvImageRef decodeShared(const FileBytes& bytes, ImageFormat format, const DecodeRequest& request, const Limits& limits);

}  // namespace pictrel
