/*
 * Forwards mapping and unmapping to the host kernel under one mutex and appends each call to a
 * bounded journal. It emulates vm_protect's maximum protection with a map of ceilings keyed by
 * start address. setMapFault arms a failure that anonymous mmap calls report without reaching the
 * host, and munmap drops the ceiling of a range it unmaps at the same start address. Every
 * function that touches the state takes the same lock, so journal order is the order in which
 * calls did their work.
 */
#include "platform/kernel/KernelMemory.h"

#include <cerrno>
#include <deque>
#include <map>
#include <mutex>

namespace kernel {

namespace {

// Cap on journal entries; record drops the oldest ones beyond it.
constexpr std::size_t kJournalLimit = 4096;
// The port that mach_task_self hands out, and the only task vm_protect accepts.
constexpr mach_port_t kOwnTask = 0x103;

struct MemoryState {
    std::mutex mutex;
    std::optional<int> mapFault;
    std::deque<MemoryCall> journal;
    // Ceilings set by vm_protect, by start address of the range.
    std::map<std::uintptr_t, std::pair<std::size_t, vm_prot_t>> ceilings;
};

// Function-local static, so the state is built on first use by whichever thread calls first.
MemoryState& state() {
    static MemoryState memory;
    return memory;
}

// The caller holds the mutex. With 4096 entries already kept, a new call makes 4097 and the oldest
// is dropped, so the journal never exceeds the limit after returning.
void record(MemoryState& memory, MemoryCall call) {
    memory.journal.push_back(call);
    if (memory.journal.size() > kJournalLimit) memory.journal.pop_front();
}

// Maps each VM bit to its mprotect bit: READ|EXECUTE (5) becomes PROT_READ|PROT_EXEC, and any
// other bits are ignored.
int hostProtection(vm_prot_t protection) {
    int result = PROT_NONE;
    if (protection & VM_PROT_READ) result |= PROT_READ;
    if (protection & VM_PROT_WRITE) result |= PROT_WRITE;
    if (protection & VM_PROT_EXECUTE) result |= PROT_EXEC;
    return result;
}

}  // namespace

void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
    auto& memory = state();
    std::lock_guard lock(memory.mutex);
    // Only anonymous mappings are failed; file mappings still reach the host.
    if (memory.mapFault && (flags & MAP_ANONYMOUS)) {
        record(memory, {MemoryCall::Kind::map, 0, length, *memory.mapFault});
        errno = *memory.mapFault;
        return MAP_FAILED;
    }
    void* mapped = ::mmap(address, length, protection, flags, fd, offset);
    // errno is read before journaling and set again afterwards, so journaling cannot leave a
    // different errno for the caller.
    const int error = mapped == MAP_FAILED ? errno : 0;
    record(memory, {MemoryCall::Kind::map, mapped == MAP_FAILED ? 0 : std::uintptr_t(mapped), length, error});
    errno = error;
    return mapped;
}

int munmap(void* address, std::size_t length) {
    auto& memory = state();
    std::lock_guard lock(memory.mutex);
    const int result = ::munmap(address, length);
    const int error = result == 0 ? 0 : errno;
    // Only a ceiling keyed by exactly this start address is dropped, and only when the host unmap
    // succeeded.
    if (result == 0) memory.ceilings.erase(std::uintptr_t(address));
    record(memory, {MemoryCall::Kind::unmap, std::uintptr_t(address), length, error});
    errno = error;
    return result;
}

mach_port_t mach_task_self() { return kOwnTask; }

kern_return_t vm_protect(mach_port_t task, vm_address_t address, vm_size_t size, bool setMaximum,
                         vm_prot_t newProtection) {
    auto& memory = state();
    std::lock_guard lock(memory.mutex);
    kern_return_t result = KERN_SUCCESS;
    const auto ceiling = memory.ceilings.find(address);
    // Checks run in this order: wrong task, a raise above the ceiling, then host refusal. A
    // ceiling is stored only after mprotect succeeds. With a ceiling of READ (1), asking for
    // READ|WRITE (3) gives 3 & ~1 = 2, so the call is refused and the host never sees it.
    if (task != kOwnTask) {
        result = KERN_INVALID_ARGUMENT;
    } else if (ceiling != memory.ceilings.end() && (newProtection & ~ceiling->second.second) != 0) {
        result = KERN_INVALID_ARGUMENT;
    } else if (::mprotect(reinterpret_cast<void*>(address), size, hostProtection(newProtection)) != 0) {
        result = KERN_INVALID_ADDRESS;
    } else if (setMaximum) {
        // A later setMaximum call at the same address replaces the stored ceiling, after passing
        // the check against the old one.
        memory.ceilings[address] = {size, newProtection};
    }
    record(memory, {MemoryCall::Kind::protect, address, size, result});
    return result;
}

void setMapFault(std::optional<int> errorNumber) {
    auto& memory = state();
    std::lock_guard lock(memory.mutex);
    memory.mapFault = errorNumber;
}

std::vector<MemoryCall> memoryJournal() {
    auto& memory = state();
    std::lock_guard lock(memory.mutex);
    return {memory.journal.begin(), memory.journal.end()};
}

void clearMemoryJournal() {
    auto& memory = state();
    std::lock_guard lock(memory.mutex);
    memory.journal.clear();
}

}  // namespace kernel
