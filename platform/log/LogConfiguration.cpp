/*
 * Holds the unified log's configuration in a State that is never destroyed. The State is a
 * ConfigurationSnapshot guarded by a shared_mutex, plus a generation counter. Readers take a
 * shared lock. Level and privacy changes go through change(), which edits under the exclusive lock
 * and then bumps the generation. A sink list is an immutable shared vector replaced as a whole, so
 * a list already handed out can be iterated without a lock. The default list is built lazily on
 * first use.
 */
#include "platform/log/LogConfiguration.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "platform/log/JournalSink.h"
#include "platform/log/StderrSink.h"

namespace ulog {

struct ConfigurationSnapshot {
    LevelSet defaults;
    std::map<std::pair<std::string, std::string>, LevelSet> levels;
    bool privateData = false;
    SinkList sinks;  // null until first needed, then the default sinks
};

namespace {

ConfigurationSnapshot initialConfiguration() {
    ConfigurationSnapshot initial;
    initial.defaults = LevelSet::production();
    return initial;
}

struct State {
    std::shared_mutex mutex;
    ConfigurationSnapshot current = initialConfiguration();
    std::atomic<std::uint64_t> generation{1};
};

State& state() {
    // Never destroyed: threads may still log while static destructors run at exit.
    static State* const instance = new State;
    return *instance;
}

SinkList defaultSinks() {
    std::vector<std::shared_ptr<Sink>> result;
    // When stderr already feeds the journal, only the journal sink is kept, so the journal does
    // not get each line twice.
    if (!StderrSink::stderrFeedsJournal()) result.push_back(std::make_shared<StderrSink>());
    if (auto journal = JournalSink::makeIfAvailable()) result.push_back(std::move(journal));
    return std::make_shared<const std::vector<std::shared_ptr<Sink>>>(std::move(result));
}

// Call with the mutex held exclusively.
const SinkList& sinkList(State& s) {
    if (!s.current.sinks) s.current.sinks = defaultSinks();
    return s.current.sinks;
}

template <class Edit>
void editSinks(Edit&& edit) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    // This copies the current list, building the defaults first if none exist yet. The edit then
    // touches only the copy, and lists already handed out stay unchanged.
    auto list = *sinkList(s);
    edit(list);
    s.current.sinks = std::make_shared<const std::vector<std::shared_ptr<Sink>>>(std::move(list));
}

template <class Change>
void change(Change&& apply) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    apply(s.current);
    // The release pairs with the acquire in configurationGeneration, so a reader that sees the new
    // number also sees the change.
    s.generation.fetch_add(1, std::memory_order_release);
}

}  // namespace

void setDefaultLevels(LevelSet levels) {
    change([&](ConfigurationSnapshot& c) { c.defaults = levels; });
}

LevelSet defaultLevels() {
    std::shared_lock lock(state().mutex);
    return state().current.defaults;
}

void setLevels(std::string subsystem, std::string category, LevelSet levels) {
    change([&](ConfigurationSnapshot& c) { c.levels[{std::move(subsystem), std::move(category)}] = levels; });
}

void clearLevelSettings() {
    change([](ConfigurationSnapshot& c) { c.levels.clear(); });
}

LevelSet enabledLevels(std::string_view subsystem, std::string_view category) {
    State& s = state();
    std::shared_lock lock(s.mutex);
    const auto& levels = s.current.levels;
    // Example: with settings for ("net", "dns") and ("net", ""), channel ("net", "dns") uses its
    // own setting, ("net", "tls") falls back to ("net", ""), and ("ui", "x") gets the defaults.
    if (auto it = levels.find({std::string(subsystem), std::string(category)}); it != levels.end()) return it->second;
    if (auto it = levels.find({std::string(subsystem), std::string()}); it != levels.end()) return it->second;
    return s.current.defaults;
}

void setPrivateDataEnabled(bool enabled) {
    change([&](ConfigurationSnapshot& c) { c.privateData = enabled; });
}

bool isPrivateDataEnabled() {
    std::shared_lock lock(state().mutex);
    return state().current.privateData;
}

SinkList sinks() {
    State& s = state();
    {
        // This fast path is taken once sinks exist. Otherwise the lock is retaken exclusively, and
        // sinkList checks again so that only one thread builds the defaults.
        std::shared_lock lock(s.mutex);
        if (s.current.sinks) return s.current.sinks;
    }
    std::unique_lock lock(s.mutex);
    return sinkList(s);
}

void setSinks(std::vector<std::shared_ptr<Sink>> newSinks) {
    // Nulls are dropped so the list never holds a null sink.
    std::erase(newSinks, nullptr);
    std::unique_lock lock(state().mutex);
    state().current.sinks = std::make_shared<const std::vector<std::shared_ptr<Sink>>>(std::move(newSinks));
}

void addSink(std::shared_ptr<Sink> sink) {
    if (!sink) return;
    editSinks([&](auto& list) { list.push_back(std::move(sink)); });
}

void removeSink(const std::shared_ptr<Sink>& sink) {
    // Every entry equal to this pointer is removed.
    editSinks([&](auto& list) { std::erase(list, sink); });
}

std::uint64_t configurationGeneration() { return state().generation.load(std::memory_order_acquire); }

std::shared_ptr<const ConfigurationSnapshot> saveConfiguration() {
    std::shared_lock lock(state().mutex);
    // The copy includes the sinks pointer. Restoring brings back that same list, or null, in which
    // case the defaults are built again on first use.
    return std::make_shared<const ConfigurationSnapshot>(state().current);
}

void restoreConfiguration(const ConfigurationSnapshot& snapshot) {
    change([&](ConfigurationSnapshot& c) { c = snapshot; });
}

}  // namespace ulog
