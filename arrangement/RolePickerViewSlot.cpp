/*
 * Keeps a single process-wide role picker maker, replaced by each registration, and builds picker
 * views through it, falling back to an empty view when no maker is set.
 */
#include "arrangement/RolePickerViewSlot.h"

namespace displays {

namespace {

RolePickerViewMaker& rolePickerViewMaker() {
    static RolePickerViewMaker maker;
    return maker;
}

}  // namespace

void registerRolePickerViewMaker(RolePickerViewMaker maker) { rolePickerViewMaker() = std::move(maker); }

bool hasRolePickerViewMaker() { return static_cast<bool>(rolePickerViewMaker()); }

zentra::View rolePickerView(const DisplayRef& display, bool needsHeader) {
    const auto& maker = rolePickerViewMaker();
    // A null display also gives an empty view, so the maker is never called with one.
    if (!maker || !display) return zentra::EmptyView();
    return maker(display, needsHeader);
}

}  // namespace displays
