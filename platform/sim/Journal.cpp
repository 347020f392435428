/*
 * Keeps a bounded ring of call records under a mutex. Each slot packs five texts end to end in one
 * reusable string, and keeps four lengths; the executor's name is whatever follows them. record()
 * counts every call, even when nothing is kept. Reads walk the ring from oldest to newest and
 * unpack only the slots they answer. setCapacity() shrinks or grows the ring and keeps the newest
 * records.
 */
#include "platform/sim/Journal.h"

#include "platform/runtime/Executor.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sim {

std::ostream& operator<<(std::ostream& out, const JournalEntry& entry) {
    // Prints as: framework call(arguments) -> result on "executor".
    return out << entry.framework << " " << entry.call << "(" << entry.arguments << ") -> " << entry.result << " on \""
               << entry.executor << "\"";
}

void Journal::record(std::string_view framework, std::string_view call, std::string_view arguments,
                     std::string_view result) {
    auto* executor = runtime::currentExecutor();
    // The name is empty when the caller runs on no executor. Both the name and the total size are
    // found before the lock is taken.
    const std::string_view executorName = executor ? std::string_view(executor->name()) : std::string_view();
    const std::size_t size = framework.size() + call.size() + arguments.size() + result.size() + executorName.size();
    std::lock_guard guard(_mutex);
    // The count covers dropped and overwritten records too, so recordedCount() can exceed what
    // entries() answers.
    ++_recorded;
    if (_capacity == 0) return;
    Slot* slot = nullptr;
    // The ring grows until it is full, then overwrites the oldest slot at _start and advances it.
    // With capacity 3 holding a, b, c, recording d overwrites slot 0 and sets _start to 1, so the
    // ring reads back b, c, d.
    if (_entries.size() < _capacity) {
        slot = &_entries.emplace_back();
    } else {
        slot = &_entries[_start];
        _start = (_start + 1) % _entries.size();
    }
    // A slot keeps its buffer for a new entry that fits it, unless the buffer is more than
    // twice what the entry wants (256 bytes at least, which most calls' texts fit): most
    // calls then reuse their slot's buffer whatever call held it before, and no slot creeps
    // up to the longest text it ever held.
    constexpr std::size_t kSmallestBuffer = 256;
    const std::size_t wanted = std::max(size, kSmallestBuffer);
    // Example: an entry of 100 bytes wants 256. A buffer of 600 bytes is more than 512, so it is
    // replaced by a fresh one of 256. An entry of 300 bytes in a 256-byte buffer also gets a fresh
    // buffer of 300.
    if (slot->texts.capacity() < size || slot->texts.capacity() > 2 * wanted) {
        std::string fresh;
        fresh.reserve(wanted);
        slot->texts.swap(fresh);
    }
    // The five texts copied end to end at once: a call is journalled for every platform read.
    slot->texts.resize(size);
    char* out = slot->texts.data();
    for (const std::string_view text : {framework, call, arguments, result, executorName}) {
        // An empty view may carry a null pointer, so no memcpy is made for it.
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
        out += text.size();
    }
    // The executor's length is not stored; it is the remainder of the string after the other four
    // texts.
    slot->lengths = {static_cast<std::uint32_t>(framework.size()), static_cast<std::uint32_t>(call.size()),
                     static_cast<std::uint32_t>(arguments.size()), static_cast<std::uint32_t>(result.size())};
}

// Example: framework "ws", call "move", arguments "", result "ok" and executor "main" give the
// texts "wsmoveokmain" with lengths {2,4,0,2}. After 8 bytes are read off, "main" remains as the
// executor.
JournalEntry Journal::Slot::entry() const {
    const std::string_view text(texts);
    std::size_t at = 0;
    auto next = [&](std::size_t length) {
        std::string part(text.substr(at, length));
        at += length;
        return part;
    };
    JournalEntry entry;
    entry.framework = next(lengths[0]);
    entry.call = next(lengths[1]);
    entry.arguments = next(lengths[2]);
    entry.result = next(lengths[3]);
    entry.executor = std::string(text.substr(at));
    return entry;
}

template <class Visit>
void Journal::forEach(Visit visit) const {
    // Callers hold the lock. The index wraps from _start, so slots are visited oldest first.
    for (std::size_t i = 0; i < _entries.size(); ++i) visit(_entries[(_start + i) % _entries.size()]);
}

std::vector<JournalEntry> Journal::entries() const {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> found;
    found.reserve(_entries.size());
    forEach([&](const Slot& slot) { found.push_back(slot.entry()); });
    return found;
}

std::vector<JournalEntry> Journal::entriesFor(std::string_view call) const {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> found;
    forEach([&](const Slot& slot) {
        // The call name is compared in place, and only the matching slots are unpacked into
        // entries.
        if (slot.call() == call) found.push_back(slot.entry());
    });
    return found;
}

std::vector<JournalEntry> Journal::entriesOf(std::string_view framework) const {
    std::lock_guard guard(_mutex);
    std::vector<JournalEntry> found;
    forEach([&](const Slot& slot) {
        if (slot.framework() == framework) found.push_back(slot.entry());
    });
    return found;
}

std::size_t Journal::count(std::string_view call) const {
    std::lock_guard guard(_mutex);
    std::size_t counted = 0;
    forEach([&](const Slot& slot) { counted += slot.call() == call ? 1 : 0; });
    return counted;
}

void Journal::clear() {
    std::lock_guard guard(_mutex);
    _entries.clear();
    _start = 0;
    // The capacity is kept, but the slots and their buffers are freed and the record count starts
    // again at zero.
    _recorded = 0;
}

std::size_t Journal::capacity() const {
    std::lock_guard guard(_mutex);
    return _capacity;
}

void Journal::setCapacity(std::size_t capacity) {
    std::lock_guard guard(_mutex);
    std::vector<Slot> kept;
    const std::size_t keep = std::min(capacity, _entries.size());
    kept.reserve(keep);
    // Keeps the newest `keep` slots in age order. Example: 5 held with _start 2 and a new capacity
    // of 3 gives i = 2 to 4, so slots 4, 0 and 1 are kept. When keep is 0 the loop never runs, so
    // an empty ring never divides by zero.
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
        // A leading empty part adds no separator: {"", "a"} gives "a". A later empty part does add
        // one: {"a", "", "b"} gives "a, , b".
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

}  // namespace sim
