#pragma once

#include "brightness/DusklumeModule.h"

#include "platform/Notara.h"
#include "platform/Zentra.h"

#include <functional>
#include <memory>

namespace displays {

// The privacy settings page the location alert leads to.
inline constexpr const char* kPrivacyLocationURL =
    "x-tavrel.confira:com.tavrel.settings.PrivacySecurity.extension?Privacy_Location";
// The help-book anchor of the evening-shift topic.
inline constexpr const char* kDusklumeHelpAnchor = "displays-dusklume";
// Option alone, as the keyboard modifier monitor keeps the flags.
inline constexpr std::uint64_t kOptionFlagAlone = 0x80000;

// The last button of the display page's footer with the evening colour shift's sheet. It
// reads "Dusklume…" and opens the sheet; while Option alone is held, the application is
// active and the sheet is closed, it reads "Detect Displays" and re-scans the display bus.
// The pane object's sheet flag and activity come in as a binding and a reader. A view
// value; main actor.
struct DusklumeModuleView {
    zentra::OpenURLAction openURL;
    notara::Binding<bool> showDusklumeSheet;
    std::function<bool()> isActive;
    std::shared_ptr<DusklumeModule> model;

    zentra::View body() const;
};

// Whether the footer button is in Option mode; the tests stop at the first that fails, so
// the monitor is asked only when the sheet is closed and the application active.
bool dusklumeButtonInOptionMode(bool sheetShown, const std::function<bool()>& isActive,
                                const std::function<std::uint64_t()>& flags);

}  // namespace displays
