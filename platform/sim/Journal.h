#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// One platform call as the machine saw it: the framework ("WindowServer", "Morvane",
// "Crossdeck", ...), the call's name as the code spells it ("JvsConfigureDisplayOrigin",
// "setMode"), its arguments and result as text, and the name of the executor it ran on
// ("main", the WindowServerActor's name, ...; "" off every executor).
struct JournalEntry {
    std::string framework;
    std::string call;
    std::string arguments;
    std::string result;
    std::string executor;
    bool operator==(const JournalEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const JournalEntry& entry);

// The machine's record of every platform call, in the order the calls happened. Owned by
// the machine and locked with its mutex; calls from any thread append.
class Journal {
public:
    explicit Journal(std::recursive_mutex& mutex) : _mutex(mutex) {}

    // Records a call made on the current executor.
    void record(std::string framework, std::string call, std::string arguments, std::string result);

    std::vector<JournalEntry> entries() const;
    // The entries of one call, or of one framework.
    std::vector<JournalEntry> entriesFor(std::string_view call) const;
    std::vector<JournalEntry> entriesOf(std::string_view framework) const;
    std::size_t count(std::string_view call) const;
    void clear();

private:
    std::recursive_mutex& _mutex;
    std::vector<JournalEntry> _entries;
};

// Formats arguments for the journal: joinArguments({"display=2", "x=0"}) is "display=2, x=0".
std::string joinArguments(const std::vector<std::string>& parts);

}  // namespace sim
