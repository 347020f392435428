#include "platform/pictrel/DecoderProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

extern char** environ;

namespace pictrel {

namespace {

// How long a decode may take before its process counts as hung.
constexpr int kReplyTimeoutMilliseconds = 60'000;
// Beyond any side a decoder is asked for.
constexpr std::uint64_t kMaxSide = 1u << 20;

struct Helper {
    pid_t pid = -1;
    int socket = -1;
    explicit operator bool() const { return pid > 0; }
};

// The running process and the number of decodes asking for it, both under `mutex`; the
// process serves one decode at a time, whoever holds the mutex. `ending`: processes told to
// end and not yet waited for.
struct Service {
    std::mutex mutex;
    Helper helper;
    int waiting = 0;
    bool held = false;  // kept between decodes until released
    bool kept = false;  // kept between decodes until the keep ends, as when held
    std::vector<pid_t> ending;
    std::uint64_t served = 0;
};

Service& service() {
    static Service* const shared = new Service;  // never destroyed: decodes may run at exit
    return *shared;
}

bool spawn(Helper& helper) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on the standard input loses close-on-exec; every other descriptor keeps it.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    char name[] = "pictrel-decoder";
    char* argv[] = {name, nullptr};
    pid_t pid = -1;
    const int result = posix_spawn(&pid, PICTREL_DECODER_PROGRAM, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (result != 0) {
        close(ends[0]);
        return false;
    }
    helper = Helper{pid, ends[0]};
    return true;
}

// Whether the process has ended and is waited for (or was waited for elsewhere).
bool collected(pid_t pid, bool block) {
    for (;;) {
        const pid_t answer = waitpid(pid, nullptr, block ? 0 : WNOHANG);
        if (answer == pid) return true;
        if (answer == 0) return false;
        if (errno != EINTR) return true;  // not a child of ours any more
    }
}

// Waits for what has ended among `shared.ending` (under its mutex), without blocking.
void collectEnded(Service& shared) {
    std::erase_if(shared.ending, [](pid_t pid) { return collected(pid, false); });
}

// Closing its end tells the process to end; it is waited for, so none is left behind. Its
// exit (unmapping the decoders' libraries) takes about a millisecond: unless `wait`, a
// process not ended yet is waited for when the service is next used, or by
// `collectEndedDecoderProcesses`.
void retire(Helper helper, bool kill, bool wait = true) {
    if (!helper) return;
    if (kill) ::kill(helper.pid, SIGKILL);
    close(helper.socket);
    if (collected(helper.pid, wait)) return;
    auto& shared = service();
    const std::lock_guard lock(shared.mutex);
    shared.ending.push_back(helper.pid);
}

// What this thread does while it waits for the process; empty once done.
thread_local std::function<bool()> workWhileWaiting;

// One step of that work; false when there is none left.
bool workAStep() {
    if (!workWhileWaiting) return false;
    bool more = false;
    try {
        more = workWhileWaiting();
    } catch (...) {
        more = false;
    }
    if (!more) workWhileWaiting = nullptr;
    return true;
}

// Takes the service's mutex, working while another thread holds it.
void lockWorking(std::unique_lock<std::mutex>& lock) {
    while (workWhileWaiting && !lock.try_lock()) workAStep();
    if (!lock.owns_lock()) lock.lock();
}

bool replyArrives(int socket) {
    pollfd wanted{socket, POLLIN, 0};
    for (;;) {
        const bool working = bool(workWhileWaiting);
        const int ready = poll(&wanted, 1, working ? 0 : kReplyTimeoutMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0 && working) {
            workAStep();
            continue;
        }
        return ready > 0;
    }
}

void freeReceivedPixels(void* pixels) { std::free(pixels); }

// Pixels mapped from the memory file the process passed with its reply.
struct MappedPixels {
    void* at;
    std::size_t size;
};

void unmapPixels(void* context) {
    auto* mapped = static_cast<MappedPixels*>(context);
    munmap(mapped->at, mapped->size);
    delete mapped;
}

// Closes a descriptor received with a reply, whatever becomes of the reply.
struct ReceivedDescriptor {
    int descriptor = -1;
    ~ReceivedDescriptor() {
        if (descriptor >= 0) close(descriptor);
    }
};

// The pixels of a reply that passed them in a memory file: none when the file is not there
// or smaller than the picture.
void* mapPixels(int file, std::size_t size) {
    struct stat facts {};
    if (file < 0 || fstat(file, &facts) != 0 || facts.st_size < 0 || std::uint64_t(facts.st_size) < size)
        return nullptr;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, file, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

// One request and its reply; none when the process failed, hung or answered nonsense.
std::optional<ProcessDecode> exchange(const Helper& helper, const char* modulePath, wire::ModuleKind kind,
                                      std::span<const std::uint8_t> bytes, int format,
                                      const PictrelModuleRequest& request, PictrelModuleBitmap& out) {
    const std::size_t pathLength = std::strlen(modulePath);
    if (pathLength == 0 || pathLength > wire::kMaxModulePath) return ProcessDecode{kPictrelFailed, true};
    wire::Request ask;
    ask.modulePathLength = std::uint32_t(pathLength);
    ask.moduleKind = kind;
    ask.format = format;
    ask.request = request;
    ask.size = bytes.size();
    if (!wire::sendAll(helper.socket, &ask, sizeof ask) || !wire::sendAll(helper.socket, modulePath, pathLength) ||
        !wire::sendAll(helper.socket, bytes.data(), bytes.size()))
        return std::nullopt;
    wire::Reply reply;
    ReceivedDescriptor attached;
    if (!replyArrives(helper.socket) ||
        !wire::receiveWithDescriptor(helper.socket, &reply, sizeof reply, attached.descriptor) ||
        reply.magic != wire::kReplyMagic)
        return std::nullopt;
    if (reply.outcome != kPictrelDecoded) {
        if (reply.outcome != kPictrelFailed && reply.outcome != kPictrelNotHandled) return std::nullopt;
        return ProcessDecode{reply.outcome, reply.moduleMissing != 0};
    }
    // A decoded picture within what was asked: none larger than the limit allows.
    if (reply.width == 0 || reply.height == 0 || reply.width > kMaxSide || reply.height > kMaxSide ||
        reply.width * reply.height > request.maxDecodedPixels)
        return std::nullopt;
    const std::size_t size = std::size_t(reply.width * reply.height * 4);
    void* pixels = nullptr;
    void (*release)(void*) = nullptr;
    void* context = nullptr;
    if (reply.pixelsAttached) {
        pixels = mapPixels(attached.descriptor, size);
        if (!pixels) return std::nullopt;
        context = new (std::nothrow) MappedPixels{pixels, size};
        if (!context) {
            munmap(pixels, size);
            return std::nullopt;
        }
        release = unmapPixels;
    } else {
        pixels = std::malloc(size);
        if (!pixels) return std::nullopt;
        if (!wire::receiveAll(helper.socket, pixels, size)) {
            std::free(pixels);
            return std::nullopt;
        }
        release = freeReceivedPixels;
        context = pixels;
    }
    out = PictrelModuleBitmap{pixels,
                              std::size_t(reply.width),
                              std::size_t(reply.height),
                              std::size_t(reply.width) * 4,
                              reply.hasAlpha ? 1 : 0,
                              release,
                              context,
                              reply.carriesExif ? 1 : 0,
                              reply.carriesThumbnail ? 1 : 0,
                              reply.resized ? 1 : 0};
    return ProcessDecode{kPictrelDecoded, false};
}

// Runs `work` with the process, started when none runs; a failed exchange ends that
// process. The last of the waiting decodes ends it unless `keep`.
// With `onlyHeld`, only a held process that runs is used: none when there is none. With
// `whileHeld`, nothing is done once the hold is released: `skipped` is answered.
template <class Work>
std::optional<ProcessDecode> withProcess(bool keep, bool onlyHeld, Work work, bool whileHeld = false,
                                         std::optional<ProcessDecode> skipped = std::nullopt) {
    auto& shared = service();
    Helper retired;
    bool killed = false;
    std::optional<ProcessDecode> answer;
    {
        std::unique_lock lock(shared.mutex, std::defer_lock);
        lockWorking(lock);
        collectEnded(shared);
        if (onlyHeld && !(shared.held && shared.helper)) return std::nullopt;
        if (whileHeld && !shared.held) return skipped;
        ++shared.waiting;
        if (shared.helper || spawn(shared.helper)) {
            answer = work(shared.helper);
            ++shared.served;
            if (!answer) {
                retired = std::exchange(shared.helper, Helper{});
                killed = true;
                answer = ProcessDecode{kPictrelFailed, false};
            }
        }
        if (--shared.waiting == 0 && !keep && !killed && !shared.held && !shared.kept)
            retired = std::exchange(shared.helper, Helper{});
    }
    retire(retired, killed);
    return answer;
}

}  // namespace

std::optional<ProcessDecode> decodeInDecoderProcess(const char* modulePath, wire::ModuleKind kind,
                                                    std::span<const std::uint8_t> bytes, int format,
                                                    const PictrelModuleRequest& request, PictrelModuleBitmap& out,
                                                    bool onlyWhileHeld) {
    // A request without bytes only loads the module.
    if (bytes.empty()) return ProcessDecode{kPictrelFailed, false};
    return withProcess(false, onlyWhileHeld, [&](const Helper& helper) {
        return exchange(helper, modulePath, kind, bytes, format, request, out);
    });
}

bool startDecoderProcess(const char* modulePath, wire::ModuleKind kind, bool whileHeld) {
    return withProcess(
               true, false,
               [&](const Helper& helper) {
                   PictrelModuleBitmap unused{};
                   return exchange(helper, modulePath, kind, {}, 0, PictrelModuleRequest{}, unused);
               },
               whileHeld, ProcessDecode{kPictrelNotHandled, false})
        .has_value();
}

void holdDecoderProcess() {
    auto& shared = service();
    const std::lock_guard lock(shared.mutex);
    shared.held = true;
}

namespace {

// Ends the process unless a decode waits for it (the last one ends it) or it is still held
// or kept; does not wait for it to exit.
template <class Change>
void endUnlessWanted(Change change) {
    auto& shared = service();
    Helper retired;
    {
        const std::lock_guard lock(shared.mutex);
        change(shared);
        if (shared.waiting == 0 && !shared.held && !shared.kept) retired = std::exchange(shared.helper, Helper{});
    }
    retire(retired, false, false);
}

}  // namespace

void releaseDecoderProcess() {
    endUnlessWanted([](Service& shared) { shared.held = false; });
}

void keepDecoderProcess(bool keep) {
    endUnlessWanted([keep](Service& shared) { shared.kept = keep; });
}

bool collectEndedDecoderProcesses(bool wait) {
    auto& shared = service();
    std::vector<pid_t> ending;
    {
        const std::lock_guard lock(shared.mutex);
        collectEnded(shared);
        if (!wait) return shared.ending.empty();
        ending.swap(shared.ending);
    }
    // Each was told to end (its socket closed, or killed) and serves no decode.
    for (const pid_t pid : ending) collected(pid, true);
    return true;
}

void setWorkWhileWaiting(std::function<bool()> step) { workWhileWaiting = std::move(step); }

std::uint64_t exchangesWithDecoderProcess() {
    auto& shared = service();
    const std::lock_guard lock(shared.mutex);
    return shared.served;
}

std::optional<int> decoderProcessID() {
    auto& shared = service();
    const std::lock_guard lock(shared.mutex);
    if (!shared.helper) return std::nullopt;
    return int(shared.helper.pid);
}

}  // namespace pictrel
