#pragma once

#include <cstdint>
#include <map>
#include <memory>

// Declarations of the display model's types ahead of use, and the names of their shared
// pointers, so that headers include this instead of each other.

class XwDisplay;
class XwDisplayMgr;
class CrossdeckDevice;
class CrossdeckDisplay;
class ZqImage;
class JvImage;

namespace displays {

// A signed 32-bit display ID: the window server's for local displays, synthetic and
// negative for the displays of linked devices.
using DisplayID = std::int32_t;

class Display;
class TessaryDeviceDisplay;
class DisplayModule;
class DisplaysManager;
enum class ModuleType : std::uint8_t;

using DisplayRef = std::shared_ptr<Display>;
using TessaryDeviceDisplayRef = std::shared_ptr<TessaryDeviceDisplay>;
using DisplayModuleRef = std::shared_ptr<DisplayModule>;

// The display-panel model's objects as the pane holds them.
using XwDisplayPtr = std::shared_ptr<const XwDisplay>;
using XwDisplayMgrPtr = std::shared_ptr<XwDisplayMgr>;

// The manager's map of displays; iterates in ascending display-ID order, so menus that
// list displays in map order are stable.
using DisplayMap = std::map<DisplayID, DisplayRef>;
// A display's setting modules by kind; iterates in the kinds' declaration order.
using ModuleMap = std::map<ModuleType, DisplayModuleRef>;

}  // namespace displays
