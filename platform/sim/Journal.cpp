#include "platform/sim/Journal.h"

#include "platform/runtime/Executor.h"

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
    _entries.push_back(std::move(entry));
}

std::vector<JournalEntry> Journal::entries() const {
    std::lock_guard guard(_mutex);
    return _entries;
}

std::vector<JournalEntry> Journal::entriesFor(std::string_view call) const {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> found;
    for (const auto& entry : _entries)
        if (entry.call == call) found.push_back(entry);
    return found;
}

std::vector<JournalEntry> Journal::entriesOf(std::string_view framework) const {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> found;
    for (const auto& entry : _entries)
        if (entry.framework == framework) found.push_back(entry);
    return found;
}

std::size_t Journal::count(std::string_view call) const { return entriesFor(call).size(); }

void Journal::clear() {
    std::lock_guard guard(_mutex);
    _entries.clear();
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
