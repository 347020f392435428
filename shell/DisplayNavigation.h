#pragma once

#include "core/Forward.h"
#include "shell/NotchNavigation.h"

#include "platform/Zentra.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The display chooser: its state (records of the displays last shown, two generations of
// enclosure previews, the measured heights) and the chooser view over the paging container.
// The provider of an item is a Display. Main actor only.
namespace displays {

class DisplayNavigationState : public NotchNavigationState {
public:
    static std::shared_ptr<DisplayNavigationState> make();

    double displayHeight() const { return _displayHeight.get(); }
    double titleHeight() const { return _titleHeight.get(); }

    void refreshLayout() override;

protected:
    DisplayNavigationState() = default;

private:
    confluxa::Published<double> _displayHeight{*this, 0};
    confluxa::Published<double> _titleHeight{*this, 0};
};

// The chooser: one item per display in chooser order over the page of the selected display.
// Made anew at every render of the root view; the state persists.
struct DisplayNavigation {
    std::vector<DisplayRef> displays;  // in the caller's order
    std::shared_ptr<DisplayNavigationState> state;
    zentra::Binding<DisplayRef> selectedDisplay;
    // The picture drawn in a preview's screen area, for the size offered.
    std::function<zentra::View(const DisplayRef&, zentra::Size)> displayContent;
    // Item title and subtitle; an empty function leaves the line out. The subtitle may be none.
    std::function<zentra::View(const DisplayRef&)> titleContent;
    std::function<std::optional<zentra::View>(const DisplayRef&)> subtitleContent;
    std::function<zentra::View()> mainContent;

    zentra::View body() const;
};

}  // namespace displays
