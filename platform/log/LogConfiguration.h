#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/LogLevel.h"
#include "platform/log/LogSink.h"

// The process-wide state of the unified log: which levels each subsystem and category
// writes, whether private data is shown, and the sinks. Every function may be called from
// any thread; changes apply to log objects that already exist.
namespace ulog {

// Levels of every log object without a setting of its own. Starts as production().
void setDefaultLevels(LevelSet levels);
LevelSet defaultLevels();

// Levels of one subsystem and category; an empty category covers every category of the
// subsystem that has no setting of its own.
void setLevels(std::string subsystem, std::string category, LevelSet levels);
void clearLevelSettings();
LevelSet enabledLevels(std::string_view subsystem, std::string_view category);

// Shows "{private}" and dynamic plain arguments in the clear; off by default.
void setPrivateDataEnabled(bool enabled);
bool isPrivateDataEnabled();

// Sinks. Until the first change the list holds the default sinks: stderr (unless stderr
// already feeds the journal) and the systemd journal when it is reachable.
using SinkList = std::shared_ptr<const std::vector<std::shared_ptr<Sink>>>;
// The current list, never null. A later change makes a new list; this one stays as it is.
SinkList sinks();
void setSinks(std::vector<std::shared_ptr<Sink>> sinks);
void addSink(std::shared_ptr<Sink> sink);
void removeSink(const std::shared_ptr<Sink>& sink);

// Bumped by every change of levels or privacy, so that log objects can cache their answer.
std::uint64_t configurationGeneration();

// A copy of the whole configuration, for code that must put it back as it was (captures).
struct ConfigurationSnapshot;
std::shared_ptr<const ConfigurationSnapshot> saveConfiguration();
void restoreConfiguration(const ConfigurationSnapshot& snapshot);

}  // namespace ulog
