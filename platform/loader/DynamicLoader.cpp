/*
 * Simulates dlopen, dlsym and preflight over a table of fake libraries held by the shared machine.
 * Each call takes the table's mutex and checks whether the entry exists and whether the control
 * sets remove it. Only then does it ask the machine's fault hook, named after the call. Every
 * call's outcome is recorded in the machine journal. A handle is the address of a Library entry in
 * the map, and dlsym finds the library by comparing entry addresses.
 */
#include "platform/loader/DynamicLoader.h"

#include "platform/sim/Faults.h"
#include "platform/sim/MachineAccess.h"
#include "platform/sim/SystemState.h"

#include <map>
#include <mutex>
#include <set>

namespace loader {

namespace {

constexpr const char* kFramework = "Loader";

// Stands in for Halora's QkvdShowUI symbol. It queues a calibrator request under the machine lock,
// journals the call after releasing the lock, and always returns 0.
std::int32_t simulatedQkvdShowUI(std::uint32_t displayID) {
    auto machine = sim::Machine::shared();
    {
        auto guard = machine->lock();
        machine->system().calibratorRequests.push_back("projector-calibrator display=" + std::to_string(displayID));
    }
    machine->journal().record("Halora", "QkvdShowUI", "display=" + std::to_string(displayID), "0");
    return 0;
}

// One simulated library: its symbols by name.
struct Library {
    // Function addresses are stored as void*; callers cast them back, for example to
    // QkvdShowUIFunction.
    std::map<std::string, void*> symbols;
};

// The machine's libraries, made with the machine (a fresh machine has them all again).
struct LoaderState {
    std::mutex mutex;
    std::map<std::string, Library> libraries{
        {kHaloraPath, {{{"QkvdShowUI", reinterpret_cast<void*>(&simulatedQkvdShowUI)}}}},
    };
    // Paths taken away by setLibraryPresent. Their map entries stay, so earlier handles keep
    // pointing at live entries.
    std::set<std::string> absent;
    // Pairs of library path and symbol name that dlsym must report as missing.
    std::set<std::pair<std::string, std::string>> missingSymbols;
};

std::shared_ptr<LoaderState> state() {
    return sim::Machine::shared()->instance<LoaderState>([] { return std::make_shared<LoaderState>(); });
}

}  // namespace

bool dlopen_preflight(const std::string& path) {
    auto loader = state();
    sim::MachineAccess<sim::FrameworkPart> access(kFramework);
    std::lock_guard guard(loader->mutex);
    const bool loadable =
        loader->libraries.contains(path) && !loader->absent.contains(path) && !access.fault("dlopen_preflight");
    access.record("dlopen_preflight", "path=" + path, loadable ? "true" : "false");
    return loadable;
}

void* dlopen(const std::string& path, int mode) {
    auto loader = state();
    sim::MachineAccess<sim::FrameworkPart> access(kFramework);
    std::lock_guard guard(loader->mutex);
    void* handle = nullptr;
    const auto library = loader->libraries.find(path);
    if (library != loader->libraries.end() && !loader->absent.contains(path) && !access.fault("dlopen"))
        handle = &library->second;
    access.record("dlopen", "path=" + path + ", mode=" + std::to_string(mode), handle ? "handle" : "none");
    return handle;
}

void* dlsym(void* handle, const std::string& name) {
    auto loader = state();
    sim::MachineAccess<sim::FrameworkPart> access(kFramework);
    std::lock_guard guard(loader->mutex);
    void* symbol = nullptr;
    // An unknown or null handle matches no entry and yields null without being dereferenced.
    for (auto& [path, library] : loader->libraries) {
        if (&library != handle) continue;
        const auto found = library.symbols.find(name);
        if (found != library.symbols.end() && !loader->missingSymbols.contains({path, name}) && !access.fault("dlsym"))
            symbol = found->second;
    }
    access.record("dlsym", "symbol=" + name, symbol ? "address" : "none");
    return symbol;
}

// Only later dlopen and preflight calls see this. dlsym does not check absent, so handles already
// returned still resolve symbols.
void setLibraryPresent(const std::string& path, bool present) {
    auto loader = state();
    std::lock_guard guard(loader->mutex);
    if (present) {
        loader->absent.erase(path);
    } else {
        loader->absent.insert(path);
    }
}

// Any pair may be listed, even one the table does not hold; it only matters for an existing
// symbol.
void setSymbolPresent(const std::string& path, const std::string& name, bool present) {
    auto loader = state();
    std::lock_guard guard(loader->mutex);
    if (present) {
        loader->missingSymbols.erase({path, name});
    } else {
        loader->missingSymbols.insert({path, name});
    }
}

}  // namespace loader
