#pragma once

#include "core/Forward.h"
#include "shell/DisplayNavigationItem.h"
#include "shell/DisplayNavigationPreview.h"
#include "shell/NotchNavigation.h"

#include "platform/Confluxa.h"
#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/morvane/XwDisplayEnclosurePreview.h"
#include "platform/runtime/Notification.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The display chooser's state: the tallest preview and title the strip measured, the
// displays last handed to the chooser, and two generations of enclosure previews (the
// current one and the one before, kept until the chooser's records catch up). One
// instance, made by the pane object for the life of the process. Main actor; the tablet
// preferences handler runs where the notification is posted.
namespace displays {

using ProvidedDisplayPreviews = std::map<std::int32_t, DisplayNavigationPreview>;
using CrossdeckDisplayPreviews = std::map<CrossdeckDisplayID, DisplayNavigationPreview>;

class DisplayNavigationState : public NotchNavigationState {
public:
    // A new state, registered for the tablet framework's preferences notification.
    static std::shared_ptr<DisplayNavigationState> make();

    // Measured heights (published).
    double displayHeight() const { return _displayHeight.get(); }
    double titleHeight() const { return _titleHeight.get(); }
    confluxa::Published<double>& displayHeightPublished() { return _displayHeight; }
    confluxa::Published<double>& titleHeightPublished() { return _titleHeight; }

    // Records and previews (not published).
    const std::vector<DisplayNavigationRecord>& unorderedDisplays() const { return _unorderedDisplays; }
    void setUnorderedDisplays(std::vector<DisplayNavigationRecord> records) { _unorderedDisplays = std::move(records); }
    XwDisplayEnclosurePreviewSize displayPreviewSize() const { return _displayPreviewSize; }
    void setDisplayPreviewSize(XwDisplayEnclosurePreviewSize size) { _displayPreviewSize = size; }
    ProvidedDisplayPreviews providedDisplayPreviews;
    CrossdeckDisplayPreviews crossdeckDisplayPreviews;
    ProvidedDisplayPreviews oldProvidedDisplayPreviews;
    CrossdeckDisplayPreviews oldCrossdeckDisplayPreviews;
    // The fallback preview, asked of the platform on first read and then kept.
    const DisplayNavigationPreview& generic();

    // Puts back into `items`, the chooser's list just made, the item made for a display last
    // time wherever that shows the same (its display-panel object brought up to date), so
    // that the views holding it keep what they evaluated; then remembers the list.
    void keepShownItems(std::vector<DisplayNavigationItemHandle>& items);

    // Actions.
    // Replaces the records with the given displays, forgets the older preview generation and
    // measures the strip again.
    void setDisplays(const std::vector<DisplayRef>& displays);
    // Bumps `update` and clears both heights, so the strip's overlays measure afresh.
    void refreshLayout() override;
    // Re-evaluates every view that observes the state.
    void tandelDisplayManagerPreferencesChanged(const ZqNotification& notification);

protected:
    DisplayNavigationState() = default;

private:
    confluxa::Published<double> _displayHeight{*this, 0};
    confluxa::Published<double> _titleHeight{*this, 0};
    std::vector<DisplayNavigationRecord> _unorderedDisplays;
    XwDisplayEnclosurePreviewSize _displayPreviewSize = XwDisplayEnclosurePreviewSize::small;
    std::optional<DisplayNavigationPreview> _generic;
    // The items of the list last made, by display ID; held weakly, as each item holds the
    // state (the views showing an item keep it).
    std::map<DisplayID, std::weak_ptr<DisplayNavigationItem>> _shownItems;
};

}  // namespace displays
