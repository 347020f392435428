#pragma once

#include <array>
#include <cstdint>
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

// The machine's record of its most recent platform calls, in the order the calls happened:
// a ring that keeps the last `capacity()` calls, so that a machine running for hours holds
// no more than a test reads. Owned by the machine and locked with its mutex; calls from any
// thread append.
class Journal {
public:
    static constexpr std::size_t kDefaultCapacity = 4096;

    explicit Journal(std::recursive_mutex& mutex) : _mutex(mutex) {}

    // Records a call made on the current executor.
    void record(std::string_view framework, std::string_view call, std::string_view arguments, std::string_view result);

    std::vector<JournalEntry> entries() const;
    // The entries of one call, or of one framework.
    std::vector<JournalEntry> entriesFor(std::string_view call) const;
    std::vector<JournalEntry> entriesOf(std::string_view framework) const;
    std::size_t count(std::string_view call) const;
    void clear();

    // How many calls the journal keeps; setting a smaller one drops the oldest at once.
    std::size_t capacity() const;
    void setCapacity(std::size_t capacity);
    // How many calls have been recorded since the last clear, the dropped ones included.
    std::size_t recordedCount() const;

private:
    // One kept entry: its five texts end to end in one buffer, with the lengths of the first
    // four (the executor's name is the rest).
    struct Slot {
        std::string texts;
        std::array<std::uint32_t, 4> lengths{};
        JournalEntry entry() const;
        std::string_view call() const { return std::string_view(texts).substr(lengths[0], lengths[1]); }
        std::string_view framework() const { return std::string_view(texts).substr(0, lengths[0]); }
    };

    // Calls `visit` with every kept slot, oldest first.
    template <class Visit>
    void forEach(Visit visit) const;

    std::recursive_mutex& _mutex;
    std::vector<Slot> _entries;  // a ring once full: the oldest at _start
    std::size_t _start = 0;
    std::size_t _capacity = kDefaultCapacity;
    std::size_t _recorded = 0;
};

// Formats arguments for the journal: joinArguments({"display=2", "x=0"}) is "display=2, x=0".
std::string joinArguments(const std::vector<std::string>& parts);

}  // namespace sim
