/*
 * Turns the selected preset into an export document and a default file name, logs how the export
 * ended, and turns a picked file into an edit session. The file is read with a size cap, decoded
 * into a PresetRecord, and conformed to what the display offers when the controller has a
 * validator. A record that conforming changed is parked in _pendingImport behind an
 * invalidImportWarning alert instead of going to the editor. A read or decode failure raises
 * importFailedError with the file name and the reason.
 */
#include "preset_editing/CustomizePresetsSheetModel.h"

#include "preset_editing/ImportRules.h"

#include "presets/PresetDocument.h"

#include "core/DisplaysLogger.h"

#include "platform/files/ZqURL.h"

#include <filesystem>
#include <fstream>
#include <vector>

// Export of the selected preset to a preset file, and import of a preset file into the editor.
namespace displays {
namespace {

// Either the bytes read or a reason for failure; callers look at error before they use the bytes.
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // not empty: the file could not be read
};

// Reads at most the largest preset file, and fails rather than cut a longer one short.
FileBytes readPresetFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, "The file couldn\u2019t be opened."};
    FileBytes file;
    // One byte past the limit: filling it means the file is longer than any preset. With a limit
    // of N, a file of N+1 or more bytes gives gcount N+1, which is refused below.
    file.bytes.resize(kMaximumPresetFileSize + 1);
    in.read(reinterpret_cast<char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    // A short file stops the read with eofbit and failbit but not badbit, so only a real read
    // error ends here.
    if (in.bad()) return {{}, "The file couldn\u2019t be read."};
    file.bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (file.bytes.size() > kMaximumPresetFileSize) return {{}, "The file is too large to be a preset."};
    return file;
}

}  // namespace

std::shared_ptr<const zentra::FileDocument> CustomizePresetsSheetModel::exportDocument() const {
    const auto entry = selectedPreset();
    if (!entry) return nullptr;
    return std::make_shared<PresetDocument>(entry->record());
}

std::string CustomizePresetsSheetModel::exportDefaultName() const {
    const auto entry = selectedPreset();
    if (!entry || !entry->displayPreset()) return {};
    return exportFileName(entry->displayPreset()->presetName());
}

void CustomizePresetsSheetModel::exportHandler(const zentra::FileResult& result) {
    if (result.isSuccess()) {
        log(ulog::Level::debug, "Exported preset to: " + ZqURL::fileURLWithPath(*result.path).description(),
            "exportHandler(_:)");
    } else {
        log(ulog::Level::error, "Failed to export: \u201c" + result.error + "\u201d", "exportHandler(_:)");
    }
}

void CustomizePresetsSheetModel::importHandler(const zentra::FileResult& result) {
    if (!result.isSuccess()) return;
    auto record = decodePropertyList(*result.path);
    // A decode failure has already raised its alert. While _presentErrorAlert's peek() is truthy,
    // nothing opens.
    if (!record || _presentErrorAlert.peek()) return;
    const auto& validator = _controller->validator();
    if (!validator) {
        launchEditPresetView(std::move(*record));  // refused there, with its log line
        return;
    }
    // An unchanged record goes straight to the editor. A changed one waits until the user has seen
    // the warning.
    auto conformed = conformedToOffers(std::move(*record), *validator);
    if (conformed.changed) {
        _pendingImport = std::move(conformed.record);
        raise(AlertType::invalidImportWarning);
        return;
    }
    launchEditPresetView(std::move(conformed.record));
}

std::optional<PresetRecord> CustomizePresetsSheetModel::decodePropertyList(const std::string& path) {
    const std::string fileName = std::filesystem::path(path).filename().string();
    const auto file = readPresetFile(path);
    std::string error = file.error;
    if (error.empty()) {
        auto decoded = PresetRecord::fromFileContents(file.bytes);
        if (decoded) {
            log(ulog::Level::debug, "myPlistFile = \u201c" + decoded->name + "\u201d", "decodePropertyList(_:)");
            return std::move(*decoded);
        }
        // The decoder's error description becomes both the log line and the alert's reason.
        error = decoded.error().description;
    }
    log(ulog::Level::error, "error = \u201c" + error + "\u201d", "decodePropertyList(_:)");
    raise(AlertType::importFailedError, fileName, error);
    return std::nullopt;
}

}  // namespace displays
