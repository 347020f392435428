#include "platform/sim/Faults.h"

namespace sim {

// The calls of the core frameworks that can be made to fail, and how each fails.
void declareCoreFaultPoints() {
    using enum FaultKind;
    declareFaultPoints({
        // Window server: signed status codes, 0 for success.
        {"JvsGetDisplayBounds", "WindowServer", {status}},
        {"JvsGetDisplayModeDescriptionOfLength", "WindowServer", {status}},
        {"JvsGetDisplayList", "WindowServer", {status}},
        {"JvsServiceForDisplayNumber", "WindowServer", {none}},
        {"JvsRegisterNotifyProc", "WindowServer", {status}},
        {"JvsBeginDisplayConfiguration", "WindowServer", {status}},
        {"JvsConfigureDisplayOrigin", "WindowServer", {status}},
        {"JvsCompleteDisplayConfiguration", "WindowServer", {status}},
        {"JvsCopyDisplayInfoDictionary", "WindowServer", {none}},
        {"JvsGetCurrentDisplayMode", "WindowServer", {status}},
        {"JvsEnableHDR", "WindowServer", {status}},
        {"WqsDisplaySetDynamicGeometryEnabled", "WindowServer", {status}},
        {"WqsGetTVConnectDefaultPolicy", "WindowServer", {status}},
        {"WqsSetTVConnectDefaultPolicy", "WindowServer", {status}},
        // Display-panel model: missing answers and writes that do not take effect.
        {"modeWithNumber", "Morvane", {none}},
        {"modesForResolution", "Morvane", {none, empty}},
        {"currentMode", "Morvane", {none}},
        {"defaultMode", "Morvane", {none}},
        {"displayName", "Morvane", {none}},
        {"setMode", "Morvane", {noEffect}},
        {"setOrientation", "Morvane", {noEffect}},
        {"setUnderscan", "Morvane", {noEffect}},
        {"setOverscanEnabled", "Morvane", {noEffect}},
        {"setPreferHDRModes", "Morvane", {noEffect}},
        {"modesOfType", "Morvane", {empty}},
        {"resolutionsOfType", "Morvane", {empty}},
        {"modesMatchingResolutionOfMode", "Morvane", {empty}},
        {"displayEnclosurePreview", "Morvane", {none}},
        // Application toolkit and system configuration.
        {"addGlobalMonitorForEventsMatchingMask", "Halcyra", {none}},
        {"URLForApplicationWithBundleIdentifier", "Halcyra", {none}},
        {"openURL", "Halcyra", {error}},
        {"YcDynamicStoreCopyComputerName", "Sysconfa", {none}},
        // Saving a document from a file panel: a POSIX error number as the status (28 no
        // space left, 13 permission denied), for the write of its content and for the sync
        // of its folder after the new file is in place.
        {"writeDocument", "Files", {status}},
        {"syncDocumentFolder", "Files", {status}},
        // Examining the path a person typed or picked in an open panel: a POSIX error number
        // (13 permission denied, 40 a loop of links, 36 a name too long).
        {"examineChosenFile", "Files", {status}},
        // Event descriptors: a size or a status code.
        {"TqGetDescDataSize", "Servira", {status}},
        {"TqGetDescData", "Servira", {status}},
        // The dynamic loader: a library that cannot be loaded, a symbol that is not found.
        {"dlopen_preflight", "Loader", {falseAnswer}},
        {"dlopen", "Loader", {none}},
        {"dlsym", "Loader", {none}},
    });
}

}  // namespace sim
