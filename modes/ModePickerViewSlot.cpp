/*
 * Keeps one process-wide maker for the mode picker view; each registration replaces the previous
 * maker, and with no maker or no module the view is empty.
 */
#include "modes/ModePickerViewSlot.h"

namespace displays {

namespace {

ModePickerViewMaker& modePickerViewMaker() {
    // A function-local static is built on first use, so a registration runs against an initialized
    // maker whatever order calls come in.
    static ModePickerViewMaker maker;
    return maker;
}

}  // namespace

void registerModePickerViewMaker(ModePickerViewMaker maker) { modePickerViewMaker() = std::move(maker); }

bool hasModePickerViewMaker() { return static_cast<bool>(modePickerViewMaker()); }

zentra::View modePickerView(const DisplayModuleRef& modePickerModule) {
    const auto& maker = modePickerViewMaker();
    if (!maker || !modePickerModule) return zentra::EmptyView();
    return maker(modePickerModule);
}

}  // namespace displays
