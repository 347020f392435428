#include "shell/DisplayNavigation.h"

#include "core/Display.h"

namespace displays {

std::shared_ptr<DisplayNavigationState> DisplayNavigationState::make() {
    struct Made : DisplayNavigationState {};
    return std::make_shared<Made>();
}

void DisplayNavigationState::refreshLayout() {
    _displayHeight.set(0);
    _titleHeight.set(0);
}

zentra::View DisplayNavigation::body() const {
    // Placeholder until the chooser is built: the titles in the caller's order, then the page.
    std::vector<zentra::View> titles;
    for (const auto& display : displays) {
        if (titleContent) titles.push_back(titleContent(display));
    }
    return zentra::VStack(zentra::HorizontalAlignment::center, 0,
                          {zentra::HStack(zentra::VerticalAlignment::top, 8, std::move(titles)), mainContent()});
}

}  // namespace displays
