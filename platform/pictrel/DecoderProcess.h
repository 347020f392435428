#pragma once

#include "platform/pictrel/DecoderModule.h"
#include "platform/pictrel/DecoderWire.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Decoding through a process of its own, so that the decoder modules' libraries (libheif
// with its HEVC and AV1 codecs, encoders among them; libvips with its loaders) and the
// memory and threads they keep never live in the program. One process serves the decodes
// of all threads in turn; it is started when a decode needs it and ends when no decode is
// waiting for it. A file that crashes or hangs a decoder fails that decode alone. Any
// thread.
namespace pictrel {

struct ProcessDecode {
    int outcome = kPictrelFailed;  // PictrelModuleOutcome
    bool moduleMissing = false;    // the process could not load the module
};

// Decodes `bytes` with the module at `modulePath` as `PictrelModuleDecode` does; on
// kPictrelDecoded `out` holds pixels of this process with nothing between rows. None
// when no decoder process could be started, or with `onlyWhileHeld` when none is held
// (see below) and running, and then none is started.
std::optional<ProcessDecode> decodeInDecoderProcess(const char* modulePath, wire::ModuleKind kind,
                                                    std::span<const std::uint8_t> bytes, int format,
                                                    const PictrelModuleRequest& request, PictrelModuleBitmap& out,
                                                    bool onlyWhileHeld = false);

// Starts the decoder process and has it load the module, and returns when it has: the
// next decode finds both ready. False when no process could be started. With `whileHeld`,
// a start that comes once the hold below is released starts nothing, and is true: the
// decodes it was for are done.
bool startDecoderProcess(const char* modulePath, wire::ModuleKind kind, bool whileHeld = false);

// Between the two, the process stays when no decode waits for it, so that decodes that
// come in a burst with pauses between them (a program's start) start it once. Releasing
// ends it unless a decode is waiting, which then ends it; releasing does not wait for the
// process to exit (see below).
void holdDecoderProcess();
void releaseDecoderProcess();

// Keeps the process between decodes as holding does, without what holding brings beside
// (plain JPEG pictures read there): for a long run of decodes of every kind, such as a
// test's, that would otherwise start a process for each. Ending the keep ends the process
// as releasing does. Holding and keeping are independent of each other.
void keepDecoderProcess(bool keep);

// Waits for the released processes: those that have exited, or with `wait` all of them
// (told to end, they do so at once). Answers whether none is left to wait for. The next
// decode also waits for those that have exited.
bool collectEndedDecoderProcesses(bool wait);

// Work for the calling thread to do while its decodes wait for the process, instead of
// sleeping (see `workWhileWaitingForDecodes`).
void setWorkWhileWaiting(std::function<bool()> step);

// How many requests processes have been sent, decodes and loads (for tests).
std::uint64_t exchangesWithDecoderProcess();

// The process's ID while one runs (for tests).
std::optional<int> decoderProcessID();

}  // namespace pictrel
