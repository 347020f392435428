#pragma once

#include <sys/mman.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The kernel's memory calls as the platform offers them: anonymous mappings, unmapping,
// and the task-level protection call that can lower a mapping's maximum protection.
// Mapping and unmapping go to the host kernel; the machine journals every call and can
// make a mapping fail. Callable from any thread.
namespace kernel {

using mach_port_t = std::uint32_t;
using vm_prot_t = int;
using kern_return_t = int;
using vm_address_t = std::uintptr_t;
using vm_size_t = std::size_t;

inline constexpr vm_prot_t VM_PROT_NONE = 0;
inline constexpr vm_prot_t VM_PROT_READ = 1;
inline constexpr vm_prot_t VM_PROT_WRITE = 2;
inline constexpr vm_prot_t VM_PROT_EXECUTE = 4;
inline constexpr kern_return_t KERN_SUCCESS = 0;
inline constexpr kern_return_t KERN_INVALID_ADDRESS = 1;
inline constexpr kern_return_t KERN_INVALID_ARGUMENT = 4;

// As POSIX: MAP_FAILED with errno set on failure.
void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset);
int munmap(void* address, std::size_t length);

mach_port_t mach_task_self();
// Only the calling task is known. With `setMaximum` the protection becomes a ceiling that
// no later call can raise; the host has no such ceiling, so the layer applies it at once
// and refuses any later raise through this call.
kern_return_t vm_protect(mach_port_t task, vm_address_t address, vm_size_t size, bool setMaximum,
                         vm_prot_t newProtection);

// Control face.
struct MemoryCall {
    enum class Kind { map, unmap, protect };
    Kind kind;
    std::uintptr_t address;  // the mapped address; 0 for a failed mapping
    std::size_t length;
    int result;  // 0, or the error number / kernel return
    friend bool operator==(const MemoryCall&, const MemoryCall&) = default;
};
// Makes every later anonymous mapping fail with `errorNumber`, until set back to none.
void setMapFault(std::optional<int> errorNumber);
// The calls since the last clear, oldest first (the journal keeps the last 4096).
std::vector<MemoryCall> memoryJournal();
void clearMemoryJournal();

}  // namespace kernel
