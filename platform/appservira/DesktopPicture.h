#pragma once

#include "platform/plist/Value.h"

#include <cstdint>
#include <memory>
#include <optional>

// Appservira's desktop-picture service: the desktop picture a display shows. The pane reads
// one value of it, key 1, the file path of the picture as text. Answered from the simulated
// machine's "appservira" section and journalled; any thread.

// The desktop-picture object of one display.
class DesktopPictureObject {
public:
    DesktopPictureObject(std::uint32_t displayID, std::optional<plist::Value> picture)
        : _displayID(displayID), _picture(std::move(picture)) {}
    std::uint32_t displayID() const { return _displayID; }
    const std::optional<plist::Value>& picture() const { return _picture; }

private:
    std::uint32_t _displayID;
    std::optional<plist::Value> _picture;
};
using DesktopPictureRef = std::shared_ptr<const DesktopPictureObject>;

// The key of the picture's file path.
inline constexpr std::int32_t kDesktopPicturePathKey = 1;

// None for a display the service does not know.
DesktopPictureRef DesktopPictureCopyDisplay(std::uint32_t displayID, std::uint32_t options);
// The value under `key`: for key 1 the picture's path (text), or none; none for other keys.
std::optional<plist::Value> DesktopPictureCopyValue(const DesktopPictureRef& picture, std::int32_t key);
