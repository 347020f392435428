#pragma once

#include "platform/basilon/ZqError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZqRunningApplication;
using ZqRunningApplicationRef = std::shared_ptr<const ZqRunningApplication>;

// A running application as the workspace lists it.
class ZqRunningApplication {
public:
    explicit ZqRunningApplication(std::optional<std::string> bundleIdentifier)
        : _bundleIdentifier(std::move(bundleIdentifier)) {}
    const std::optional<std::string>& bundleIdentifier() const { return _bundleIdentifier; }

private:
    std::optional<std::string> _bundleIdentifier;
};

// How the workspace opens an application. A plain value, filled by the caller.
class ZqWorkspaceOpenConfiguration {
public:
    void setAddsToRecentItems(bool adds) { _addsToRecentItems = adds; }
    void setArguments(std::vector<std::string> arguments) { _arguments = std::move(arguments); }
    bool addsToRecentItems() const { return _addsToRecentItems; }
    const std::vector<std::string>& arguments() const { return _arguments; }

private:
    bool _addsToRecentItems = true;
    std::vector<std::string> _arguments;
};

// The workspace: installed and running applications, and opening applications and URLs.
// The machine journals every launch and opened URL and executes nothing. One shared
// instance per machine; any thread.
class ZqWorkspace {
public:
    // Completion of openURL with a configuration: the launched application (its bundle
    // identifier) or an error. It runs on a queue of the workspace's choosing.
    using OpenCompletion = std::function<void(std::optional<std::string> application, ZqErrorRef error)>;

    static std::shared_ptr<ZqWorkspace> sharedWorkspace();

    std::vector<ZqRunningApplicationRef> runningApplications() const;
    // The URL of the installed application, or none.
    std::optional<std::string> URLForApplicationWithBundleIdentifier(const std::string& bundleIdentifier) const;
    // Opens an application's URL with a configuration; the completion reports the outcome.
    void openURL(const std::string& url, const ZqWorkspaceOpenConfiguration& configuration, OpenCompletion completion);
    // Opens a file or page in the application that handles it; false when it cannot.
    bool openURL(const std::string& url);
};

// The system's sounds.
class ZqSound {
public:
    static void beep();
};
