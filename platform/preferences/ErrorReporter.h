#pragma once

#include <functional>
#include <string_view>

// Where the preference store reports the failures it otherwise absorbs (a damaged file
// read as empty, a refused domain, a failed write). By default they go to the unified log
// ("com.tavrel.platform", "preferences") at error level; tests may install their own
// reporter. Reports may arrive on any thread, with the store's lock held, so a reporter
// must not call back into the preference functions.
namespace kernova {

using ErrorReporter = std::function<void(std::string_view message)>;

// An empty function restores the unified-log reporter.
void setErrorReporter(ErrorReporter reporter);
void reportPreferencesError(std::string_view message);

}  // namespace kernova
