#include "platform/sim/Journal.h"

#include "platform/runtime/Executor.h"

#include <algorithm>
#include <utility>

namespace sim {

std::ostream& operator<<(std::ostream& out, const JournalEntry& entry) {
    return out << entry.framework << " " << entry.call << "(" << entry.arguments << ") -> " << entry.result << " on \""
               << entry.executor << "\"";
}

void Journal::record(std::string framework, std::string call, std::string arguments, std::string result) {
    auto* executor = runtime::currentExecutor();
    JournalEntry entry{std::move(framework), std::move(call), std::move(arguments), std::move(result),
                       executor ? executor->name() : std::string()};
    std::lock_guard guard(_mutex);
    ++_recorded;
    if (_capacity == 0) return;
    if (_entries.size() < _capacity) {
        _entries.push_back(std::move(entry));
        return;
    }
    // Swapped rather than moved in: a short string moved into a slot would keep the slot's
    // old buffer, so the ring would creep up to the longest text each slot ever held.
    std::swap(_entries[_start], entry);
    _start = (_start + 1) % _entries.size();
}

template <class Visit>
void Journal::forEach(Visit visit) const {
    for (std::size_t i = 0; i < _entries.size(); ++i) visit(_entries[(_start + i) % _entries.size()]);
}

std::vector<JournalEntry> Journal::entries() const {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> found;
    found.reserve(_entries.size());
    forEach([&](const JournalEntry& entry) { found.push_back(entry); });
    return found;
}

std::vector<JournalEntry> Journal::entriesFor(std::string_view call) const {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> found;
    forEach([&](const JournalEntry& entry) {
        if (entry.call == call) found.push_back(entry);
    });
    return found;
}

std::vector<JournalEntry> Journal::entriesOf(std::string_view framework) const {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> found;
    forEach([&](const JournalEntry& entry) {
        if (entry.framework == framework) found.push_back(entry);
    });
    return found;
}

std::size_t Journal::count(std::string_view call) const {
    std::lock_guard guard(_mutex);
    std::size_t counted = 0;
    forEach([&](const JournalEntry& entry) { counted += entry.call == call ? 1 : 0; });
    return counted;
}

void Journal::clear() {
    std::lock_guard guard(_mutex);
    _entries.clear();
    _start = 0;
    _recorded = 0;
}

std::size_t Journal::capacity() const {
    std::lock_guard guard(_mutex);
    return _capacity;
}

void Journal::setCapacity(std::size_t capacity) {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> kept;
    const std::size_t keep = std::min(capacity, _entries.size());
    kept.reserve(keep);
    for (std::size_t i = _entries.size() - keep; i < _entries.size(); ++i)
        kept.push_back(std::move(_entries[(_start + i) % _entries.size()]));
    _entries = std::move(kept);
    _start = 0;
    _capacity = capacity;
}

std::size_t Journal::recordedCount() const {
    std::lock_guard guard(_mutex);
    return _recorded;
}

std::string joinArguments(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

}  // namespace sim
